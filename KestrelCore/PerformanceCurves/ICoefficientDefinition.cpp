/*
 * Copies a record of two texts member by member, and routes move construction through move
 * assignment so both moves leave the source alike.
 */
#include <KestrelCore/PerformanceCurves/ICoefficientDefinition.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

ICoefficientDefinition::ICoefficientDefinition() = default;
ICoefficientDefinition::ICoefficientDefinition(const ICoefficientDefinition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
ICoefficientDefinition::ICoefficientDefinition(ICoefficientDefinition&& other) noexcept
{
    *this = std::move(other);
}

ICoefficientDefinition& ICoefficientDefinition::operator=(const ICoefficientDefinition& other) = default;

// Because this move is noexcept, a growing std::vector such as CoefficientDefinitions moves its
// elements instead of copying their texts.
ICoefficientDefinition& ICoefficientDefinition::operator=(ICoefficientDefinition&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

ICoefficientDefinition::~ICoefficientDefinition() = default;

} // namespace kestrel
