/*
 * Copies and moves the three texts of a condition definition: copies are memberwise, and both
 * kinds of move run through the move assignment, which empties the source's texts.
 */
#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

#include <utility>

namespace kestrel {

using detail::MoveOut;

IConditionDefinition::IConditionDefinition() = default;
IConditionDefinition::IConditionDefinition(const IConditionDefinition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IConditionDefinition::IConditionDefinition(IConditionDefinition&& other) noexcept
{
    *this = std::move(other);
}

IConditionDefinition& IConditionDefinition::operator=(const IConditionDefinition& other) = default;

// A text added to the struct needs a line here, or a move would lose it; the defaulted copies pick
// it up themselves.
IConditionDefinition& IConditionDefinition::operator=(IConditionDefinition&& other) noexcept
{
    if (this != &other) {
        Text1 = MoveOut(other.Text1);
        Text2 = MoveOut(other.Text2);
        Text3 = MoveOut(other.Text3);
    }
    return *this;
}

IConditionDefinition::~IConditionDefinition() = default;

} // namespace kestrel
