#include <KestrelCore/Storage/Internal/JsonText.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestrel {
namespace detail {

namespace {

constexpr bool kWideUnitsAreUtf16 = sizeof(wchar_t) == 2;

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A unit as its value: 0 to 0xFFFF with a 16-bit wchar_t, any 32-bit value otherwise (a
// negative wchar_t is past U+10FFFF).
std::uint32_t UnitValue(wchar_t unit)
{
    return static_cast<std::uint32_t>(unit) & (kWideUnitsAreUtf16 ? 0xFFFFu : 0xFFFFFFFFu);
}

// The unit at `i` as its value.
std::uint32_t UnitAt(const std::wstring& text, std::size_t i)
{
    return UnitValue(text[i]);
}

char* EncodeUnicodeEscape(char* out, std::uint32_t unit)
{
    static const char kHex[] = "0123456789ABCDEF";
    out[0] = '\\';
    out[1] = 'u';
    out[2] = kHex[(unit >> 12) & 0xF];
    out[3] = kHex[(unit >> 8) & 0xF];
    out[4] = kHex[(unit >> 4) & 0xF];
    out[5] = kHex[unit & 0xF];
    return out + 6;
}

// A code point from U+0080 up, in two to four bytes.
char* EncodeUtf8(char* out, std::uint32_t codePoint)
{
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return out + 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return out + 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return out + 4;
}

void AppendCodePoint(std::wstring& text, std::uint32_t codePoint)
{
    if (kWideUnitsAreUtf16 && codePoint >= 0x10000) {
        codePoint -= 0x10000;
        text.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
        text.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
        text.push_back(static_cast<wchar_t>(codePoint));
    }
}

std::uint32_t Hex4(const char* p)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= static_cast<std::uint32_t>(c - 'a' + 10);
        else
            value |= static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return value;
}

constexpr std::uint64_t kDefaultNaNBits = 0x7ff8000000000000ULL;

std::uint64_t BitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

char* EncodeJsonString(char* out, const std::wstring& text, std::string* problem)
{
    *out++ = '"';
    // The units through a pointer of their own: stores through `out` may alias the string, so
    // its buffer would be loaded again for every unit.
    const wchar_t* const units = text.data();
    const std::size_t size = text.size();
    const auto unitAt = [units](std::size_t i) { return UnitValue(units[i]); };
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t unit = unitAt(i);
        if (unit < 0x80) {
            const char escape = kJsonEscapes[unit];
            if (escape == 0) {
                // A run of units written as themselves, without going back to the other cases.
                *out++ = static_cast<char>(unit);
                while (i + 1 < size && unitAt(i + 1) < 0x80 && kJsonEscapes[unitAt(i + 1)] == 0)
                    *out++ = static_cast<char>(unitAt(++i));
            } else if (escape == 'u') {
                out = EncodeUnicodeEscape(out, unit);
            } else {
                out[0] = '\\';
                out[1] = escape;
                out += 2;
            }
        } else if (unit < 0x800) {
            out[0] = static_cast<char>(0xC0 | (unit >> 6));
            out[1] = static_cast<char>(0x80 | (unit & 0x3F));
            out += 2;
        } else if (unit < 0xD800 || (unit >= 0xE000 && unit <= 0xFFFF)) {
            // A run of units of three bytes each (most of the scripts past Latin).
            for (std::uint32_t next = unit;;) {
                out[0] = static_cast<char>(0xE0 | (next >> 12));
                out[1] = static_cast<char>(0x80 | ((next >> 6) & 0x3F));
                out[2] = static_cast<char>(0x80 | (next & 0x3F));
                out += 3;
                if (i + 1 == size)
                    break;
                next = unitAt(i + 1);
                if (next < 0x800 || (next >= 0xD800 && next < 0xE000) || next > 0xFFFF)
                    break;
                ++i;
            }
        } else if (IsHighSurrogate(unit) && i + 1 < size && IsLowSurrogate(unitAt(i + 1))) {
            if (!kWideUnitsAreUtf16) {
                if (problem)
                    *problem = "a high surrogate unit followed by a low one at unit " + std::to_string(i) +
                               " (it would read back as the one character the two form)";
                return nullptr;
            }
            out = EncodeUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            out = EncodeUnicodeEscape(out, unit);
        } else if (unit > 0x10FFFF) {
            if (problem)
                *problem = "a unit past U+10FFFF at unit " + std::to_string(i);
            return nullptr;
        } else {
            out = EncodeUtf8(out, unit);
        }
    }
    *out++ = '"';
    return out;
}

bool AppendJsonString(std::string& out, const std::wstring& text, std::string* problem)
{
    const std::size_t at = out.size();
    out.resize(at + JsonStringRoom(text.size()));
    const char* const end = EncodeJsonString(&out[at], text, problem);
    out.resize(end ? static_cast<std::size_t>(end - out.data()) : at);
    return end != nullptr;
}

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The bytes before the first from U+0080 among the eight loaded as `word`, given that one is:
// counted where the compiler can (a little-endian load has the first byte lowest), else none.
std::size_t AsciiBefore(std::uint64_t word)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<std::size_t>(__builtin_ctzll(word & kHighBits)) / 8;
#else
    (void)word;
    return 0;
#endif
}

