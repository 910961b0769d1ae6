/*
 * Copies and moves the description of a curve kind, nested axes and condition included; move
 * construction starts from defaults and then runs the move assignment.
 */
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

IPerformanceCurveDefinition::IPerformanceCurveDefinition() = default;
// Every member is held by value, so the copy has its own coefficient definitions, axes and
// condition, and changing it leaves `other` untouched.
IPerformanceCurveDefinition::IPerformanceCurveDefinition(const IPerformanceCurveDefinition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IPerformanceCurveDefinition::IPerformanceCurveDefinition(IPerformanceCurveDefinition&& other) noexcept
{
    *this = std::move(other);
}

IPerformanceCurveDefinition& IPerformanceCurveDefinition::operator=(const IPerformanceCurveDefinition& other)
{
    return detail::CopyAssigned(*this, other);
}

IPerformanceCurveDefinition& IPerformanceCurveDefinition::operator=(IPerformanceCurveDefinition&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

IPerformanceCurveDefinition::~IPerformanceCurveDefinition() = default;

} // namespace kestrel
