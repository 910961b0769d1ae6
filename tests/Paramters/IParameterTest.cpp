#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "ParameterTraits.h"
#include "Support/FreshProcess.h"
#include "Support/WideText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ParameterDefinitionMap;
using kestrel_test::Bound;
using kestrel_test::Definition;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

// The Name of every definition here.
const wchar_t* const kName = L"参数 Param";

// The enumeration used throughout: key 1 shows Red, key 2 shows Green.
std::shared_ptr<IParameterDefinition> RedGreen(const std::wstring& unitType = L"")
{
    auto d = Definition(kName, L"Enum", unitType);
    d->EnumValues = {{L"1", L"Red"}, {L"2", L"Green"}};
    return d;
}

// In a fresh process, so the table is still empty whatever ran before.
TEST(LogicTableTest, GetDisplayValueFillsTheTableOnFirstUse)
{
    kestrel_test::ExpectPassesInFreshProcess(
        [] { EXPECT_EQ(Bound(Definition(kName, L"Logic"), L"true").GetDisplayValue(), L"是"); });
}

TEST(LogicTableTest, HoldsTwoRowsInOrderOnEveryCall)
{
    const Rows expected = {{L"true", L"是"}, {L"false", L"否"}};
    auto first = IParameter::GetLogicValues();
    EXPECT_EQ(first, expected);
    first.clear(); // a copy: the table itself stays whole
    EXPECT_EQ(IParameter::GetLogicValues(), expected);
    EXPECT_EQ(Bound(Definition(kName, L"Logic"), L"false").GetDisplayValue(), L"否");
}

TEST(LogicTableTest, GetLogicStorageStr)
{
    EXPECT_EQ(IParameter::GetLogicStorageStr(true), L"true");
    EXPECT_EQ(IParameter::GetLogicStorageStr(false), L"false");
}

TEST(ParameterTest, WithoutADefinitionEverythingIsRefusedButTheValue)
{
    IParameter p;
    EXPECT_TRUE(p.Value.empty());
    EXPECT_FALSE(p.ParameterDefinition);
    EXPECT_FALSE(p.ValueSpecified);
    static_assert(std::has_virtual_destructor<IParameter>::value, "polymorphic record");

    EXPECT_TRUE(p.SetValue(L"3.141592653589793"));
    EXPECT_EQ(p.Value, L"3.141592653589793");
    EXPECT_EQ(p.GetDisplayValue(), L"3.141592653589793");
    EXPECT_TRUE(p.GetEnumValues().empty());
    EXPECT_FALSE(p.IsValueEditable());
    EXPECT_FALSE(p.IsDeleteable());
    EXPECT_FALSE(p.IsIsInstanceEditable());
    EXPECT_FALSE(p.IsNameEditable());
    EXPECT_FALSE(p.IsUnitEditable());
    EXPECT_FALSE(p.IsVisible());

    // Unequal to everything, itself included, on either side.
    IParameter& self = p;
    EXPECT_FALSE(p == self);
    EXPECT_TRUE(p != self);
    IParameter other = p;
    EXPECT_FALSE(p == other);
    IParameter bound = Bound(Definition(kName, L"String"), p.Value);
    EXPECT_FALSE(p == bound);
    EXPECT_FALSE(bound == p);
}

TEST(ParameterTest, ValueSpecifiedIsOnlyChangedByItsSetter)
{
    IParameter p = Bound(RedGreen(), L"1");
    p.SetIsValueSpecified(true);
    EXPECT_TRUE(p.IsValueSpecified());
    EXPECT_TRUE(p.SetValue(L"2"));
    EXPECT_FALSE(p.SetValue(L"3"));
    EXPECT_TRUE(p.IsValueSpecified());
    p.SetIsValueSpecified(false);
    EXPECT_FALSE(p.ValueSpecified);
    EXPECT_TRUE(p.SetValue(L"1"));
    EXPECT_FALSE(p.IsValueSpecified());
}