bool IsContinuation(unsigned byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // Runs of ASCII eight bytes at a time, up to the first byte past it.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & kHighBits) == 0) {
                p += 8;
                continue;
            }
            p += AsciiBefore(word);
        }
        const unsigned lead = *p;
        if (lead < 0x80) {
            ++p;
        } else if (lead < 0xC2) { // a continuation byte, or the lead of an overlong two-byte form
            return false;
        } else if (lead < 0xE0) {
            if (end - p < 2 || !IsContinuation(p[1]))
                return false;
            p += 2;
        } else if (lead < 0xF0) {
            // E0 needs A0 and up after it (else overlong); ED at most 9F (else a surrogate).
            if (end - p < 3 || p[1] < (lead == 0xE0 ? 0xA0 : 0x80) || p[1] > (lead == 0xED ? 0x9F : 0xBF) ||
                !IsContinuation(p[2]))
                return false;
            p += 3;
        } else if (lead < 0xF5) {
            // F0 needs 90 and up after it (else overlong); F4 at most 8F (else past U+10FFFF).
            if (end - p < 4 || p[1] < (lead == 0xF0 ? 0x90 : 0x80) || p[1] > (lead == 0xF4 ? 0x8F : 0xBF) ||
                !IsContinuation(p[2]) || !IsContinuation(p[3]))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

void DecodeUtf8(const char* begin, std::size_t size, std::size_t readable, std::wstring& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(begin);
    const unsigned char* const end = p + size;
    // One unit per byte that is not a continuation byte, and a second for a four-byte
    // character with 16-bit units: the text is made at its size at once. Both counts are plain
    // sums over the bytes, which the compiler does many bytes at a time.
    std::size_t units = 0;
    for (std::size_t i = 0; i < size; ++i)
        units += (p[i] & 0xC0) != 0x80;
    if (kWideUnitsAreUtf16)
        for (std::size_t i = 0; i < size; ++i)
            units += p[i] >= 0xF0;
    // A text without the room (a record's member, empty) is made anew at its size, which takes
    // the allocation alone; growing it would go through the general replacement of its units.
    if (text.capacity() >= units)
        text.resize(units);
    else
        text = std::wstring(units, L'\0');
    wchar_t* out = text.data();
    if (units == size) {
        // No continuation byte (and so no four-byte character): ASCII, widened at once.
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<wchar_t>(p[i]);
        return;
    }
    // Every form is computed and the one the lead byte names is kept: texts that mix scripts
    // change length from one character to the next, which a branch on it would mispredict. That
    // reads three bytes past a character, so where fewer are readable after the text, its last
    // characters are taken one at a time.
    const unsigned char* const whole = std::min(end, p + (readable >= 3 ? readable - 3 : 0));
    while (p < whole) {
        const std::uint32_t c = p[0];
        const std::uint32_t b1 = p[1] & 0x3Fu;
        const std::uint32_t b2 = p[2] & 0x3Fu;
        const std::uint32_t b3 = p[3] & 0x3Fu;
        std::uint32_t codePoint = c;
        std::size_t length = 1;
        if (c >= 0xC0) {
            codePoint = ((c & 0x1F) << 6) | b1;
            length = 2;
        }
        if (c >= 0xE0) {
            codePoint = ((c & 0x0F) << 12) | (b1 << 6) | b2;
            length = 3;
        }
        if (c >= 0xF0) {
            codePoint = ((c & 0x07) << 18) | (b1 << 12) | (b2 << 6) | b3;
            length = 4;
            if (kWideUnitsAreUtf16) {
                codePoint -= 0x10000;
                *out++ = static_cast<wchar_t>(0xD800 + (codePoint >> 10));
                codePoint = 0xDC00 + (codePoint & 0x3FF);
            }
        }
        *out++ = static_cast<wchar_t>(codePoint);
        p += length;
    }
    while (p < end) {
        const std::uint32_t c = *p;
        const int tail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        std::uint32_t codePoint = c & (0x7Fu >> tail);
        for (int k = 1; k <= tail; ++k)
            codePoint = (codePoint << 6) | (p[k] & 0x3Fu);
        p += 1 + tail;
        if (kWideUnitsAreUtf16 && codePoint >= 0x10000) {
            codePoint -= 0x10000;
            *out++ = static_cast<wchar_t>(0xD800 + (codePoint >> 10));
            codePoint = 0xDC00 + (codePoint & 0x3FF);
        }
        *out++ = static_cast<wchar_t>(codePoint);
    }
}

void DecodeJsonString(const char* begin, const char* end, std::wstring& text)
{
    text.clear();
    const char* p = begin;
    while (p < end) {
        // A run of ASCII without escapes is copied at once.
        const char* plain = p;
        while (plain < end && static_cast<unsigned char>(*plain) < 0x80 && *plain != '"' && *plain != '\\')
            ++plain;
        if (plain > p) {
            const std::size_t at = text.size();
            text.resize(at + static_cast<std::size_t>(plain - p));
            for (std::size_t k = 0; p < plain; ++p, ++k)
                text[at + k] = static_cast<wchar_t>(*p);
            if (p == end)
                return;
        }
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"')
            return;
        if (c == '\\') {
            if (end - p < 2)
                return;
            const char e = p[1];
            p += 2;
            switch (e) {
            case 'b':
                text.push_back(L'\b');
                break;
            case 'f':
                text.push_back(L'\f');
                break;
            case 'n':
                text.push_back(L'\n');
                break;
            case 'r':
                text.push_back(L'\r');
                break;
            case 't':
                text.push_back(L'\t');
                break;
            case 'u': {
                if (end - p < 4)
                    return;
                std::uint32_t unit = Hex4(p);
                p += 4;
                if (IsHighSurrogate(unit) && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                    const std::uint32_t low = Hex4(p + 2);
                    if (IsLowSurrogate(low)) {
                        AppendCodePoint(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        p += 6;
                        break;
                    }
                }
                text.push_back(static_cast<wchar_t>(unit));
                break;
            }
            default:
                text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(e)));
                break; // " \ /
            }
            continue;
        }
        if (c < 0x80) {
            text.push_back(static_cast<wchar_t>(c));
            ++p;
            continue;
        }
        int tail = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        std::uint32_t codePoint = c & (0x3F >> tail);
        ++p;
        for (; tail > 0 && p < end; --tail, ++p)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(*p) & 0x3F);
        AppendCodePoint(text, codePoint);
    }
}

