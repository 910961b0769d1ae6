#pragma once

#include <KestrelCore/Library/Export.h>

#include <string>

namespace kestrel {

/// One axis of a performance curve: three texts the library carries without reading them.
/// A move leaves the source's texts empty; assigning an axis to itself changes nothing.
struct KESTREL_CORE_API IAxis {
    IAxis();
    IAxis(const IAxis& other);
    IAxis(IAxis&& other) noexcept;
    IAxis& operator=(const IAxis& other);
    IAxis& operator=(IAxis&& other) noexcept;
    ~IAxis();

    std::wstring Text1;
    std::wstring Text2;
    std::wstring Text3;
};

} // namespace kestrel