TEST(ParameterSetValueTest, AnEnumerationRefusesOtherTextsAndKeepsTheValueHeld)
{
    const struct {
        const char* name;
        const wchar_t* held;
        const wchar_t* next;
        bool accepted;
        const wchar_t* after;
    } cases[] = {
        {"a key", L"1", L"2", true, L"2"},
        {"not a key", L"1", L"3", false, L"1"},
        {"a display text", L"1", L"Green", false, L"1"},
        {"a key with a blank", L"1", L" 2", false, L"1"},
        {"the empty text", L"2", L"", false, L"2"},
        {"the text already held, not a key", L"3", L"3", true, L"3"},
        {"from an empty value to a key", L"", L"1", true, L"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IParameter p = Bound(RedGreen(), c.held);
        EXPECT_EQ(p.SetValue(c.next), c.accepted);
        EXPECT_EQ(p.Value, c.after);
    }
}

TEST(ParameterSetValueTest, AnEmptyEnumerationRefusesEveryNewText)
{
    IParameter p = Bound(Definition(kName, L"Enum"), L"old");
    EXPECT_FALSE(p.SetValue(L"new"));
    EXPECT_FALSE(p.SetValue(L""));
    EXPECT_EQ(p.Value, L"old");
    EXPECT_TRUE(p.SetValue(L"old"));
}

TEST(ParameterSetValueTest, NoOtherValueTypeRestrictsTheValue)
{
    for (const wchar_t* valueType : {L"Logic", L"Int", L"Number", L"String", L"enum", L"Enum ", L""}) {
        SCOPED_TRACE(testing::Message() << "'" << valueType << "'");
        auto d = Definition(kName, valueType);
        d->EnumValues = {{L"1", L"Red"}};
        IParameter p = Bound(d, L"1");
        EXPECT_TRUE(p.SetValue(L"not a key"));
        EXPECT_EQ(p.Value, L"not a key");
    }
}

TEST(ParameterDisplayValueTest, ShowsLabelsYesNoAndDegrees)
{
    const struct {
        const wchar_t* valueType;
        const wchar_t* unitType;
        const wchar_t* value;
        const wchar_t* shown;
    } cases[] = {
        // Enumeration labels, exact keys only.
        {L"Enum", L"", L"2", L"Green"},
        {L"Enum", L"", L"1", L"Red"},
        {L"Enum", L"", L"3", L"3"},
        {L"Enum", L"", L" 1", L" 1"},
        {L"Enum", L"", L"", L""},
        // A key wins over the angle rule; a miss falls through to it.
        {L"Enum", L"Angle", L"1", L"Red"},
        {L"Enum", L"Angle", L"3", L"171.89"},
        {L"Enum", L"Angle", L"Blue", L"Blue"},
        // Logic values, trimmed and lower-cased; anything else shows itself.
        {L"Logic", L"", L" TRUE ", L"是"},
        {L"Logic", L"", L"False", L"否"},
        {L"Logic", L"", L"\tfalse\n", L"否"},
        {L"Logic", L"", L"1", L"1"},
        {L"Logic", L"", L"yes", L"yes"},
        {L"Logic", L"", L"是", L"是"},
        {L"Logic", L"", L"", L""},
        {L"Logic", L"Angle", L"1", L"57.3"},
        {L"Logic", L"Angle", L"TRUE", L"是"},
        // Angles held in radians, shown in degrees with trailing zeros dropped.
        {L"Number", L"Angle", L"3.141592653589793", L"180"},
        {L"Number", L"Angle", L"1", L"57.3"},
        {L"Number", L"Angle", L"0.5", L"28.65"},
        {L"Number", L"Angle", L"1.5707963267948966", L"90"},
        {L"Number", L"Angle", L"  1.5707963267948966\t", L"90"},
        {L"Number", L"Angle", L"-0.7853981633974483", L"-45"},
        {L"Number", L"Angle", L"-3.141592653589793", L"-180"},
        {L"Number", L"Angle", L"0", L"0"},
        {L"Number", L"Angle", L"1.7453292519943295", L"100"},
        {L"Number", L"Angle", L"0.17453292519943295", L"10"},
        {L"Number", L"Angle", L"10", L"572.96"},
        // Large angles show the error of a pi cut short (3.14159 gives 57295.83, 3.14159265 gives
        // 57295779.58).
        {L"Number", L"Angle", L"1000", L"57295.78"},
        {L"Number", L"Angle", L"-1000", L"-57295.78"},
        {L"Number", L"Angle", L"10000", L"572957.8"},
        {L"Number", L"Angle", L"1000000", L"57295779.51"},
        {L"Number", L"Angle", L"1e0", L"57.3"},
        {L"Number", L"Angle", L"", L""},
        {L"Number", L"Angle", L"   ", L"   "},
        {L"Number", L"Angle", L"abc", L"abc"},
        {L"Number", L"Angle", L"1,5", L"1,5"},
        {L"", L"Angle", L"0.5", L"28.65"},
        // The unit type is matched exactly; without it a number shows itself.
        {L"Number", L"angle", L"1", L"1"},
        {L"Number", L"", L"3.141592653589793", L"3.141592653589793"},
        {L"String", L"Length", L"0.5", L"0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.valueType << " / " << c.unitType << " / '" << c.value << "'");
        auto d = Definition(kName, c.valueType, c.unitType);
        if (d->ValueType == L"Enum")
            d->EnumValues = RedGreen()->EnumValues;
        const IParameter p = Bound(d, c.value);
        EXPECT_EQ(p.GetDisplayValue(), c.shown);
        EXPECT_EQ(p.Value, c.value);
    }
}

// Past about 1e306 radians, 180 times the value overflows although its degrees are finite; they
// are shown all the same, and below that edge the degrees keep the last bit the product order
// gives them. Each case gives the degrees as a double, written out independently of the library.
TEST(ParameterDisplayValueTest, LargeAnglesShowTheirFiniteDegreesOnBothSidesOfTheOverflow)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const wchar_t* radians;
        double degrees;
    } cases[] = {
        // The last value whose product is finite, and one below it where dividing by pi first
        // would give 5.722072760592547e307.
        {L"9.98718408256842e305", 5.722234971514056e307},
        {L"9.986900971102118e305", 5.722072760592548e307},
        // The first value whose product overflows, and larger ones up to the largest degrees.
        {L"9.987184082568422e305", 5.722234971514057e307},
        {L"-9.987184082568422e305", -5.722234971514057e307},
        {L"1e306", 5.729577951308232e307},
        {L"2e306", 1.1459155902616465e308},
        {L"-3e306", -1.7188733853924698e308},
        {L"3.1375664143845866e306", 1.7976931348623157e308},
        {L"-3.1375664143845866e306", -1.7976931348623157e308},
        // Degrees past the largest double, and infinity itself.
        {L"3.137566414384587e306", inf},
        {L"-3.137566414384587e306", -inf},
        {L"1.7976931348623157e308", inf},
        {L"inf", inf},
        {L"-inf", -inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.radians << "'");
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", c.degrees); // whole numbers, all digits exact
        const std::string expected = text;
        EXPECT_EQ(Bound(Definition(kName, L"Number", L"Angle"), c.radians).GetDisplayValue(),
                  std::wstring(expected.begin(), expected.end()));
    }
}