char* EncodeJsonDouble(char* out, double value)
{
    if (std::isnan(value)) {
        const std::uint64_t bits = BitsOf(value);
        if (bits == kDefaultNaNBits) {
            std::memcpy(out, "\"NaN\"", 5);
            return out + 5;
        }
        // "NaN:0x" and 16 lowercase hex digits, quoted.
        std::memcpy(out, "\"NaN:0x0000000000000000\"", 24);
        char hex[17];
        const auto result = std::to_chars(hex, hex + 16, bits, 16);
        const std::size_t digits = static_cast<std::size_t>(result.ptr - hex);
        std::memcpy(out + 23 - digits, hex, digits);
        return out + 24;
    }
    if (std::isinf(value)) {
        const std::string_view text = value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    return std::to_chars(out, out + kJsonDoubleRoom, value).ptr;
}

bool ParseJsonDouble(std::string_view number, double& value)
{
    const char* end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseJsonDoubleText(const std::wstring& text, double& value)
{
    if (text == L"Infinity" || text == L"-Infinity") {
        value = text[0] == L'-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (text == L"NaN") {
        std::memcpy(&value, &kDefaultNaNBits, sizeof value);
        return true;
    }
    // "NaN:0x" and exactly 16 lowercase hex digits, as written.
    if (text.size() != 22 || text.compare(0, 6, L"NaN:0x") != 0)
        return false;
    std::uint64_t bits = 0;
    for (std::size_t i = 6; i < 22; ++i) {
        const wchar_t c = text[i];
        bits <<= 4;
        if (c >= L'0' && c <= L'9')
            bits |= static_cast<std::uint64_t>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            bits |= static_cast<std::uint64_t>(c - L'a' + 10);
        else
            return false;
    }
    std::memcpy(&value, &bits, sizeof value);
    return std::isnan(value);
}

namespace {

// The code point at `i` of `text`, and `i` moved past it.
std::uint32_t NextCodePoint(const std::wstring& text, std::size_t& i)
{
    const std::uint32_t unit = UnitAt(text, i++);
    if (kWideUnitsAreUtf16 && IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(UnitAt(text, i)))
        return 0x10000 + ((unit - 0xD800) << 10) + (UnitAt(text, i++) - 0xDC00);
    return unit;
}

} // namespace

bool CodePointLess(const std::wstring& left, const std::wstring& right)
{
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        const std::uint32_t a = NextCodePoint(left, l);
        const std::uint32_t b = NextCodePoint(right, r);
        if (a != b)
            return a < b;
    }
    return l == left.size() && r < right.size();
}

bool MayOrderApart(const std::wstring& key)
{
    if (!kWideUnitsAreUtf16)
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (UnitAt(key, i) >= 0xD800)
            return true;
    return false;
}

void AppendPointerSegment(std::wstring& pointer, const std::wstring& segment)
{
    const std::size_t at = pointer.size();
    pointer.resize(at + PointerSegmentLength(segment));
    WritePointerSegment(&pointer[at], segment);
}

void AppendPointerSegment(std::wstring& pointer, std::string_view asciiSegment)
{
    const std::size_t at = pointer.size();
    pointer.resize(at + 1 + asciiSegment.size());
    WritePointerSegment(&pointer[at], asciiSegment);
}

std::size_t PointerSegmentLength(const std::wstring& segment)
{
    std::size_t length = 1 + segment.size();
    for (const wchar_t c : segment)
        length += c == L'~' || c == L'/';
    return length;
}

wchar_t* WritePointerSegment(wchar_t* out, const std::wstring& segment)
{
    *out++ = L'/';
    // The runs between the units to escape are copied whole.
    const wchar_t* run = segment.data();
    const wchar_t* const end = run + segment.size();
    for (const wchar_t* at = run; at != end; ++at) {
        if (*at == L'~' || *at == L'/') {
            out = std::copy(run, at, out);
            *out++ = L'~';
            *out++ = *at == L'~' ? L'0' : L'1';
            run = at + 1;
        }
    }
    return std::copy(run, end, out);
}

wchar_t* WritePointerSegment(wchar_t* out, std::string_view asciiSegment)
{
    *out++ = L'/';
    for (const char c : asciiSegment)
        *out++ = static_cast<wchar_t>(c);
    return out;
}

namespace {

// What AppendUtf8 makes of a lone surrogate unit.
enum class LoneSurrogate { Replaced, Kept, Escaped };

// Appends `text` as UTF-8 to `out`. A unit UTF-8 cannot hold (a lone surrogate, a unit past
// U+10FFFF) becomes U+FFFD or, when `exact`, ends the conversion with false, `*at` its index; a
// lone surrogate is given the three bytes UTF-8 would give its value instead where `lone` says
// Kept, or its \u escape where it says Escaped (and with a 32-bit wchar_t, a high surrogate unit
// followed by a low one ends the conversion).
bool AppendUtf8(std::wstring_view text, std::string& out, bool exact, LoneSurrogate lone = LoneSurrogate::Replaced,
                std::size_t* at = nullptr)
{
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t unit = UnitValue(text[i]);
        const bool pair = i + 1 < text.size() && IsHighSurrogate(unit) && IsLowSurrogate(UnitValue(text[i + 1]));
        if (kWideUnitsAreUtf16 && pair) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (UnitValue(text[i + 1]) - 0xDC00);
            ++i;
        } else if ((IsHighSurrogate(unit) || IsLowSurrogate(unit)) && lone == LoneSurrogate::Escaped && !pair) {
            char escape[6];
            out.append(escape, 6);
            EncodeUnicodeEscape(&out[out.size() - 6], unit);
            continue;
        } else if (((IsHighSurrogate(unit) || IsLowSurrogate(unit)) && lone != LoneSurrogate::Kept) ||
                   unit > 0x10FFFF) {
            if (exact) {
                if (at)
                    *at = i;
                return false;
            }
            unit = 0xFFFD;
        }
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else {
            char bytes[4];
            out.append(bytes, static_cast<std::size_t>(EncodeUtf8(bytes, unit) - bytes));
        }
    }
    return true;
}

} // namespace

