#pragma once

#include <KestrelCore/Components/IProjectComponent.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

/// A project component with detail data: a list of texts, a map from a text to a list of texts
/// and three pairs of texts. The only record of the component family whose moves move: they
/// copy the inherited IProjectComponent part (the source keeps its texts, status, versions,
/// numbers, Value and flags) and take over the list, the map and the pair texts, leaving those
/// empty in the source; the source's map stays ready for use. Assigning a record to itself, by
/// copy or by move, leaves every member unchanged. May be destroyed through IProjectComponent*.
/// Its own members are carried for the platform; the library never reads them.
struct KESTREL_CORE_API IDetailedProjectComponent : IProjectComponent {
    IDetailedProjectComponent();
    IDetailedProjectComponent(const IDetailedProjectComponent& other);
    IDetailedProjectComponent(IDetailedProjectComponent&& other);
    IDetailedProjectComponent& operator=(const IDetailedProjectComponent& other);
    IDetailedProjectComponent& operator=(IDetailedProjectComponent&& other);
    ~IDetailedProjectComponent() override;

    std::vector<std::wstring> TextList;
    std::map<std::wstring, std::vector<std::wstring>> TextListMap;
    std::pair<std::wstring, std::wstring> TextPair1;
    std::pair<std::wstring, std::wstring> TextPair2;
    std::pair<std::wstring, std::wstring> TextPair3;
};

} // namespace kestrel
