#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

namespace kestrel {

/// One condition with its value, used by callers on its own (no curve record holds one). It owns
/// its own copy of the definition; the library never reads either member. A move empties the
/// source's definition texts and keeps its Value.
struct KESTREL_CORE_API ICondition {
    ICondition();
    ICondition(const ICondition& other);
    ICondition(ICondition&& other) noexcept;
    ICondition& operator=(const ICondition& other);
    ICondition& operator=(ICondition&& other) noexcept;
    ~ICondition();

    IConditionDefinition Definition; ///< What the condition is.
    double Value = 0;                ///< The condition's value.
};

} // namespace kestrel
