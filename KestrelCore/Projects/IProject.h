#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>

namespace kestrel {

/// One design project as the component library sees it: two texts that callers fill and the
/// library never reads. A move leaves the source's texts empty; assigning a project to itself, by
/// copy or by move, changes nothing.
struct KESTREL_CORE_API IProject {
    IProject();
    IProject(const IProject& other);
    IProject(IProject&& other) noexcept;
    IProject& operator=(const IProject& other);
    IProject& operator=(IProject&& other) noexcept;
    ~IProject();

    std::wstring Text1;
    std::wstring Text2;
};

} // namespace kestrel