// Degrees are shown with two decimals as Qt's fixed form gives them, trailing zeros dropped. Each
// row is a radians text, mostly with its neighbours one last bit away (in the note: the degrees
// the product gives), on both sides of each edge of the formatting.
TEST(ParameterDisplayValueTest, AnglesRoundAsQtRoundsOnBothSidesOfEveryEdge)
{
    const struct {
        const wchar_t* radians;
        const wchar_t* shown;
    } cases[] = {
        // Exactly half way between two hundredths (odd multiples of 1/8 of a degree): away from
        // zero, where printf would round to the even digit; the neighbours round to the nearest.
        {L"0.002181661564992912", L"0.13"},  // 0.125
        {L"0.0021816615649929115", L"0.12"}, // 0.12499999999999999
        {L"0.0021816615649929124", L"0.13"}, // 0.12500000000000003
        {L"-0.002181661564992912", L"-0.13"},
        {L"-0.0021816615649929115", L"-0.12"},
        {L"0.006544984694978735", L"0.38"},              // 0.375
        {L"0.0065449846949787345", L"0.37"},             // 0.37499999999999994
        {L"0.05017821599483697", L"2.88"},               // 2.875
        {L"0.05017821599483696", L"2.87"},               // 2.8749999999999991
        {L"21.54827127743499", L"1234.63"},              // 1234.625
        {L"21.548271277434985", L"1234.62"},             // 1234.6249999999995
        {L"9825330211150.613", L"562949953421312.13"},   // 562949953421312.125, 2^49 + 1/8
        {L"9825330211150.611", L"562949953421312"},      // 562949953421312
        {L"9825330211150.615", L"562949953421312.25"},   // 562949953421312.25
        {L"-9825330211150.613", L"-562949953421312.13"}, // its negative
        // Just below and above a half: the digits carry into the whole degrees.
        {L"0.01754055898254301", L"1"},     // 1.0049999999999999
        {L"0.017540558982543013", L"1.01"}, // 1.0050000000000001
        {L"1.7452419855317294", L"99.99"},  // 99.994999999999976
        {L"1.7452419855317296", L"100"},    // 99.995000000000005
        // Around zero: only a zero drops its sign; a negative number that rounds to zero keeps it.
        {L"8.726646259971648e-05", L"0.01"},   // 0.0050000000000000001
        {L"8.726646259971647e-05", L"0"},      // 0.0049999999999999992
        {L"-8.726646259971648e-05", L"-0.01"}, // -0.0050000000000000001
        {L"-8.726646259971647e-05", L"-0"},    // -0.0049999999999999992
        {L"0", L"0"},
        {L"-0", L"0"},
        {L"-1e-5", L"-0"},
        {L"5e-324", L"0"},
        {L"-5e-324", L"-0"},
        // Where the degrees leave no fraction: 2^52 and up, past 2^53, and past 2^64.
        {L"78602641689204.88", L"4503599627370495.5"},
        {L"157205283378409.75", L"9007199254740991"},
        {L"157205283378409.78", L"9007199254740992"},
        {L"157205283378409.8", L"9007199254740994"},
        {L"174532925199432908800", L"9999999999999997902848"},
        {L"174532925199432941568", L"10000000000000000000000"},
        // Infinity and NaN, as Qt writes them.
        {L"inf", L"inf"},
        {L"+inf", L"inf"},
        {L"-inf", L"-inf"},
        {L"NaN", L"nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.radians << "'");
        EXPECT_EQ(Bound(Definition(kName, L"Number", L"Angle"), c.radians).GetDisplayValue(), c.shown);
    }
}

// An angle's text is read as Qt reads it once trimmed: blanks of every kind dropped at both ends,
// then one number; any other text, and a NUL anywhere, shows itself.
TEST(ParameterDisplayValueTest, AngleTextsAreReadAsQtReadsThemTrimmed)
{
    const std::wstring nul(1, L'\0');
    const std::wstring padding(70, L' ');
    const struct {
        std::wstring value;
        std::wstring shown;
    } cases[] = {
        {L" 1 ", L"57.3"},
        {L"\u00A01\u3000", L"57.3"},
        {L"\t\n1\r\v\f", L"57.3"},
        {padding + L"1" + padding, L"57.3"}, // longer than a short text held in place
        {L"+.5", L"28.65"},
        {L"-.5", L"-28.65"},
        {L"5.", L"286.48"},
        {L"1e3", L"57295.78"},
        {L"\u22121", L"-57.3"}, // U+2212, the minus sign
        // A unit no number has anywhere, or a word or form Qt does not take.
        {L"1 (edited)", L"1 (edited)"},
        {L"(1)", L"(1)"},
        {L"1x", L"1x"},
        {L"0x1", L"0x1"},
        {L"1e", L"1e"},
        {L"e1", L"e1"},
        {L"1,5", L"1,5"},
        {L"1 5", L"1 5"},
        {L"infinity", L"infinity"},
        {L"-nan", L"-nan"},
        {L"1.5 (edited)" + padding, L"1.5 (edited)" + padding},
        {L"1.5 \u7F16\u8F91", L"1.5 \u7F16\u8F91"},
        {L"1" + nul, L"1" + nul},
        {L"1" + nul + L"(", L"1" + nul + L"("},
        {nul + L"1", nul + L"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.size() << " units");
        EXPECT_EQ(Bound(Definition(kName, L"Number", L"Angle"), c.value).GetDisplayValue(), c.shown);
    }
}

TEST(ParameterTest, GetEnumValuesInKeyOrderWhateverTheValueType)
{
    auto d = Definition(kName, L"String");
    d->EnumValues.emplace(L"b", L"Green");
    d->EnumValues.emplace(L"a", L"Red");
    d->EnumValues.emplace(L"10", L"Blue");
    const IParameter p = Bound(d, L"");
    const Rows expected = {{L"10", L"Blue"}, {L"a", L"Red"}, {L"b", L"Green"}};
    EXPECT_EQ(p.GetEnumValues(), expected);
}

TEST(ParameterEqualityTest, ComparesValuesByStorageType)
{
    const struct {
        const wchar_t* storageType;
        const wchar_t* left;
        const wchar_t* right;
        bool equal;
    } cases[] = {
        {L"Integer", L"1", L"01", true},
        {L"Integer", L"-5", L"-005", true},
        {L"Integer", L"1", L"1.0", false},
        {L"Integer", L"", L"0", false},
        {L"Integer", L"0", L"", false},
        {L"Integer", L"abc", L"abc", true},
        {L"Integer", L"abc", L"ABC", false},
        {L"Integer", L"2147483648", L"02147483648", false}, // out of range: compared as texts
        {L"Integer", L"2147483647", L"02147483647", true},
        {L"Integer", L"-2147483648", L"-02147483648", true},
        {L"Integer", L"-2147483649", L"-02147483649", false},
        // Base 10 only: a leading zero is no octal prefix, and a hexadecimal text is no number.
        {L"Integer", L"010", L"10", true},
        {L"Integer", L"010", L"8", false},
        {L"Integer", L"0x10", L"16", false},
        {L"Integer", L"0x10", L"0X10", false},
        {L"Double", L"1", L"1.0", true},
        {L"Double", L"1", L"1.0000005", true},
        {L"Double", L"1", L"1.00001", false},
        // The tolerance 0.000001 itself: a difference of exactly it is still within.
        {L"Double", L"0", L"0.000001", true},
        {L"Double", L"0", L"-0.000001", true},
        {L"Double", L"0", L"0.0000009999", true},
        {L"Double", L"0", L"0.0000010001", false},
        {L"Double", L"1", L"1.0000011", false},
        {L"Double", L"1", L"1.000005", false},
        {L"Double", L"-1", L"-1.000005", false},
        {L"Double", L"1e3", L"1000", true},
        {L"Double", L"-0", L"0", true},
        {L"Double", L"", L"0", false},
        {L"Double", L"x", L"x", true},
        {L"Double", L"inf", L"inf", true},
        {L"Double", L"inf", L"1e308", false},
        // NaN matches only the very same text.
        {L"Double", L"nan", L"1", false},
        {L"Double", L"1", L"nan", false},
        {L"Double", L"nan", L"nan", true},
        {L"Double", L"nan", L"NaN", false},
        // Any other storage type compares the texts.
        {L"", L"1", L"1.0", false},
        {L"", L"1", L"1", true},
        {L"double", L"1", L"1.0", false},
        {L"ElementId", L"01", L"1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storageType << ": '" << c.left << "' vs '" << c.right << "'");
        IParameter left = Bound(Definition(kName, L"Number", L"", c.storageType), c.left);
        IParameter right = Bound(Definition(kName, L"Number", L"", c.storageType), c.right);
        EXPECT_EQ(left == right, c.equal);
        EXPECT_EQ(right == left, c.equal);
        EXPECT_EQ(left != right, !c.equal);
    }
}

TEST(ParameterEqualityTest, TheLeftDefinitionsStorageTypeDecides)
{
    IParameter asDouble = Bound(Definition(kName, L"Number", L"", L"Double"), L"1");
    IParameter asInteger = Bound(Definition(kName, L"Number", L"", L"Integer"), L"1.0");
    EXPECT_TRUE(asDouble == asInteger);
    EXPECT_FALSE(asInteger == asDouble);
}

TEST(ParameterEqualityTest, DistinctParametersAreUnequalPairwise)
{
    auto shared = RedGreen();
    auto renamed = RedGreen();
    renamed->Name = L"参数 param";
    auto relabelled = RedGreen();
    relabelled->EnumValues[L"2"] = L"green";
    const struct {
        const char* name;
        IParameter parameter;
    } cases[] = {
        {"key 1 of a definition", Bound(shared, L"1")},
        {"key 2 of that definition", Bound(shared, L"2")},
        {"key 1 of a definition of another Name", Bound(renamed, L"1")},
        {"key 1 of a definition with another label", Bound(relabelled, L"1")},
        {"1 of a logic definition", Bound(Definition(kName, L"Logic"), L"1")},
    };
    // Every pair, each side a copy sharing the case's definition: equal on the diagonal only.
    for (const auto& left : cases) {
        for (const auto& right : cases) {
            SCOPED_TRACE(testing::Message() << left.name << " vs " << right.name);
            IParameter l = left.parameter;
            const bool same = &left == &right;
            EXPECT_EQ(l == right.parameter, same);
            EXPECT_EQ(l != right.parameter, !same);
        }
    }
}

TEST(ParameterEqualityTest, DefinitionsCompareByContentAndValueSpecifiedIsIgnored)
{
    IParameter source = Bound(RedGreen(), L"2");
    source.ValueSpecified = true;

    IParameter copy = source;
    EXPECT_EQ(copy.ParameterDefinition, source.ParameterDefinition);
    EXPECT_TRUE(source == copy);

    auto equalButApart = RedGreen(L"Angle"); // UnitType, StorageType and Flag5 are not compared
    equalButApart->StorageType = L"Text";
    equalButApart->Flag5 = true;
    IParameter other = Bound(equalButApart, L"2");
    EXPECT_FALSE(other.ValueSpecified);
    EXPECT_TRUE(source == other);
    EXPECT_TRUE(other == source);
}

TEST(ParameterTest, CopySharesTheDefinitionAndMovingCopies)
{
    IParameter source = Bound(RedGreen(), L"2");
    source.ValueSpecified = true;

    IParameter copy(source);
    EXPECT_EQ(copy.Value, L"2");
    EXPECT_TRUE(copy.ValueSpecified);
    EXPECT_EQ(copy.ParameterDefinition.get(), source.ParameterDefinition.get());
    copy.ParameterDefinition->EnumValues[L"2"] = L"Blue";
    EXPECT_EQ(source.GetDisplayValue(), L"Blue");

    IParameter assigned;
    assigned = source;
    EXPECT_EQ(assigned.ParameterDefinition.use_count(), 3);
    IParameter& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned.Value, L"2");
    EXPECT_EQ(assigned.ParameterDefinition.use_count(), 3);

    IParameter moved(std::move(source)); // no move constructor: a copy
    EXPECT_EQ(source.Value, L"2");
    EXPECT_TRUE(source.ParameterDefinition);
    IParameter moveAssigned;
    moveAssigned = std::move(copy);
    EXPECT_TRUE(copy.ParameterDefinition);
}

TEST(ParameterCloneTest, CloneOwnsAnEqualCopyOfTheDefinition)
{
    IParameter source = Bound(RedGreen(), L"3"); // not a key: copied without the checks of SetValue
    source.ValueSpecified = true;
    source.ParameterDefinition->Flag5 = true;
    source.ParameterDefinition->StorageType = L"Integer";

    const auto clone = source.Clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone.use_count(), 1);
    EXPECT_EQ(clone->Value, L"3");
    EXPECT_TRUE(clone->ValueSpecified);
    ASSERT_TRUE(clone->ParameterDefinition);
    EXPECT_NE(clone->ParameterDefinition.get(), source.ParameterDefinition.get());
    EXPECT_EQ(clone->ParameterDefinition.use_count(), 1);
    EXPECT_TRUE(clone->ParameterDefinition->Flag5);
    EXPECT_EQ(clone->ParameterDefinition->StorageType, L"Integer");
    EXPECT_TRUE(*clone == source);

    clone->ParameterDefinition->EnumValues[L"1"] = L"Blue";
    clone->Value = L"1";
    EXPECT_EQ(source.ParameterDefinition->EnumValues.at(L"1"), L"Red");
    EXPECT_EQ(source.Value, L"3");

    IParameter unbound;
    unbound.Value = L"v";
    const auto unboundClone = unbound.Clone();
    ASSERT_TRUE(unboundClone);
    EXPECT_EQ(unboundClone->Value, L"v");
    EXPECT_FALSE(unboundClone->ParameterDefinition);
}

TEST(ParameterCloneTest, CloneWithExternalDefinitionBindsTheMapsPointerByName)
{
    auto own = RedGreen();
    auto external = RedGreen();
    external->Text1 = L"the map's own";
    const struct {
        const char* name;
        ParameterDefinitionMap map;
        std::shared_ptr<IParameterDefinition> bound;
    } cases[] = {
        {"name present", {{L"other", own}, {L"参数 Param", external}}, external},
        {"name absent", {{L"other", external}}, nullptr},
        {"name differs in case", {{L"参数 param", external}}, nullptr},
        {"empty pointer under the name", {{L"参数 Param", nullptr}}, nullptr},
        {"empty map", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IParameter source = Bound(own, L"2");
        source.ValueSpecified = true;
        const auto clone = source.CloneWithExternalParameterDefinition(c.map);
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->Value, L"2");
        EXPECT_TRUE(clone->ValueSpecified);
        EXPECT_EQ(clone->ParameterDefinition.get(), c.bound.get());
        EXPECT_EQ(source.ParameterDefinition.get(), own.get());
    }

    IParameter unbound;
    const auto clone = unbound.CloneWithExternalParameterDefinition({{L"", external}});
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->ParameterDefinition);
}

