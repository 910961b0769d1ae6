// Texts past U+FFFF, lone surrogates and embedded NULs through every path of a parameter that
// reads or shows a text. A wchar_t is one UTF-16 unit on Windows and a whole code point on Linux:
// a character past U+FFFF is a surrogate pair there and one unit here, half of it is a lone
// surrogate there and the whole character here, and a text of such characters is twice as many
// units there, which moves it past the length that number texts are read in place up to.

#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "ParameterTraits.h"
#include "Support/WideText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel_test::Bound;
using kestrel_test::kUtf16WideText;
using kestrel_test::Units;

const std::wstring kSmile = Units(0x1F600);          // past U+FFFF
const std::wstring kBoldOne = Units(0x1D7CF);        // MATHEMATICAL BOLD DIGIT ONE, a digit past U+FFFF
const std::wstring kFirstUnit = kSmile.substr(0, 1); // a lone high surrogate on Windows only
const std::wstring kHigh(1, static_cast<wchar_t>(0xD800));
const std::wstring kLow(1, static_cast<wchar_t>(0xDFFF));
const std::wstring kNul(1, L'\0');

std::shared_ptr<IParameterDefinition> Definition(const std::wstring& valueType, const std::wstring& unitType,
                                                 const std::wstring& storageType = L"")
{
    auto d = std::make_shared<IParameterDefinition>();
    d->Name = L"文本 " + kSmile;
    d->ValueType = valueType;
    d->UnitType = unitType;
    d->StorageType = storageType;
    return d;
}

TEST(WideTextTest, ACharacterPastUFFFFIsTwoUnitsOnWindowsAndOneOnLinux)
{
#if defined(_WIN32)
    EXPECT_TRUE(kUtf16WideText);
#else
    EXPECT_FALSE(kUtf16WideText);
#endif
    EXPECT_EQ(kSmile, std::wstring(L"\U0001F600")) << "as the compiler writes it";
    EXPECT_EQ(kSmile == std::wstring(L"\xD83D\xDE00"), kUtf16WideText) << "a surrogate pair on Windows only";
}

