#include <KestrelCore/PerformanceCurves/IAxis.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

#include <utility>

namespace kestrel {

using detail::MoveOut;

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
    if (this != &other) {
        Text1 = MoveOut(other.Text1);
        Text2 = MoveOut(other.Text2);
        Text3 = MoveOut(other.Text3);
    }
    return *this;
}

IAxis::~IAxis() = default;

} // namespace kestrel
