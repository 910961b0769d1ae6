#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>

namespace kestrel {

/// What one coefficient of a performance curve is: two texts the library carries without reading
/// them. A move leaves the source's texts empty; assigning it to itself changes nothing.
struct KESTREL_CORE_API ICoefficientDefinition {
    ICoefficientDefinition();
    ICoefficientDefinition(const ICoefficientDefinition& other);
    ICoefficientDefinition(ICoefficientDefinition&& other) noexcept;
    ICoefficientDefinition& operator=(const ICoefficientDefinition& other);
    ICoefficientDefinition& operator=(ICoefficientDefinition&& other) noexcept;
    ~ICoefficientDefinition();

    std::wstring Text1;
    std::wstring Text2;
};

} // namespace kestrel
