#include <KestrelCore/PerformanceCurves/ICoefficient.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

ICoefficient::ICoefficient() = default;
ICoefficient::ICoefficient(const ICoefficient& other) = default;

// Members start at their defaults; the move assignment then takes them over.
ICoefficient::ICoefficient(ICoefficient&& other) noexcept
{
    *this = std::move(other);
}

ICoefficient& ICoefficient::operator=(const ICoefficient& other) = default;

ICoefficient& ICoefficient::operator=(ICoefficient&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

ICoefficient::~ICoefficient() = default;

} // namespace kestrel
