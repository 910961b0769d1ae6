#pragma once

/// @file
/// A record's texts (std::wstring: UTF-16 where wchar_t has 16 bits, as on Windows; one code
/// point per unit where it has 32, as on Linux) to UTF-8 and back, exactly: what converts one way
/// converts back to the same units. JsonError's texts are UTF-8; Difference's are wide.
///
/// ```cpp
/// std::string line;
/// if (kestrel::ToUtf8(kestrel::RenderDifferences(changes), line))
///     std::cout << line;
/// ```

#include <KestrelCore/Library/Export.h>

#include <string>
#include <string_view>

namespace kestrel {

/// Replaces `utf8` with `text` in UTF-8 and returns true, or returns false and leaves `utf8` as
/// it was when `text` holds what UTF-8 cannot: a lone surrogate unit (with 32-bit units, every
/// surrogate unit is lone) or, with 32-bit units, a unit past U+10FFFF.
KESTREL_CORE_API bool ToUtf8(std::wstring_view text, std::string& utf8);

/// Replaces `text` with the UTF-8 `utf8` in wide units and returns true, or returns false and
/// leaves `text` as it was when `utf8` is not valid UTF-8 (RFC 3629): a byte out of place, a
/// character cut short, an overlong form, an encoded surrogate or a code point past U+10FFFF.
/// A character past U+FFFF becomes a surrogate pair with 16-bit units, one unit with 32-bit ones.
KESTREL_CORE_API bool FromUtf8(std::string_view utf8, std::wstring& text);

} // namespace kestrel
