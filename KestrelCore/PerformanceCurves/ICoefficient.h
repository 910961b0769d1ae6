#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>

namespace kestrel {

/// One coefficient of a performance curve with its value. It owns its own copy of the definition,
/// shared with nobody; the library never reads either member. A move empties the source's
/// definition texts and keeps its Value.
struct KESTREL_CORE_API ICoefficient {
    ICoefficient();
    ICoefficient(const ICoefficient& other);
    ICoefficient(ICoefficient&& other) noexcept;
    ICoefficient& operator=(const ICoefficient& other);
    ICoefficient& operator=(ICoefficient&& other) noexcept;
    ~ICoefficient();

    ICoefficientDefinition Definition; ///< What the coefficient is.
    double Value = 0;                  ///< The coefficient's value.
};

} // namespace kestrel
