#include <KestrelCore/PerformanceCurves/ICoefficient.h>

#include <utility>

namespace kestrel {

ICoefficient::ICoefficient() = default;
ICoefficient::ICoefficient(const ICoefficient& other) = default;

ICoefficient::ICoefficient(ICoefficient&& other) noexcept
    : Definition(std::move(other.Definition)), Value(other.Value)
{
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
