/*
 * Copies and moves the two texts of a coefficient definition; the move constructor hands its work
 * to the move assignment, so the rule that a move empties the source is kept in one place.
 */
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

#include <utility>

namespace kestrel {

using detail::MoveOut;

ICoefficientDefinition::ICoefficientDefinition() = default;
ICoefficientDefinition::ICoefficientDefinition(const ICoefficientDefinition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
ICoefficientDefinition::ICoefficientDefinition(ICoefficientDefinition&& other) noexcept
{
    *this = std::move(other);
}

ICoefficientDefinition& ICoefficientDefinition::operator=(const ICoefficientDefinition& other) = default;

ICoefficientDefinition& ICoefficientDefinition::operator=(ICoefficientDefinition&& other) noexcept
{
    // A self-move skips the texts altogether and leaves them as they were.
    if (this != &other) {
        Text1 = MoveOut(other.Text1);
        Text2 = MoveOut(other.Text2);
    }
    return *this;
}

ICoefficientDefinition::~ICoefficientDefinition() = default;

} // namespace kestrel
