#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

namespace kestrel {

// One condition with its value, used by callers on its own (no curve record holds one). It owns
// its own copy of the definition. A move empties the source's definition texts and keeps its Value.
struct KESTREL_CORE_API ICondition {
    ICondition();
    ICondition(const ICondition& other);
    ICondition(ICondition&& other) noexcept;
    ICondition& operator=(const ICondition& other);
    ICondition& operator=(ICondition&& other) noexcept;
    ~ICondition();

    IConditionDefinition Definition; // what the condition is; starts with empty texts
    double Value = 0;                // the condition's value, only copied; starts 0
};

} // namespace kestrel
