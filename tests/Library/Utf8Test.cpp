// A record's texts to UTF-8 and back, exactly, in the platform's wchar_t (16 bits on Windows, 32
// on Linux): each edge of the encoding's lengths, and what either side cannot hold.

#include <KestrelCore/Library/Utf8.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Decides how this file builds and judges surrogates. With 16-bit units, a code point past U+FFFF
// needs two of them and a high-low pair is one valid character; with 32-bit units the same pair is
// two invalid code points, so the refusal test picks its cases by this flag.
constexpr bool kUtf16 = sizeof(wchar_t) == 2;

// The code points as the platform's units: a surrogate pair past U+FFFF with 16-bit units.
std::wstring Units(std::initializer_list<std::uint32_t> codePoints)
{
    std::wstring text;
    for (std::uint32_t c : codePoints) {
        if (kUtf16 && c >= 0x10000) {
            // The offset above 0x10000 has 20 bits: the upper ten go in the high surrogate, the
            // lower ten in the low one. U+1F600 gives 0xF600, so 0xD800 + 0x3D = 0xD83D and 0xDC00
            // + 0x200 = 0xDE00.
            text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<wchar_t>(c);
        }
    }
    return text;
}

// Raw units, whatever they form.
std::wstring Raw(std::initializer_list<std::uint32_t> units)
{
    std::wstring text;
    // Nothing is split or checked here, so a lone surrogate can be built. A value past 0xFFFF
    // survives only where wchar_t has 32 bits.
    for (std::uint32_t unit : units)
        text += static_cast<wchar_t>(unit);
    return text;
}

TEST(Utf8Test, EveryLengthsEdgesConvertBothWaysExactly)
{
    // Neighbouring rows sit on both sides of each change of length: 7F/80, 7FF/800, FFFF/10000.
    // D7FF and E000 enclose the surrogates. Bytes holding a NUL are given with their length, since
    // a plain literal would end at it.
    const struct {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {Units({0}), std::string(1, '\0')},
        {Units({'a', 0, 'b'}), std::string("a\0b", 3)},
        {Units({0x7F}), "\x7F"},
        {Units({0x80}), "\xC2\x80"},
        {Units({0x7FF}), "\xDF\xBF"},
        {Units({0x800}), "\xE0\xA0\x80"},
        {Units({0xD7FF}), "\xED\x9F\xBF"},
        {Units({0xE000}), "\xEE\x80\x80"},
        {Units({0xFFFD}), "\xEF\xBF\xBD"},
        {Units({0xFFFF}), "\xEF\xBF\xBF"},
        {Units({0x10000}), "\xF0\x90\x80\x80"},
        {Units({0x1F600}), "\xF0\x9F\x98\x80"},
        {Units({0x10FFFF}), "\xF4\x8F\xBF\xBF"},
        {Units({0x5E73, 0x9762, 0x56FE, '.', 'j', 's', 'o', 'n'}), "\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xBE.json"},
        {Units({'x', 0x10000, 0x7F, 0x80, 0x10FFFF, 'y'}), "x\xF0\x90\x80\x80\x7F\xC2\x80\xF4\x8F\xBF\xBFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        // Text already in the output must be replaced, not added to, even by the empty row.
        std::string utf8 = "stale";
        EXPECT_TRUE(kestrel::ToUtf8(c.text, utf8));
        EXPECT_EQ(utf8, c.utf8);
        std::wstring text = L"stale";
        // Reads the table's bytes rather than the result above, so that errors in the two
        // directions cannot cancel out.
        EXPECT_TRUE(kestrel::FromUtf8(c.utf8, text));
        EXPECT_EQ(text, c.text);
    }
}

TEST(Utf8Test, WhatUtf8CannotHoldIsRefusedAndTheOutputKept)
{
    struct Case {
        const char* what;
        std::wstring text;
    };
    std::vector<Case> cases = {
        {"a lone high surrogate", Raw({0xD800})},
        {"a lone high surrogate, the last of its kind", Raw({'a', 0xDBFF})},
        {"a lone low surrogate", Raw({0xDC00, 'a'})},
        {"the last low surrogate", Raw({0xDFFF})},
        {"a low surrogate before a high one", Raw({0xDC00, 0xD800})},
        {"two high surrogates", Raw({0xD83D, 0xD83D})},
    };
    if (!kUtf16) {
        // A 32-bit unit is a code point of its own: a pair of surrogate units is two surrogates.
        cases.push_back({"a surrogate pair as two 32-bit units", Raw({0xD83D, 0xDE00})});
        // Kept out of the 16-bit run because the cast would cut 0x110000 to 0 and 0xFFFFFFFF to
        // 0xFFFF, both of which convert.
        cases.push_back({"the first unit past U+10FFFF", Raw({0x110000})});
        cases.push_back({"the largest unit", Raw({0xFFFFFFFF})});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string utf8 = "kept";
        EXPECT_FALSE(kestrel::ToUtf8(c.text, utf8));
        // In the row with 'a' before 0xDBFF the fault comes after a good unit, so this also shows
        // that no converted prefix is left in the output.
        EXPECT_EQ(utf8, "kept");
    }
    if (kUtf16) {
        std::string utf8;
        EXPECT_TRUE(kestrel::ToUtf8(Raw({0xD83D, 0xDE00}), utf8)) << "a surrogate pair of 16-bit units";
        EXPECT_EQ(utf8, "\xF0\x9F\x98\x80");
    }
}

TEST(Utf8Test, InvalidUtf8IsRefusedAndTheTextKept)
{
    // An overlong form spends more bytes than its value needs: C1 BF carries 0x7F, which fits in
    // one byte. ED A0 80 would decode to U+D800, and F4 90 80 80 to one past the last code point.
    const struct {
        const char* what;
        std::string utf8;
    } cases[] = {
        {"a continuation byte alone", "\x80"},
        {"the last continuation byte alone", "a\xBF"},
        {"an overlong NUL", std::string("\xC0\x80", 2)},
        {"an overlong two-byte form", "\xC1\xBF"},
        {"an overlong three-byte form of U+07FF", "\xE0\x9F\xBF"},
        {"an overlong four-byte form of U+FFFF", "\xF0\x8F\xBF\xBF"},
        {"the first surrogate encoded", "\xED\xA0\x80"},
        {"the last surrogate encoded", "\xED\xBF\xBF"},
        {"a surrogate pair encoded as two characters", "\xED\xA0\xBD\xED\xB8\x80"},
        {"U+110000", "\xF4\x90\x80\x80"},
        {"a lead byte past F4", "\xF5\x80\x80\x80"},
        {"the byte FF", "\xFF"},
        {"a two-byte form cut short", "\xC2"},
        {"a three-byte form cut short", "\xE0\xA0"},
        {"a four-byte form cut short", "\xF0\x90\x80"},
        {"a form cut short at the end of a text", "abc\xE5\xB9"},
        {"a form cut short by an ASCII byte", "\xC2\x41"},
        {"a form cut short by the next lead byte", "\xE5\xB9\xE5\xB9\xB3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring text = L"kept";
        EXPECT_FALSE(kestrel::FromUtf8(c.utf8, text));
        // Several rows start with valid characters, such as "abc" before the cut form; none of
        // them may reach the text.
        EXPECT_EQ(text, L"kept");
    }
}

} // namespace
