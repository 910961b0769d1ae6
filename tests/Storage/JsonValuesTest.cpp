// The awkward values in both directions: doubles bit for bit, every int, every text (characters
// past U+FFFF, lone surrogates, control characters), the texts the format cannot hold, and the
// awkward golden documents.

#include "JsonSupport.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace kestrel_test {
namespace {

using kestrel::JsonError;
using kestrel::JsonLayout;

// Copies the bytes as they are, with no numeric conversion, so a test can name values that have no
// literal, such as a NaN with a chosen sign and payload. For example 0xfff8000000000000 gives a
// NaN whose sign bit is set.
double FromBits(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The record part of a compact IXYPoint document whose X is `x`.
std::string PointDocument(const std::string& x)
{
    // `x` is pasted in raw, so a caller passes 0.1 for a number but must include the quotes for a
    // value stored as a string, such as "Infinity". The member order and the lack of blanks
    // matter, because the result is also compared with what the writer produces.
    return R"({"format":"KestrelCore","version":1,"type":"IXYPoint","record":{"X":)" + x + R"(,"Y":0}})";
}

TEST(JsonValuesTest, DoublesRoundTripBitForBitInTheirShortestForm)
{
    // Each text is the exact stored form. 0.30000000000000004 needs all its digits because 0.3 is
    // a different double. The 18-digit integer stays plain while 1e21 takes an exponent. JSON has
    // no number for infinities or NaNs, so these are strings: the bits 0x7ff8000000000000 are
    // plain "NaN", and the other NaNs carry their 16 hex digits.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1, "1"},
        {-0.0, "-0"},
        {0, "0"},
        {1e300, "1e+300"},
        {1e21, "1e+21"},
        {123456789012345680, "123456789012345680"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::lowest(), "-1.7976931348623157e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {0.30000000000000004, "0.30000000000000004"},
        {HUGE_VAL, R"("Infinity")"},
        {-HUGE_VAL, R"("-Infinity")"},
        {FromBits(0x7ff8000000000000ULL), R"("NaN")"},
        {FromBits(0xfff8000000000000ULL), R"("NaN:0xfff8000000000000")"},
        {FromBits(0x7ff8000000000001ULL), R"("NaN:0x7ff8000000000001")"},
        {FromBits(0x7ff0000000000001ULL), R"("NaN:0x7ff0000000000001")"},
        {FromBits(0xffffffffffffffffULL), R"("NaN:0xffffffffffffffff")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        kestrel::IXYPoint point{c.value, 0};
        const std::string document = Written(point);
        EXPECT_EQ(document, PointDocument(c.text));
        // Starts at 7, which no row uses, so a read that reports success without storing X fails
        // the comparison below.
        kestrel::IXYPoint read{7, 7};
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(document, read, &error)) << error.message;
        // Compares bits because == is too weak here: -0.0 equals 0, and a NaN is unequal even to
        // itself.
        EXPECT_EQ(BitsOf(read.X), BitsOf(c.value));
    }
}

// Every number of JSON's grammar reads as its correctly rounded value, whatever the length of its
// digits or of its exponent; every one outside a double's range (rounding to infinity, or to zero
// from a value that is not zero) is refused as such.
TEST(JsonValuesTest, DoubleTextsReadAsNumbersAndTheirLimitsAreRefused)
{
    const std::string zeros292(292, '0');
    const struct {
        std::string text;
        bool ok;
        std::uint64_t bits;
    } cases[] = {
        {"1.7976931348623157e308", true, 0x7fefffffffffffffULL},
        {"1.7976931348623158e308", true, 0x7fefffffffffffffULL}, // rounds down to the largest
        {"1.7976931348623159e308", false, 0},                    // rounds to infinity
        {"1e308", true, 0x7fe1ccf385ebc8a0ULL},
        {"1e309", false, 0},
        {"-1e309", false, 0},
        {"1e400", false, 0},
        {"10e308", false, 0},
        {"0e400", true, 0},
        {"-0e999", true, 0x8000000000000000ULL},
        // Long mantissas, brought into range by their exponent or not, beside the largest double.
        {"1" + std::string(309, '0') + "e-300", true, 0x41cdcd6500000000ULL}, // 1e9
        {"1" + std::string(308, '0'), true, 0x7fe1ccf385ebc8a0ULL},           // 1e308
        {"1" + std::string(309, '0'), false, 0},                              // 1e309
        {"-1" + std::string(309, '0'), false, 0},
        {"17976931348623158" + zeros292, true, 0x7fefffffffffffffULL},
        {"17976931348623159" + zeros292, false, 0},
        {"1" + std::string(400, '0') + ".5e-400", true, 0x3ff0000000000000ULL}, // 1
        {"0." + std::string(400, '0') + "1e400", true, 0x3fb999999999999aULL},  // 0.1
        {"4.9406564584124654e-324", true, 0x1ULL},
        {"2.4703282292062328e-324", true, 0x1ULL}, // just above half the smallest: rounds up to it
        {"2.4703282292062327e-324", false, 0},     // just below: rounds to zero
        {"1e-400", false, 0},
        {"1E2", true, 0x4059000000000000ULL},
        {"-0.0", true, 0x8000000000000000ULL},
        {R"("NaN:0x7ff0000000000000")", false, 0}, // the bits of infinity, not a NaN
        {R"("NaN:0x7FF8000000000001")", false, 0}, // uppercase hex is not the written form
        {R"("NaN:0x7ff800000000001")", false, 0},  // 15 digits
        {R"("nan")", false, 0},
        {R"("inf")", false, 0},
        {R"("1.5")", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        kestrel::IXYPoint read{7, 7};
        JsonError error;
        ASSERT_EQ(kestrel::ReadJson(PointDocument(c.text), read, &error), c.ok) << error.message;
        if (c.ok) {
            EXPECT_EQ(BitsOf(read.X), c.bits);
        } else {
            EXPECT_EQ(read.X, 7);
            EXPECT_EQ(error.pointer, "/record/X");
            if (c.text[0] != '"') {
                EXPECT_EQ(error.message.rfind("number out of range for a double: ", 0), 0u) << error.message;
            }
        }
    }
}

// Numbers past RapidJSON's own reading of a double, wherever they stand: several in one document,
// beside a lone surrogate escape, in a list, and what a number must still be in JSON's grammar.
TEST(JsonValuesTest, LongNumbersAreReadWhereverTheyStand)
{
    const std::string big = "1" + std::string(320, '0') + "e-320"; // 1
    const std::string curve = R"({"format":"KestrelCore","version":1,"type":"IPerformanceCurve","record":)";
    kestrel::IPerformanceCurve read;
    JsonError error;
    ASSERT_FALSE(kestrel::ReadJson(curve + R"({"Value1":)" + big + R"(,"Value2":-)" + big + R"(,"Points":[{"X":)" +
                                       big + R"(,"Y":1e-999999999999},{"X":1,"Y":)" + big + "}]}}",
                                   read, &error));
    // 1e-999999999999 is no double (it rounds to zero), and is said so after the numbers before it.
    EXPECT_EQ(error.pointer, "/record/Points/0/Y");
    EXPECT_NE(error.message.find("number out of range for a double: 1e-999999999999"), std::string::npos)
        << error.message;
    ASSERT_TRUE(kestrel::ReadJson(curve + R"({"Value1":)" + big + R"(,"Value2":-)" + big + R"(,"Points":[{"X":)" + big +
                                      R"(,"Y":0},{"X":1,"Y":)" + big + "}]}}",
                                  read, &error))
        << error.message;
    EXPECT_EQ(read.Value1, 1);
    EXPECT_EQ(read.Value2, -1);
    ASSERT_EQ(read.Points.size(), 2u);
    EXPECT_EQ(read.Points[0].X, 1);
    EXPECT_EQ(read.Points[1].Y, 1);
    // Beside a lone surrogate escape, whose document is read apart.
    kestrel::IPerformanceCurveDefinition definition;
    ASSERT_TRUE(kestrel::ReadJson(R"({"format":"KestrelCore","version":1,"type":"IPerformanceCurveDefinition",)"
                                  R"("record":{"Value":)" +
                                      big + R"(,"Text1":"\uD800"}})",
                                  definition, &error))
        << error.message;
    EXPECT_EQ(definition.Value, 1);
    EXPECT_TRUE(definition.Text1 == std::wstring(1, wchar_t(0xD800)));
    // Each still has to be a number of JSON's grammar, with nothing after it that continues one.
    for (const std::string& bad : {big + "e5", big + ".", big + "x", "01" + std::string(320, '0'), big + "-"}) {
        SCOPED_TRACE(bad.substr(bad.size() - 5));
        EXPECT_FALSE(kestrel::ReadJson(PointDocument(bad), read, &error));
        EXPECT_NE(error.message.find("malformed JSON"), std::string::npos) << error.message;
    }
}

TEST(JsonValuesTest, IntegersRoundTripToTheirLimitsAndOneBeyondIsRefused)
{
    const struct {
        std::string number;
        const char* id;
        bool ok;
    } cases[] = {
        {"2147483647", "9223372036854775807", true},
        {"-2147483648", "-9223372036854775808", true},
        {"0", "-1", true},
        {"2147483648", "0", false},
        {"-2147483649", "0", false},
        {"0", "9223372036854775808", false},
        {"0", "-9223372036854775809", false},
        {"1" + std::string(309, '0'), "0", false}, // past a double's range too
        {"-1" + std::string(309, '0'), "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.substr(0, 20) + " " + c.id);
        const std::string document = std::string(R"({"format":"KestrelCore","version":1,"type":"ILegend",)") +
                                     R"("record":{"Id":)" + c.id + R"(,"Number":)" + c.number + "}}";
        kestrel::ILegend read = RecordTraits<kestrel::ILegend>::Filled();
        JsonError error;
        ASSERT_EQ(kestrel::ReadJson(document, read, &error), c.ok) << error.message;
        if (!c.ok) {
            EXPECT_NE(error.message.find("out of range"), std::string::npos) << error.message;
            EXPECT_TRUE(Tie(read) == Tie(RecordTraits<kestrel::ILegend>::Filled()));
            continue;
        }
        EXPECT_EQ(std::to_string(read.Number), c.number);
        EXPECT_EQ(std::to_string(read.Id), c.id);
        const std::string written = Written(read);
        EXPECT_NE(written.find(std::string(R"("Id":)") + c.id + ","), std::string::npos) << written;
        EXPECT_NE(written.find(std::string(R"("Number":)") + c.number + ","), std::string::npos) << written;
    }
    kestrel::ProjectComponentExistingCheck check;
    check.Number = INT_MIN;
    kestrel::ProjectComponentExistingCheck read;
    ASSERT_TRUE(kestrel::ReadJson(Written(check), read));
    EXPECT_EQ(read.Number, INT_MIN);
}

// The stored text of `text` as the record part of an IProject document holds it in Text1.
std::string ProjectText(const std::string& json)
{
    // `json` goes in raw, so it must bring its own quotes and escapes.
    return R"({"format":"KestrelCore","version":1,"type":"IProject","record":{"Text1":)" + json + R"(,"Text2":""}})";
}

TEST(JsonValuesTest, TextsRoundTripWithTheSameJsonOnEveryPlatform)
{
    const bool utf16 = sizeof(wchar_t) == 2;
    std::wstring astral = L"\U0001F600";        // one unit on Linux, a pair on Windows
    std::wstring lastCharacter = L"\U0010FFFF"; // the last code point
    std::wstring beforeSurrogates = std::wstring(1, 0xD7FF) + std::wstring(1, 0xE000);
    const struct {
        std::wstring text;
        const char* json;
    } cases[] = {
        {L"", R"("")"},
        {L"暖通 HVAC", "\"\xE6\x9A\x96\xE9\x80\x9A HVAC\""},
        {astral, "\"\xF0\x9F\x98\x80\""},
        {lastCharacter, "\"\xF4\x8F\xBF\xBF\""},
        {beforeSurrogates, "\"\xED\x9F\xBF\xEE\x80\x80\""},
        {std::wstring(1, 0x7F) + std::wstring(1, 0x80) + std::wstring(1, 0x7FF) + std::wstring(1, 0x800),
         "\"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\""},
        {std::wstring(L"q\"b\\s/") + L'\b' + L'\f' + L'\n' + L'\r' + L'\t', R"("q\"b\\s/\b\f\n\r\t")"},
        {std::wstring(1, L'\0') + std::wstring(1, 0x1F) + std::wstring(1, 0x20), R"("\u0000\u001F ")"},
        {std::wstring(1, 0xD800), R"("\uD800")"},                                 // a lone high surrogate
        {std::wstring(1, 0xDFFF), R"("\uDFFF")"},                                 // a lone low surrogate
        {std::wstring(1, 0xDC00) + std::wstring(1, 0xD800), R"("\uDC00\uD800")"}, // low then high: no pair
        {std::wstring(1, 0xDBFF) + L"x", R"("\uDBFFx")"},
        // Each edge of a run of plain ASCII or of three-byte units, met inside the run.
        {L"暖" + std::wstring(1, 0xD7FF) + std::wstring(1, 0xD800), "\"\xE6\x9A\x96\xED\x9F\xBF\\uD800\""},
        {L"暖" + std::wstring(1, 0xDFFF), "\"\xE6\x9A\x96\\uDFFF\""},
        {L"暖" + std::wstring(1, 0xE000) + std::wstring(1, 0xFFFF) + L"\U00010000" + std::wstring(1, 0x7FF) + L"a" +
             std::wstring(1, 0x1F) + L"~" + std::wstring(1, 0x7F) + std::wstring(1, 0x80),
         "\"\xE6\x9A\x96\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xDF\xBF"
         "a\\u001F~\x7F\xC2\x80\""},
        {L"ab\"c\\d" + std::wstring(1, 0x20) + L"e", R"("ab\"c\\d e")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        kestrel::IProject project;
        project.Text1 = c.text;
        const std::string document = Written(project);
        EXPECT_EQ(document, ProjectText(c.json));
        kestrel::IProject read;
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(document, read, &error)) << error.message;
        EXPECT_TRUE(read.Text1 == c.text);
    }
    EXPECT_EQ(astral.size(), utf16 ? 2u : 1u);
}

TEST(JsonValuesTest, EscapesReadAsTheUnitsTheyName)
{
    const bool utf16 = sizeof(wchar_t) == 2;
    const struct {
        const char* json;
        std::wstring text;
    } cases[] = {
        {R"("\uD83D\uDE00")", L"\U0001F600"}, // a pair of escapes is one character
        {R"("\ud83d\ude00")", L"\U0001F600"},
        {R"("\u00e9\u00E9\/")", L"\u00E9\u00E9/"},
        {R"("\uD83D\u0041")", std::wstring(1, 0xD83D) + L"A"},
        {R"("\uD83D\\uDE00")", std::wstring(1, 0xD83D) + L"\\uDE00"},
        {R"("\\uD800")", L"\\uD800"}, // an escaped backslash, then text
        {R"("\uDBFF\uDFFF")", L"\U0010FFFF"},
        // A lone high surrogate escape, then a pair elsewhere, or another high one.
        {R"("\uD800 \uD83D\uDE00")", std::wstring(1, 0xD800) + L" \U0001F600"},
        {R"("\uD800\uD800")", std::wstring(2, 0xD800)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        kestrel::IProject read;
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(ProjectText(c.json), read, &error)) << error.message;
        EXPECT_TRUE(read.Text1 == c.text);
    }
    kestrel::IProject read;
    ASSERT_TRUE(kestrel::ReadJson(ProjectText(R"("\uD83D\uDE00")"), read));
    EXPECT_EQ(read.Text1.size(), utf16 ? 2u : 1u);
}

// Only a 32-bit wchar_t holds these; the writer refuses them, naming where they are.
TEST(JsonValuesTest, TextsTheFormatCannotHoldAreRefusedWhereTheyAre)
{
    if (sizeof(wchar_t) == 2)
        GTEST_SKIP() << "a 16-bit wchar_t holds neither a unit past U+10FFFF nor a pair that is not a character";
    const struct {
        std::wstring text;
        const char* problem;
        const char* key; // as the pointer writes the text as a key
    } cases[] = {
        {std::wstring(L"ab") + static_cast<wchar_t>(0x110000), "past U+10FFFF at unit 2", R"(ab\U00110000)"},
        {std::wstring(1, static_cast<wchar_t>(-1)), "past U+10FFFF at unit 0", R"(\Uffffffff)"},
        {std::wstring(L"x") + static_cast<wchar_t>(0xD83D) + static_cast<wchar_t>(0xDE00),
         "high surrogate unit followed by a low one at unit 1", R"(x\ud83d\ude00)"},
        {std::wstring(1, static_cast<wchar_t>(0xDBFF)) + static_cast<wchar_t>(0xDC00),
         "high surrogate unit followed by a low one at unit 0", R"(\udbff\udc00)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        kestrel::IEditingProjectComponent component;
        component.Specifications[L"S/1"] = std::make_shared<kestrel::ISpecification>();
        component.Specifications[L"S/1"]->Text2 = c.text;
        std::string document = "unchanged";
        JsonError error;
        EXPECT_FALSE(kestrel::WriteJson(component, document, JsonLayout::Compact, &error));
        EXPECT_EQ(document, "unchanged");
        EXPECT_EQ(error.pointer, "/record/Specifications/S~11/Text2");
        EXPECT_NE(error.message.find(c.problem), std::string::npos) << error.message;

        // As a map key too.
        kestrel::IDetailedProjectComponent detailed;
        detailed.TextListMap[c.text] = {L"x"};
        EXPECT_FALSE(kestrel::WriteJson(detailed, document, JsonLayout::Indented, &error));
        EXPECT_EQ(document, "unchanged");
        EXPECT_EQ(error.pointer, std::string("/record/TextListMap/") + c.key);
        EXPECT_NE(error.message.find(std::string("cannot write the text at /record/TextListMap/") + c.key + ": "),
                  std::string::npos)
            << error.message;
    }
    // Just inside the range: the last code point and a high surrogate followed by a non-surrogate.
    kestrel::IProject project;
    project.Text1 =
        std::wstring(1, static_cast<wchar_t>(0x10FFFF)) + static_cast<wchar_t>(0xDBFF) + static_cast<wchar_t>(0xE000);
    std::string document;
    EXPECT_TRUE(kestrel::WriteJson(project, document));
}

// Awkward values gathered into golden documents: every platform writes and reads them the same.
TEST(JsonValuesTest, AwkwardGoldenDocumentsReadAndWriteBackByteForByte)
{
    kestrel::IPerformanceCurve curve;
    curve.Value1 = -0.0;
    curve.Value2 = FromBits(0xfff8000000000001ULL);
    curve.Points = {{std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()},
                    {HUGE_VAL, -HUGE_VAL},
                    {FromBits(0x7ff8000000000000ULL), 0.1}};
    curve.Limit = {std::numeric_limits<double>::lowest(), 1e21};

    kestrel::IEditingProjectComponent component;
    component.Number = INT_MIN;
    component.Text1 = std::wstring(L"\U0001F600 ") + static_cast<wchar_t>(0xD800) + L" \u0001\"\\";
    auto definition = std::make_shared<kestrel::IParameterDefinition>();
    definition->Name = L"a/b~c";
    component.ParameterDefinitions = {{L"a/b~c", definition}, {L"", nullptr}};
    auto parameter = std::make_shared<kestrel::IParameter>();
    parameter->ParameterDefinition = definition;
    parameter->Value = std::wstring(1, static_cast<wchar_t>(0xDFFF));
    auto specification = std::make_shared<kestrel::ISpecification>();
    // Keys whose order differs between UTF-16 and code points: written in code point order everywhere.
    specification->Parameters = {{L"\U0001F600", parameter},
                                 {L"~", parameter},
                                 {L"\uE000", nullptr},
                                 {std::wstring(1, static_cast<wchar_t>(0xDC00)), nullptr}};
    component.Specifications = {{L"s", specification}, {L"again", specification}};
    auto legend = std::make_shared<kestrel::ILegend>();
    legend->Id = std::numeric_limits<long long>::min();
    legend->Number = INT_MAX;
    component.Legends = {{INT_MIN, legend}, {-1, nullptr}, {0, legend}, {INT_MAX, nullptr}};

    for (const bool indented : {false, true}) {
        const JsonLayout layout = indented ? JsonLayout::Indented : JsonLayout::Compact;
        const std::string suffix = indented ? "" : "-compact";
        const std::string goldenCurve = ExpectGolden("awkward-IPerformanceCurve" + suffix, Written(curve, layout));
        const std::string goldenComponent =
            ExpectGolden("awkward-IEditingProjectComponent" + suffix, Written(component, layout));

        kestrel::IPerformanceCurve curveRead;
        kestrel::IEditingProjectComponent componentRead;
        JsonError error;
        ASSERT_TRUE(kestrel::ReadJson(goldenCurve, curveRead, &error)) << error.message;
        ASSERT_TRUE(kestrel::ReadJson(goldenComponent, componentRead, &error)) << error.message;
        EXPECT_EQ(BitsOf(curveRead.Value1), BitsOf(curve.Value1));
        EXPECT_EQ(BitsOf(curveRead.Value2), BitsOf(curve.Value2));
        EXPECT_EQ(BitsOf(curveRead.Points.at(2).X), 0x7ff8000000000000ULL);
        EXPECT_TRUE(Same(component, componentRead));
        EXPECT_EQ(Written(curveRead, layout), goldenCurve);
        EXPECT_EQ(Written(componentRead, layout), goldenComponent);
    }
}

} // namespace
} // namespace kestrel_test
