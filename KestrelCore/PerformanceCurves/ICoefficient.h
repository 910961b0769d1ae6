#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>

namespace kestrel {

// One coefficient of a performance curve with its value. It owns its own copy of the definition,
// shared with nobody. A move empties the source's definition texts and keeps its Value.
struct KESTREL_CORE_API ICoefficient {
    ICoefficient();
    ICoefficient(const ICoefficient& other);
    ICoefficient(ICoefficient&& other) noexcept;
    ICoefficient& operator=(const ICoefficient& other);
    ICoefficient& operator=(ICoefficient&& other) noexcept;
    ~ICoefficient();

    ICoefficientDefinition Definition; // what the coefficient is; starts with empty texts
    double Value = 0;                  // the coefficient's value, only copied; starts 0
};

} // namespace kestrel
