/*
 * Gives a record of three texts its copies and moves, with move construction resting on move
 * assignment.
 */
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

IConditionDefinition::IConditionDefinition() = default;
IConditionDefinition::IConditionDefinition(const IConditionDefinition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IConditionDefinition::IConditionDefinition(IConditionDefinition&& other) noexcept
{
    *this = std::move(other);
}

// The texts are assigned in declaration order, so if copying Text3 runs out of memory, Text1 and
// Text2 already hold the new values.
IConditionDefinition& IConditionDefinition::operator=(const IConditionDefinition& other) = default;

IConditionDefinition& IConditionDefinition::operator=(IConditionDefinition&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

IConditionDefinition::~IConditionDefinition() = default;

} // namespace kestrel
