#include <KestrelCore/PerformanceCurves/IAxis.h>

#include <KestrelCore/Library/Internal/MoveOut.h>

namespace kestrel {

using detail::MoveOut;

IAxis::IAxis() = default;
IAxis::IAxis(const IAxis& other) = default;

IAxis::IAxis(IAxis&& other) noexcept
    : Text1(MoveOut(other.Text1)), Text2(MoveOut(other.Text2)), Text3(MoveOut(other.Text3))
{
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