TEST(ParameterEditabilityTest, ValueEditableUnlessFlag5WithoutFlag6)
{
    const struct {
        bool flag5, flag6, editable;
    } cases[] = {
        {false, false, true},
        {true, false, false},
        {false, true, true},
        {true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Flag5 " << c.flag5 << ", Flag6 " << c.flag6);
        IParameter p = Bound(Definition(kName, L"String"), L"");
        p.ParameterDefinition->Flag5 = c.flag5;
        p.ParameterDefinition->Flag6 = c.flag6;
        EXPECT_EQ(p.IsValueEditable(), c.editable);
    }
}

TEST(ParameterEditabilityTest, OtherQueriesAskTheDefinition)
{
    const struct {
        const char* name;
        void (*set)(IParameterDefinition&);
        bool deletable, editable, visible;
    } cases[] = {
        {"default", [](IParameterDefinition&) {}, true, true, true},
        {"Flag8", [](IParameterDefinition& d) { d.Flag8 = true; }, true, false, true},
        {"Flag3", [](IParameterDefinition& d) { d.Flag3 = true; }, false, false, true},
        {"hidden", [](IParameterDefinition& d) { d.StorageType = L"elementid"; }, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IParameter p = Bound(Definition(kName, L"String"), L"");
        c.set(*p.ParameterDefinition);
        EXPECT_EQ(p.IsDeleteable(), c.deletable);
        EXPECT_EQ(p.IsNameEditable(), c.editable);
        EXPECT_EQ(p.IsIsInstanceEditable(), c.editable);
        EXPECT_EQ(p.IsVisible(), c.visible);
        EXPECT_FALSE(p.IsUnitEditable());
    }
}

// Whether two values compare equal under `storageType`, either way round.
bool ValuesMatch(const wchar_t* storageType, const std::wstring& left, const std::wstring& right)
{
    IParameter l = Bound(Definition(kName, L"Number", L"", storageType), left);
    IParameter r = Bound(Definition(kName, L"Number", L"", storageType), right);
    EXPECT_EQ(l == r, r == l) << "the comparison is symmetric here";
    return l == r;
}

// Two values and whether they compare equal under the storage type.
struct ValuePair {
    const wchar_t* storageType;
    std::wstring left;
    std::wstring right;
    bool equal;
};

template <std::size_t N>
void ExpectMatches(const ValuePair (&cases)[N])
{
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storageType << ": '" << c.left << "' vs '" << c.right << "'");
        EXPECT_EQ(ValuesMatch(c.storageType, c.left, c.right), c.equal);
    }
}