// Keys and labels are matched and returned unit for unit: half a surrogate pair is no key on
// Windows, where it is a lone surrogate, and the whole character on Linux.
TEST(WideTextDisplayTest, EnumerationKeysAndLabelsKeepEveryUnit)
{
    auto d = Definition(L"Enum", L"Angle");
    d->EnumValues = {{kSmile, L"笑" + kSmile}, {L"1" + kNul + L"2", L"NUL"}, {kHigh, L"high"}};
    const struct {
        const char* what;
        std::wstring value;
        std::wstring shown;
        bool accepted; // by SetValue
    } cases[] = {
        {"a key past U+FFFF", kSmile, L"笑" + kSmile, true},
        {"its first unit", kFirstUnit, kUtf16WideText ? kFirstUnit : L"笑" + kSmile, !kUtf16WideText},
        {"a key with a NUL inside", L"1" + kNul + L"2", L"NUL", true},
        {"the key cut at its NUL", L"1", L"57.3", false},
        {"a lone high surrogate key", kHigh, L"high", true},
        {"a lone low surrogate", kLow, kLow, false},
        {"the key and a lone surrogate", kSmile + kLow, kSmile + kLow, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IParameter p = Bound(d, L"");
        EXPECT_EQ(p.SetValue(c.value), c.accepted);
        p.Value = c.value;
        EXPECT_EQ(p.GetDisplayValue(), c.shown);
        EXPECT_EQ(p.Value, c.value);
    }
}

// Yes/no values are trimmed and lower-cased through QString; a character past U+FFFF, a lone
// surrogate or a NUL beside the word is no blank, so the value shows itself, unit for unit.
TEST(WideTextDisplayTest, YesNoValuesWithOtherUnitsShowThemselves)
{
    const std::wstring values[] = {
        L"TRUE" + kSmile, kSmile + L"true", L"false" + kNul,      kNul + L"false",
        L"true" + kHigh,  kLow + L"false",  L"true" + kFirstUnit,
    };
    const auto d = Definition(L"Logic", L"");
    for (const auto& value : values) {
        SCOPED_TRACE(testing::Message() << value.size() << " units");
        const IParameter p = Bound(d, value);
        EXPECT_EQ(p.GetDisplayValue(), value);
    }
    EXPECT_EQ(Bound(d, L" TRUE\u3000").GetDisplayValue(), L"是") << "the blanks around the word do go";
}

TEST(WideTextDisplayTest, AnglesThatAreNoNumberShowThemselves)
{
    const auto d = Definition(L"Number", L"Angle");
    for (const auto& value :
         {L"1" + kSmile, kBoldOne, L"1" + kNul, kNul + L"1", kHigh + L"1", L"1" + kLow, L"1" + kFirstUnit}) {
        SCOPED_TRACE(testing::Message() << value.size() << " units");
        EXPECT_EQ(Bound(d, value).GetDisplayValue(), value);
    }
    EXPECT_EQ(Bound(d, L"1").GetDisplayValue(), L"57.3");
}

bool ValuesMatch(const wchar_t* storageType, const std::wstring& left, const std::wstring& right)
{
    IParameter l = Bound(Definition(L"Number", L"", storageType), left);
    IParameter r = Bound(Definition(L"Number", L"", storageType), right);
    return l == r;
}

// A text with such units is no number, so it equals only its own text, whether it is read in
// place (short) or through QString (long: zeros in front make it so).
TEST(WideTextEqualityTest, UnitsThatAreNoDigitsMakeNoNumberInEitherReading)
{
    const std::wstring noNumbers[] = {
        L"1" + kSmile,      kSmile + L"1", kBoldOne,    L"1" + kNul,       kNul + L"1",
        L"1" + kNul + L"2", kHigh + L"1",  L"1" + kLow, L"1" + kFirstUnit,
    };
    for (const wchar_t* storageType : {L"Integer", L"Double"}) {
        for (const std::size_t zeros : {std::size_t{0}, std::size_t{70}}) {
            for (const auto& text : noNumbers) {
                const std::wstring value = std::wstring(zeros, L'0') + text;
                SCOPED_TRACE(testing::Message() << storageType << ", " << value.size() << " units");
                EXPECT_FALSE(ValuesMatch(storageType, value, L"1"));
                EXPECT_FALSE(ValuesMatch(storageType, value, L"12"));
                EXPECT_TRUE(ValuesMatch(storageType, value, value));
            }
            EXPECT_TRUE(ValuesMatch(storageType, std::wstring(zeros, L'0') + L"1", L"1"));
        }
    }
}

// Characters past U+FFFF before a number's blanks, as many units on either side of the in-place
// length: on Windows 32 of them already fill it.
TEST(WideTextEqualityTest, TextsOfPairsAroundTheInPlaceLength)
{
    for (std::size_t count = 30; count <= 66; ++count) {
        std::wstring smiles;
        for (std::size_t i = 0; i < count; ++i)
            smiles += kSmile;
        SCOPED_TRACE(testing::Message() << count << " characters, " << smiles.size() << " units");
        EXPECT_FALSE(ValuesMatch(L"Integer", smiles + L" 1", L"1"));
        EXPECT_FALSE(ValuesMatch(L"Double", L"1 " + smiles, L"1"));
        EXPECT_TRUE(ValuesMatch(L"Integer", smiles, smiles));
    }
}

TEST(WideTextLookupTest, ValueTypesMatchUnitForUnit)
{
    EXPECT_TRUE(IParameterDefinition::IsValidValueType(L"String"));
    for (const auto& valueType : {L"String" + kSmile, L"String" + kNul, L"Logic" + kHigh, L"Enum" + kFirstUnit})
        EXPECT_FALSE(IParameterDefinition::IsValidValueType(valueType)) << valueType.size() << " units";
}

} // namespace