std::string ToUtf8(const std::wstring& text, bool loneSurrogatesKept)
{
    std::string out;
    AppendUtf8(text, out, false, loneSurrogatesKept ? LoneSurrogate::Kept : LoneSurrogate::Replaced);
    return out;
}

bool ToUtf8Exactly(std::wstring_view text, std::string& utf8)
{
    return AppendUtf8(text, utf8, true);
}

bool JsonToUtf8(std::wstring_view json, std::string& utf8, std::string* problem)
{
    std::size_t at = 0;
    if (AppendUtf8(json, utf8, true, LoneSurrogate::Escaped, &at))
        return true;
    *problem = UnitValue(json[at]) > 0x10FFFF
                   ? "a unit past U+10FFFF at unit " + std::to_string(at)
                   : "a high surrogate unit followed by a low one at unit " + std::to_string(at) +
                         " (it would read back as the one character the two form)";
    return false;
}

namespace {

// Whether the unit at `i` of `text` and the one after it form a surrogate pair (a 16-bit wchar_t).
bool PairAt(std::wstring_view text, std::size_t i)
{
    return kWideUnitsAreUtf16 && i + 1 < text.size() && IsHighSurrogate(UnitValue(text[i])) &&
           IsLowSurrogate(UnitValue(text[i + 1]));
}

// The number of units of `text`'s first `characters` code points (all of it when it has fewer),
// and in `count` how many code points it has.
std::size_t UnitsOfCharacters(std::wstring_view text, std::size_t characters, std::size_t& count)
{
    std::size_t units = text.size();
    count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (count == characters)
            units = i;
        ++count;
        if (PairAt(text, i))
            ++i;
    }
    return units;
}