// Number texts are read as Qt 5's QString::toInt in base 10 and toDouble read them, whichever Qt
// the library is built with: blanks of every kind around the number, U+2212 as a minus sign.
TEST(ParameterNumberTextTest, BlanksAroundTheNumberAndTheMinusSign)
{
    const struct {
        wchar_t code;
        const char* name;
    } blanks[] = {
        {L'\t', "tab"},
        {L'\n', "line feed"},
        {L'\v', "vertical tab"},
        {L'\f', "form feed"},
        {L'\r', "carriage return"},
        {L' ', "space"},
        {L'\u0085', "next line"},
        {L'\u00A0', "no-break space"},
        {L'\u1680', "ogham space mark"},
        {L'\u2000', "en quad"},
        {L'\u2001', "em quad"},
        {L'\u2002', "en space"},
        {L'\u2003', "em space"},
        {L'\u2004', "three-per-em space"},
        {L'\u2005', "four-per-em space"},
        {L'\u2006', "six-per-em space"},
        {L'\u2007', "figure space"},
        {L'\u2008', "punctuation space"},
        {L'\u2009', "thin space"},
        {L'\u200A', "hair space"},
        {L'\u2028', "line separator"},
        {L'\u2029', "paragraph separator"},
        {L'\u202F', "narrow no-break space"},
        {L'\u205F', "medium mathematical space"},
        {L'\u3000', "ideographic space"},
    };
    for (const auto& blank : blanks) {
        SCOPED_TRACE(blank.name);
        const std::wstring b(1, blank.code);
        for (const wchar_t* storageType : {L"Integer", L"Double"}) {
            SCOPED_TRACE(storageType);
            EXPECT_TRUE(ValuesMatch(storageType, b + L"7", L"7"));
            EXPECT_TRUE(ValuesMatch(storageType, L"7" + b, L"7"));
            EXPECT_TRUE(ValuesMatch(storageType, b + b + L"-7" + b, L"-7"));
            EXPECT_TRUE(ValuesMatch(storageType, b + L"\u22127" + b, L"-7"));
            EXPECT_FALSE(ValuesMatch(storageType, b + L"7", L"-7"));
            // A blank inside the number, or between the sign and the digits, is no blank around it.
            EXPECT_FALSE(ValuesMatch(storageType, L"7" + b + L"7", L"77"));
            EXPECT_FALSE(ValuesMatch(storageType, L"-" + b + L"7", L"-7"));
            EXPECT_FALSE(ValuesMatch(storageType, L"\u2212" + b + L"7", L"-7"));
        }
        // An angle is trimmed by the same rule before it is read.
        EXPECT_EQ(Bound(Definition(kName, L"Number", L"Angle"), b + L"\u22121.5707963267948966" + b).GetDisplayValue(),
                  L"-90");
    }

    const ValuePair cases[] = {
        // Ordinary forms.
        {L"Integer", L"42", L"+42", true},
        {L"Integer", L"-42", L"-0042", true},
        {L"Integer", L"0", L"-0", true},
        {L"Integer", L"0", L"+0", true},
        {L"Integer", L"42", L"-42", false},
        // U+2212 is a minus sign, once and before the digits only.
        {L"Integer", L"\u221242", L"-42", true},
        {L"Integer", L"\u221242", L"42", false},
        {L"Integer", L"\u2212\u221242", L"42", false},
        {L"Integer", L"-\u221242", L"42", false},
        {L"Integer", L"+\u221242", L"-42", false},
        {L"Integer", L"42\u2212", L"42", false},
        {L"Integer", L"4\u22122", L"-42", false},
        {L"Double", L"1e\u22123", L"0.001", true},
        // Look-alikes that are not blanks, minus signs or digits: the texts are compared.
        {L"Integer", L"\u200B42", L"42", false}, // zero width space
        {L"Integer", L"42\u200B", L"42", false},
        {L"Double", L"\u200B4.2", L"4.2", false},
        {L"Integer", L"\u180E42", L"42", false}, // Mongolian vowel separator, a blank in old Unicode
        {L"Integer", L"42\uFEFF", L"42", false}, // zero width no-break space
        {L"Integer", L"4\uFEFF2", L"42", false},
        {L"Integer", L"\uFEFF\uFEFF42", L"42", false},
        {L"Integer", L"\uFE6342", L"-42", false},    // small hyphen-minus
        {L"Integer", L"\uFF0D42", L"-42", false},    // fullwidth hyphen-minus
        {L"Integer", L"\u201342", L"-42", false},    // en dash
        {L"Integer", L"\uFF14\uFF12", L"42", false}, // fullwidth digits
        {L"Integer", L"\u0664\u0662", L"42", false}, // Arabic-Indic digits
        {L"Integer", L"42.0", L"42", false},
        {L"Integer", L"4e1", L"40", false},
        {L"Integer", L"1,000", L"1000", false},
        {L"Integer", L"0x2A", L"42", false},
        // Leading, U+FEFF is a byte order mark to the conversion from std::wstring, which drops it.
        {L"Integer", L"\uFEFF42", L"42", true},
        {L"Double", L"\uFEFF4.2", L"4.2", true},
        // A NUL ends nothing: the whole text must be a number.
        {L"Integer", std::wstring(L"42\0", 3), L"42", false},
        {L"Integer",
         std::wstring(L"4\0"
                      L"2",
                      3),
         L"4", false},
        {L"Integer",
         std::wstring(L"\0"
                      L"42",
                      3),
         L"42", false},
        {L"Double", std::wstring(L"4.2\0", 4), L"4.2", false},
        // The int range, at both ends and one past them; outside it the texts are compared.
        {L"Integer", L"2147483647", L"+2147483647", true},
        {L"Integer", L"2147483647", L"\u30002147483647\u00A0", true},
        {L"Integer", L"2147483648", L"+2147483648", false},
        {L"Integer", L"2147483648", L"-2147483648", false},
        {L"Integer", L"-2147483648", L"-02147483648", true},
        {L"Integer", L"-2147483648", L"\u22122147483648", true},
        {L"Integer", L"-2147483649", L"-02147483649", false},
        {L"Integer", L"-2147483649", L"\u22122147483649", false},
        {L"Integer", L"4294967338", L"42", false}, // 2^32 + 42 does not wrap around
    };
    ExpectMatches(cases);

    EXPECT_EQ(Bound(Definition(kName, L"Number", L"Angle"), L"\u200B0.5").GetDisplayValue(), L"\u200B0.5");
    EXPECT_EQ(Bound(Definition(kName, L"Logic"), L"\u3000TRUE\u00A0").GetDisplayValue(), L"是");
    EXPECT_EQ(Bound(Definition(kName, L"Logic"), L"\u200BTRUE").GetDisplayValue(), L"\u200BTRUE");
}

