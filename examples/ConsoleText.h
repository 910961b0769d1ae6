#pragma once

// Console set-up of the example: the library's texts are wide and are written with std::wcout.

#include <clocale>
#include <cstddef>
#include <cstdio>
#include <string>
#if defined(_WIN32)
#  include <fcntl.h>
#  include <io.h>
#endif

namespace {

void UseUnicodeConsole()
{
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_U16TEXT);
#else
    if (!std::setlocale(LC_ALL, "C.UTF-8"))
        std::setlocale(LC_ALL, "");
#endif
}

// Pads a text to `width` columns, counting a CJK character as two.
std::wstring Pad(const std::wstring& text, std::size_t width)
{
    std::size_t columns = 0;
    for (wchar_t ch : text)
        columns += (ch >= 0x2E80 && ch <= 0xFFDC) ? 2 : 1;
    return text + std::wstring(columns < width ? width - columns : 1, L' ');
}

} // namespace
