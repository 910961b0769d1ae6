/*
 * Copies and moves a whole curve; both assignments go through shared helpers, and move
 * construction reuses the move assignment.
 */
#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

IPerformanceCurve::IPerformanceCurve() = default;
IPerformanceCurve::IPerformanceCurve(const IPerformanceCurve& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IPerformanceCurve::IPerformanceCurve(IPerformanceCurve&& other) noexcept
{
    *this = std::move(other);
}

IPerformanceCurve& IPerformanceCurve::operator=(const IPerformanceCurve& other)
{
    return detail::CopyAssigned(*this, other);
}

IPerformanceCurve& IPerformanceCurve::operator=(IPerformanceCurve&& other) noexcept
{
    // Moving from a curve with three points and Limit {0, 10} leaves it with no points but still
    // Limit {0, 10}.
    return detail::MoveAssigned(*this, other);
}

IPerformanceCurve::~IPerformanceCurve() = default;

} // namespace kestrel
