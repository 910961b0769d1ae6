/*
 * Copies and moves the description of a curve kind: plain numbers, texts, coefficient definitions,
 * two axes and a condition. Copy construction is defaulted, but both assignments list the members
 * by hand, and move construction goes through move assignment; a member left out of that list
 * would stay at its default in a move-constructed object.
 */
#include <KestrelCore/PerformanceCurves/IPerformanceCurveDefinition.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>
#include <KestrelCore/Library/Internal/MoveOut.h>

#include <utility>

namespace kestrel {

using detail::MoveOut;

IPerformanceCurveDefinition::IPerformanceCurveDefinition() = default;
IPerformanceCurveDefinition::IPerformanceCurveDefinition(const IPerformanceCurveDefinition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IPerformanceCurveDefinition::IPerformanceCurveDefinition(IPerformanceCurveDefinition&& other) noexcept
{
    *this = std::move(other);
}

IPerformanceCurveDefinition& IPerformanceCurveDefinition::operator=(const IPerformanceCurveDefinition& other)
{
    Value = other.Value;
    Text1 = other.Text1;
    Number = other.Number;
    Text2 = other.Text2;
    Text3 = other.Text3;
    Text4 = other.Text4;
    detail::CopyWhole(CoefficientDefinitions, other.CoefficientDefinitions);
    XAxis = other.XAxis;
    YAxis = other.YAxis;
    ConditionDefinition = other.ConditionDefinition;
    return *this;
}

IPerformanceCurveDefinition& IPerformanceCurveDefinition::operator=(IPerformanceCurveDefinition&& other) noexcept
{
    if (this != &other) {
        // Value and Number are only copied, so a source with Number 3 still holds 3 afterwards.
        Value = other.Value;
        Text1 = MoveOut(other.Text1);
        Number = other.Number;
        Text2 = MoveOut(other.Text2);
        Text3 = MoveOut(other.Text3);
        Text4 = MoveOut(other.Text4);
        CoefficientDefinitions = MoveOut(other.CoefficientDefinitions);
        // The axes and the condition empty their source's texts in their own move assignments, so
        // std::move is enough.
        XAxis = std::move(other.XAxis);
        YAxis = std::move(other.YAxis);
        ConditionDefinition = std::move(other.ConditionDefinition);
    }
    return *this;
}

IPerformanceCurveDefinition::~IPerformanceCurveDefinition() = default;

} // namespace kestrel