void AppendLength(std::string& out, std::size_t characters)
{
    out += " (" + std::to_string(characters) + " characters)";
}

} // namespace

void AppendOneLine(std::wstring& out, std::wstring_view text, bool quote)
{
    static const wchar_t kHex[] = L"0123456789abcdef";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        const std::uint32_t value = UnitValue(unit);
        if (PairAt(text, i)) {
            out += unit;
            out += text[++i];
            continue;
        }
        const wchar_t* escape = nullptr;
        switch (value) {
        case '\\':
            escape = L"\\\\";
            break;
        case '"':
            escape = quote ? L"\\\"" : nullptr;
            break;
        case '\n':
            escape = L"\\n";
            break;
        case '\r':
            escape = L"\\r";
            break;
        case '\t':
            escape = L"\\t";
            break;
        case '\b':
            escape = L"\\b";
            break;
        case '\f':
            escape = L"\\f";
            break;
        default:
            break;
        }
        if (escape) {
            out += escape;
        } else if (value < 0x20 || (value >= 0x7F && value <= 0x9F) || value == 0x2028 || value == 0x2029 ||
                   IsHighSurrogate(value) || IsLowSurrogate(value)) {
            out += L"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(value >> shift) & 0xF];
        } else if (value > 0x10FFFF) {
            out += L"\\U";
            for (int shift = 28; shift >= 0; shift -= 4)
                out += kHex[(value >> shift) & 0xF];
        } else {
            out += unit;
        }
    }
}

