#include <KestrelCore/PerformanceCurves/IAxis.h>

#include <KestrelCore/Library/Internal/RecordTable.h>

#include <utility>

namespace kestrel {

IAxis::IAxis() = default;
IAxis::IAxis(const IAxis& other) = default;

// Members start at their defaults; the move assignment then takes them over.
IAxis::IAxis(IAxis&& other) noexcept
{
    *this = std::move(other);
}

IAxis& IAxis::operator=(const IAxis& other) = default;

IAxis& IAxis::operator=(IAxis&& other) noexcept
{
    return detail::MoveAssigned(*this, other);
}

IAxis::~IAxis() = default;

} // namespace kestrel
