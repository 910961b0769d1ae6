#pragma once

#include <KestrelCore/Library/Export.h>
#include <KestrelCore/PerformanceCurves/ICoefficient.h>
#include <KestrelCore/PerformanceCurves/ILimit.h>
#include <KestrelCore/PerformanceCurves/IXYPoint.h>

#include <vector>

namespace kestrel {

// One performance curve's data: coefficients with their values, points and a limit. Its
// coefficients carry their own definitions, not tied to any IPerformanceCurveDefinition. A move
// leaves the source's coefficients and points empty and keeps its numbers and limit; assigning
// a curve to itself, by copy or by move, changes nothing.
struct KESTREL_CORE_API IPerformanceCurve {
    IPerformanceCurve();
    IPerformanceCurve(const IPerformanceCurve& other);
    IPerformanceCurve(IPerformanceCurve&& other) noexcept;
    IPerformanceCurve& operator=(const IPerformanceCurve& other);
    IPerformanceCurve& operator=(IPerformanceCurve&& other) noexcept;
    ~IPerformanceCurve();

    double Value1 = 0;                      // not interpreted, only copied; starts 0
    double Value2 = 0;                      // not interpreted, only copied; starts 0
    std::vector<ICoefficient> Coefficients; // the coefficients with their values; starts empty
    std::vector<IXYPoint> Points;           // the curve's points, in the caller's order; starts empty
    ILimit Limit;                           // the curve's bounds, never checked; starts 0, 0
};

} // namespace kestrel
