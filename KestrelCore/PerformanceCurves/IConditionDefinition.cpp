#include <KestrelCore/PerformanceCurves/IConditionDefinition.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

namespace kestrel {

using detail::MoveOut;

IConditionDefinition::IConditionDefinition() = default;
IConditionDefinition::IConditionDefinition(const IConditionDefinition& other) = default;

IConditionDefinition::IConditionDefinition(IConditionDefinition&& other) noexcept
    : Text1(MoveOut(other.Text1)), Text2(MoveOut(other.Text2)), Text3(MoveOut(other.Text3))
{
}

IConditionDefinition& IConditionDefinition::operator=(const IConditionDefinition& other) = default;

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
