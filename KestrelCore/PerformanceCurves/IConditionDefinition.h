#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>

namespace kestrel {

/// What the condition of a performance curve is: three texts the library carries without reading
/// them. A move leaves the source's texts empty; assigning it to itself changes nothing.
struct KESTREL_CORE_API IConditionDefinition {
    IConditionDefinition();
    IConditionDefinition(const IConditionDefinition& other);
    IConditionDefinition(IConditionDefinition&& other) noexcept;
    IConditionDefinition& operator=(const IConditionDefinition& other);
    IConditionDefinition& operator=(IConditionDefinition&& other) noexcept;
    ~IConditionDefinition();

    std::wstring Text1;
    std::wstring Text2;
    std::wstring Text3;
};

} // namespace kestrel