// The awkward forms a number text takes, read as Qt 5's QString::toInt in base 10 and toDouble read
// them: a text that is no number there is compared as text, so each pair below differs in text.
TEST(ParameterNumberTextTest, AwkwardFormsAreReadAsQtReadsThem)
{
    const std::wstring nul(1, L'\0');
    const std::wstring mathematicalBoldOne = kestrel_test::Units(0x1D7CF); // a digit past U+FFFF
    const ValuePair cases[] = {
        // Exponents, and decimal points at either end: numbers to Double only.
        {L"Double", L"1E3", L"1000", true},
        {L"Double", L"1e+3", L"1000", true},
        {L"Double", L"1e-3", L"0.001", true},
        {L"Double", L"1.5e3", L"1500", true},
        {L"Double", L"12e-1", L"1.2", true},
        {L"Double", L".5", L"0.5", true},
        {L"Double", L"-.5", L"-0.5", true},
        {L"Double", L"5.", L"5", true},
        {L"Double", L"1e", L"1", false},
        {L"Double", L"e3", L"1000", false},
        {L"Integer", L"1e3", L"1000", false},
        {L"Integer", L"5.", L"5", false},
        // One decimal point at most; many digits round as one correctly rounded conversion does.
        {L"Double", L"1.2.3", L"1.2", false},
        {L"Double", L"1..5", L"1.5", false},
        {L"Double", L"0.1000000000000000055511151231257827", L"0.1", true},
        // Signs: one, directly before the digits.
        {L"Integer", L"+-1", L"-1", false},
        {L"Integer", L"++1", L"1", false},
        {L"Integer", L"+ 1", L"1", false},
        {L"Double", L"+-1", L"-1", false},
        {L"Double", L"- 1", L"-1", false},
        {L"Double", L"-", L"+", false},
        {L"Integer", L"-", L"+", false},
        // Not-a-number and infinity, as words of any case; a sign only on infinity.
        {L"Double", L"inf", L"INF", true},
        {L"Double", L"Inf", L"+inf", true},
        {L"Double", L"-inf", L"-INF", true},
        {L"Double", L"-inf", L"inf", false},
        {L"Double", L"infinity", L"inf", false},
        {L"Double", L"-nan", L"nan", false},
        {L"Double", L"NAN", L"NaN", false},
        {L"Integer", L"inf", L"INF", false},
        // Out of the double range is no number; a subnormal one is.
        {L"Double", L"1e309", L"inf", false},
        {L"Double", L"1e309", L"2e309", false},
        {L"Double", L"-1e309", L"-inf", false},
        {L"Double", L"1e-400", L"0", false},
        {L"Double", L"1e-320", L"0", true},
        {L"Double", L"4.9e-324", L"0", true},
        {L"Integer", L"99999999999999999999", L"099999999999999999999", false},
        {L"Double", L"99999999999999999999", L"1e20", true},
        // Group separators are refused, whatever their kind.
        {L"Integer", L"1,000", L"1000", false},
        {L"Double", L"1,000", L"1000", false},
        {L"Double", L"1,000.5", L"1000.5", false},
        {L"Double", L"1.000,5", L"1000.5", false},
        {L"Integer", L"1'000", L"1000", false},
        {L"Integer", L"1_000", L"1000", false},
        {L"Integer", L"1\u00A0000", L"1000", false},
        {L"Double", L"1\u066C000", L"1000", false}, // Arabic thousands separator
        // Digits and decimal points of other scripts are no digits.
        {L"Integer", L"\u0661", L"1", false},    // Arabic-Indic
        {L"Integer", L"\u0967", L"1", false},    // Devanagari
        {L"Double", L"\uFF11", L"1", false},     // fullwidth
        {L"Double", L"1\u066B5", L"1.5", false}, // Arabic decimal separator
        {L"Integer", mathematicalBoldOne, L"1", false},
        {L"Double", mathematicalBoldOne + L".5", L"1.5", false},
        // Characters past U+FFFF whose low 16 bits are a digit, a sign, a point, a blank or an
        // exponent: none of them is one.
        {L"Integer", L"\U00010031", L"1", false},
        {L"Double", L"\U00010031", L"1", false},
        {L"Integer", L"4\U00010032", L"42", false},
        {L"Double", L"4\U00010032", L"42", false},
        {L"Integer", L"\U0001002D1", L"-1", false},
        {L"Double", L"\U0001002D1", L"-1", false},
        {L"Integer", L"\U0001002B1", L"1", false},
        {L"Double", L"\U0001002B1", L"1", false},
        {L"Integer", L"\U000122121", L"-1", false}, // low bits U+2212, the minus sign
        {L"Double", L"\U000122121", L"-1", false},
        {L"Double", L"1\U0001002E5", L"1.5", false},
        {L"Double", L"\U0001002E5", L"0.5", false},
        {L"Integer", L"\U000100201", L"1", false},
        {L"Double", L"1\U00010020", L"1", false},
        {L"Integer", L"\U000130001", L"1", false}, // low bits U+3000, the ideographic space
        {L"Double", L"1\U000100A0", L"1", false},  // low bits U+00A0, the no-break space
        {L"Double", L"1\U000100653", L"1000", false},
        {L"Double", L"1\U000100453", L"1000", false},
        // A NUL anywhere, the end included, makes the text no number.
        {L"Integer", L"1" + nul + L"2", L"1", false},
        {L"Integer", L"1" + nul + L"2", L"12", false},
        {L"Double", L"1.5" + nul, L"1.5", false},
        {L"Double", nul + L"1.5", L"1.5", false},
        // Units that are no characters on their own: a lone surrogate, a reversed byte order mark.
        {L"Integer", std::wstring(1, static_cast<wchar_t>(0xD800)) + L"1", L"1", false},
        {L"Double", L"1" + std::wstring(1, static_cast<wchar_t>(0xDFFF)), L"1", false},
        {L"Integer", L"\uFFFE1", L"1", false},
        {L"Double", L"\uFFFE1", L"1", false},
        // A leading U+FEFF is dropped before the blanks are skipped, so a blank may follow it.
        {L"Integer", L"\uFEFF\u00A01", L"1", true},
        {L"Double", L"\uFEFF\u30001.5", L"1.5", true},
        {L"Integer", L"\uFEFF\u22121", L"-1", true},
        {L"Integer", L"\u00A0\uFEFF1", L"1", false},
        {L"Double", L"\u00A0\uFEFF1", L"1", false},
    };
    ExpectMatches(cases);
}

