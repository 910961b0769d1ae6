#pragma once

// Texts written in the units of this platform's wchar_t: one UTF-16 unit on Windows, a whole code
// point on Linux.

#include <string>

namespace kestrel_test {

// Whether a wchar_t is a UTF-16 code unit here.
constexpr bool kUtf16WideText = sizeof(wchar_t) == 2;

// `codePoint` in this platform's wchar_t units: a surrogate pair where wchar_t has two bytes and
// the point lies past U+FFFF, else one unit (a lone surrogate as it is).
inline std::wstring Units(char32_t codePoint)
{
    if (kUtf16WideText && codePoint > 0xFFFF && codePoint <= 0x10FFFF) {
        const char32_t offset = codePoint - 0x10000;
        return {static_cast<wchar_t>(0xD800 + (offset >> 10)), static_cast<wchar_t>(0xDC00 + (offset & 0x3FF))};
    }
    return std::wstring(1, static_cast<wchar_t>(codePoint));
}

} // namespace kestrel_test
