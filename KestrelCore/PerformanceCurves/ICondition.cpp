#include <KestrelCore/PerformanceCurves/ICondition.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

ICondition::ICondition() = default;
ICondition::ICondition(const ICondition& other) = default;

// Members start at their defaults; the move assignment then takes them over.
ICondition::ICondition(ICondition&& other) noexcept
{
    *this = std::move(other);
}

ICondition& ICondition::operator=(const ICondition& other) = default;

ICondition& ICondition::operator=(ICondition&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

ICondition::~ICondition() = default;

} // namespace kestrel
