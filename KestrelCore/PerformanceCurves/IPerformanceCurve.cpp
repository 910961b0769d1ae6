#include <KestrelCore/PerformanceCurves/IPerformanceCurve.h>

#include <KestrelCore/Library/Internal/CopyWhole.h>
#include <KestrelCore/Library/Internal/MoveOut.h>

namespace kestrel {

using detail::MoveOut;

IPerformanceCurve::IPerformanceCurve() = default;
IPerformanceCurve::IPerformanceCurve(const IPerformanceCurve& other) = default;

IPerformanceCurve::IPerformanceCurve(IPerformanceCurve&& other) noexcept
    : Value1(other.Value1),
      Value2(other.Value2),
      Coefficients(MoveOut(other.Coefficients)),
      Points(MoveOut(other.Points)),
      Limit(other.Limit)
{
}

IPerformanceCurve& IPerformanceCurve::operator=(const IPerformanceCurve& other)
{
    Value1 = other.Value1;
    Value2 = other.Value2;
    detail::CopyWhole(Coefficients, other.Coefficients);
    Points = other.Points;
    Limit = other.Limit;
    return *this;
}

IPerformanceCurve& IPerformanceCurve::operator=(IPerformanceCurve&& other) noexcept
{
    if (this != &other) {
        Value1 = other.Value1;
        Value2 = other.Value2;
        Coefficients = MoveOut(other.Coefficients);
        Points = MoveOut(other.Points);
        Limit = other.Limit;
    }
    return *this;
}

IPerformanceCurve::~IPerformanceCurve() = default;

} // namespace kestrel
