#include <KestrelCore/PerformanceCurves/ICoefficient.h>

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
    Definition = std::move(other.Definition); // a no-op on itself
    Value = other.Value;
    return *this;
}

ICoefficient::~ICoefficient() = default;

} // namespace kestrel
