/*
 * Copies and moves one curve's numbers, coefficients, points and limit. Both assignments are
 * written by hand, while copy construction is defaulted, so a new member has to be added to each
 * assignment.
 */
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>
#include <KestrelCore/Library/Internal/MoveOut.h>

#include <utility>

namespace kestrel {

using detail::MoveOut;

IPerformanceCurve::IPerformanceCurve() = default;
IPerformanceCurve::IPerformanceCurve(const IPerformanceCurve& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IPerformanceCurve::IPerformanceCurve(IPerformanceCurve&& other) noexcept
{
    *this = std::move(other);
}

IPerformanceCurve& IPerformanceCurve::operator=(const IPerformanceCurve& other)
{
    Value1 = other.Value1;
    Value2 = other.Value2;
    detail::CopyWhole(Coefficients, other.Coefficients);
    Points = other.Points;
    Limit = other.Limit;
    return *this;
}

IPerformanceCurve& IPerformanceCurve::operator=(IPerformanceCurve&& other) noexcept
{
    if (this != &other) {
        Value1 = other.Value1;
        Value2 = other.Value2;
        // Only the vectors are emptied: moving a curve with Value1 2.0 and three points leaves the
        // source at 2.0 with no points.
        Coefficients = MoveOut(other.Coefficients);
        Points = MoveOut(other.Points);
        Limit = other.Limit;
    }
    return *this;
}

IPerformanceCurve::~IPerformanceCurve() = default;

} // namespace kestrel
