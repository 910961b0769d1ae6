#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/ICoefficient.h>
#include <KestrelCore/PerformanceCurves/ILimit.h>
#include <KestrelCore/PerformanceCurves/IXYPoint.h>

#include <vector>

namespace kestrel {

/// One performance curve's data: coefficients with their values, points and a limit. Its
/// coefficients carry their own definitions, not tied to any IPerformanceCurveDefinition. A move
/// leaves the source's coefficients and points empty and keeps its numbers and limit; assigning
/// a curve to itself, by copy or by move, changes nothing. Value1 and Value2 are carried for the
/// platform; the library never reads any member.
struct KESTREL_CORE_API IPerformanceCurve {
    IPerformanceCurve();
    IPerformanceCurve(const IPerformanceCurve& other);
    IPerformanceCurve(IPerformanceCurve&& other) noexcept;
    IPerformanceCurve& operator=(const IPerformanceCurve& other);
    IPerformanceCurve& operator=(IPerformanceCurve&& other) noexcept;
    ~IPerformanceCurve();

    double Value1 = 0;
    double Value2 = 0;
    std::vector<ICoefficient> Coefficients; ///< The coefficients with their values.
    std::vector<IXYPoint> Points;           ///< The curve's points, in the caller's order.
    ILimit Limit;                           ///< The curve's bounds.
};

} // namespace kestrel