// Short texts and long ones are read alike: padding with zeros or blanks keeps the number, at
// every length up to well past what any short-text buffer holds.
TEST(ParameterNumberTextTest, LongTextsReadAsShortOnes)
{
    for (std::size_t padding = 0; padding <= 300; ++padding) {
        SCOPED_TRACE(testing::Message() << padding << " units of padding");
        const std::wstring zeros(padding, L'0');
        const std::wstring blanks(padding, L'\u3000');
        for (const wchar_t* storageType : {L"Integer", L"Double"}) {
            SCOPED_TRACE(storageType);
            EXPECT_TRUE(ValuesMatch(storageType, zeros + L"42", L"+42"));
            EXPECT_FALSE(ValuesMatch(storageType, zeros + L"42", L"43"));
            EXPECT_TRUE(ValuesMatch(storageType, L"\u2212" + zeros + L"42", L"-42"));
            EXPECT_TRUE(ValuesMatch(storageType, blanks + L"-42" + blanks, L"-42"));
            EXPECT_FALSE(ValuesMatch(storageType, blanks + L"42" + std::wstring(1, L'\0'), L"42"));
            EXPECT_FALSE(ValuesMatch(storageType, zeros + L"4,2", L"42"));
            EXPECT_FALSE(ValuesMatch(storageType, L"\u0664" + zeros, L"4" + zeros));
        }
        // 10^-(padding + 1) is within the tolerance from 10^-6 on.
        EXPECT_EQ(ValuesMatch(L"Double", L"0." + zeros + L"1", L"0"), padding >= 5);
        EXPECT_FALSE(ValuesMatch(L"Integer", L"0." + zeros + L"1", L"0"));
    }
}

} // namespace

namespace kestrel_test {

using Parameters = testing::Types<IParameter>;
INSTANTIATE_TYPED_TEST_SUITE_P(Parameter, ValueRecordTest, Parameters);

} // namespace kestrel_test