std::string PointerForPeople(const std::wstring& pointer, bool cut)
{
    std::wstring shown;
    shown.reserve(pointer.size());
    if (!cut) {
        AppendOneLine(shown, pointer);
        return ToUtf8(shown);
    }
    std::string out;
    for (std::size_t at = 0; at < pointer.size();) {
        // A segment: its "/" and what follows up to the next "/" ("/" in a key is written "~1").
        std::size_t next = pointer.find(L'/', at + 1);
        if (next == std::wstring::npos)
            next = pointer.size();
        const std::wstring_view segment = std::wstring_view(pointer).substr(at, next - at);
        std::size_t characters = 0;
        const std::size_t units = UnitsOfCharacters(segment, kMessageTextLength + 1, characters);
        shown.clear();
        AppendOneLine(shown, segment.substr(0, characters > kMessageTextLength + 1 ? units : segment.size()));
        if (characters > kMessageTextLength + 1) {
            out += ToUtf8(shown) + "...";
            AppendLength(out, characters - 1); // the "/" is no character of the key
        } else {
            out += ToUtf8(shown);
        }
        at = next;
    }
    return out;
}

std::string QuotedForMessage(std::wstring_view text)
{
    std::size_t characters = 0;
    const std::size_t units = UnitsOfCharacters(text, kMessageTextLength, characters);
    std::wstring shown = L"\"";
    AppendOneLine(shown, text.substr(0, units), true);
    shown += characters > kMessageTextLength ? L"...\"" : L"\"";
    std::string out = ToUtf8(shown);
    if (characters > kMessageTextLength)
        AppendLength(out, characters);
    return out;
}

std::string CutForMessage(std::string_view ascii)
{
    if (ascii.size() <= kMessageTextLength)
        return std::string(ascii);
    std::string out(ascii.substr(0, kMessageTextLength));
    out += "...";
    AppendLength(out, ascii.size());
    return out;
}

void LocateJsonError(std::string_view document, std::size_t offset, JsonError& error)
{
    offset = std::min(offset, document.size());
    error.offset = offset;
    error.line = 1 + static_cast<std::size_t>(std::count(document.begin(), document.begin() + offset, '\n'));
    const std::size_t lineStart = document.rfind('\n', offset == 0 ? std::string_view::npos : offset - 1);
    error.column = offset - (lineStart == std::string_view::npos || offset == 0 ? 0 : lineStart + 1) + 1;
}

} // namespace detail
} // namespace kestrel
