#pragma once

// The scalar texts of the stored form: strings, doubles and JSON Pointers, and the place of a
// byte in a document. Internal to KestrelCore; not installed.

#include <KestrelCore/Storage/Json.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {
namespace detail {

// The most bytes EncodeJsonString writes for a text of `units` units (a \u escape for each).
constexpr std::size_t JsonStringRoom(std::size_t units)
{
    return 6 * units + 2;
}

// What a unit below U+0080 is written as in a JSON string: 0 itself, 'u' a \u escape (with its
// four hex digits in capitals), else the letter after the backslash of its short escape.
inline constexpr char kJsonEscapes[0x80] = {
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'b', 't', 'n', 'u', 'f',  'r', 'u', 'u', //
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u',  'u', 'u', 'u', //
    0,   0,   '"', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,   //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,   //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,   0,   0,   //
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   '\\', 0,   0,   0,   //
};

// Writes `text` at `out` as a JSON string, quotes included, and returns the end of what it wrote;
// `out` must have room for JsonStringRoom(text.size()) bytes. Returns null when `text` holds what
// the format cannot (see docs/stored-form.md): a unit past U+10FFFF or, with a 32-bit wchar_t, a
// high surrogate unit followed by a low one; `*problem` then says what, and at which unit.
char* EncodeJsonString(char* out, const std::wstring& text, std::string* problem);

// The same appended to `out` (false, with `out` as it was, where EncodeJsonString gives null).
bool AppendJsonString(std::string& out, const std::wstring& text, std::string* problem);

// Whether `bytes` are valid UTF-8 (RFC 3629, as RapidJSON checks it): no overlong form, no
// surrogate, nothing past U+10FFFF, no character cut short.
bool IsValidUtf8(std::string_view bytes);

// Decodes the `size` bytes of valid UTF-8 at `begin` (a string as the parser decoded it, escapes
// resolved) into `text`, as DecodeJsonString does. `readable` bytes from `begin` may be read (at
// least `size`): three past the text let every character be decoded without a branch on its
// length.
void DecodeUtf8(const char* begin, std::size_t size, std::size_t readable, std::wstring& text);

// Decodes the JSON string whose content starts at `begin` (just after its opening quote) and
// ends before the closing quote at or before `end`, into `text`. The string must already have
// been checked by the parser: valid UTF-8 and valid escapes (a lone surrogate escape is one
// unit). A code point past U+FFFF is one unit with a 32-bit wchar_t, a surrogate pair with a
// 16-bit one.
void DecodeJsonString(const char* begin, const char* end, std::wstring& text);

// The most bytes EncodeJsonDouble writes.
constexpr std::size_t kJsonDoubleRoom = 32;

// Writes `value` at `out` in its stored form and returns the end of what it wrote: the shortest
// number text that reads back to the same bits, or for the values JSON has no number for, a
// JSON string ("NaN", "NaN:0x...", "Infinity", "-Infinity").
char* EncodeJsonDouble(char* out, double value);

// The double of the JSON number text `number`; false when it is out of range.
bool ParseJsonDouble(std::string_view number, double& value);

// The double of the string `text` in one of the forms EncodeJsonDouble writes; false when it is
// none of them.
bool ParseJsonDoubleText(const std::wstring& text, double& value);

// Whether `left` comes before `right` in the order of their code points (a surrogate pair as the
// character it forms, any other unit as its value): the order of a std::wstring map with a 32-bit
// wchar_t, and the order the writer gives every map, so that the bytes are the same everywhere.
bool CodePointLess(const std::wstring& left, const std::wstring& right);

// Whether a 16-bit wchar_t map may hold `key` elsewhere than code point order puts it (it has a
// unit from U+D800 up); never with a 32-bit wchar_t.
bool MayOrderApart(const std::wstring& key);

// Appends "/" and `segment`, escaped as a JSON Pointer segment ("~" as "~0", "/" as "~1").
void AppendPointerSegment(std::wstring& pointer, const std::wstring& segment);
void AppendPointerSegment(std::wstring& pointer, std::string_view asciiSegment);

// The same written from `out`, which has room for the PointerSegmentLength of the segment;
// returns the end of what was written. For a pointer of several segments made in one block.
std::size_t PointerSegmentLength(const std::wstring& segment);
wchar_t* WritePointerSegment(wchar_t* out, const std::wstring& segment);
wchar_t* WritePointerSegment(wchar_t* out, std::string_view asciiSegment);

// `text` as UTF-8; a unit past U+10FFFF becomes U+FFFD, and so does a lone surrogate unit unless
// `loneSurrogatesKept`, which gives it the three bytes UTF-8 would give its value (so that two
// texts stay apart exactly when their units do).
std::string ToUtf8(const std::wstring& text, bool loneSurrogatesKept = false);

// Appends `text` as UTF-8 to `utf8`; false, with part of it appended, at a lone surrogate unit or
// a unit past U+10FFFF.
bool ToUtf8Exactly(std::wstring_view text, std::string& utf8);

// The JSON text `json`, in units as a Difference holds it, as UTF-8 for the parser: a lone
// surrogate unit (which a Difference's text holds as it is, inside a string) as its \u escape.
// False, with `*problem` saying what and where, for a unit past U+10FFFF and, with a 32-bit
// wchar_t, a high surrogate unit followed by a low one, which no stored text holds.
bool JsonToUtf8(std::wstring_view json, std::string& utf8, std::string* problem);

// Appends `text` to `out` on one line, in a form that reads back to the same units: a backslash,
// a control character (U+0000 to U+001F, U+007F to U+009F), a line or paragraph separator and a
// surrogate unit that is not half of a pair as JSON escapes them (`\\`, `\n`, `\u0085`,
// `\u2028`, `\ud800`), a unit past U+10FFFF (only with a 32-bit wchar_t) as `\U` and its eight
// hex digits, and with `quote` a quote as `\"`; every other unit as it is.
void AppendOneLine(std::wstring& out, std::wstring_view text, bool quote = false);

// A JSON Pointer as an error gives it, AppendOneLine's form in UTF-8 (so two keys that differ in a
// lone surrogate keep apart). With `cut`, for a message: each segment longer than
// kMessageTextLength characters is cut after them, its length given.
std::string PointerForPeople(const std::wstring& pointer, bool cut = false);

// A text as a message quotes it: AppendOneLine's form with quotes escaped, in quotes, in UTF-8;
// one longer than kMessageTextLength characters (code points) is cut after them, its length given
// after the quote: `"aaa..." (10485760 characters)`.
std::string QuotedForMessage(std::wstring_view text);

// An ASCII text (a number) for a message: cut as QuotedForMessage cuts, without quotes.
std::string CutForMessage(std::string_view ascii);

// The characters of a text a message shows at most.
constexpr std::size_t kMessageTextLength = 64;

// Sets the offset of `error` to `offset` (at most the end of `document`), and its line and column
// to that byte's: both 1-based, the column counted in bytes.
void LocateJsonError(std::string_view document, std::size_t offset, JsonError& error);

} // namespace detail
} // namespace kestrel
