/*
 * Checks a parameter definition from four sides: the static table of value types, the rules that
 * turn flags and type texts into yes/no answers, equality, and copying. The rule tests are tables
 * of cases, each building a default object and setting only what its row names. The equality and
 * copy tests start from one filled object, Sample. Since operator== passes over Flag5, UnitType
 * and StorageType, the copy tests check those members one by one besides comparing whole objects.
 */
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "ParameterTraits.h"
#include "Support/ChangeCases.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using kestrel::IParameterDefinition;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

// In a fresh process, so the table is still empty whatever ran before.
TEST(ValueTypeTableTest, IsValidValueTypeFillsTheTableOnFirstUse)
{
    // This is the only call in that process, so no GetAvailableValueTypes has filled the table for
    // it; a check that merely searched would find no row and return false. Logic is the last of
    // the four rows, so a fill cut short shows as well.
    kestrel_test::ExpectPassesInFreshProcess([] { EXPECT_TRUE(IParameterDefinition::IsValidValueType(L"Logic")); });
}

TEST(ValueTypeTableTest, HoldsTheFourRowsInOrderOnEveryCall)
{
    // Vectors compare position by position, so the order of the rows counts as much as their
    // texts.
    const Rows expected = {{L"String", L"文本"}, {L"Int", L"整数"}, {L"Number", L"数值"}, {L"Logic", L"是/否"}};
    auto first = IParameterDefinition::GetAvailableValueTypes();
    EXPECT_EQ(first, expected);
    first.clear(); // a copy: the table itself stays whole
    // A fill that appended its rows again on each call would give eight rows here instead of four.
    EXPECT_EQ(IParameterDefinition::GetAvailableValueTypes(), expected);
}

// Only the first column of the table counts, with neither trimming nor case folding: "Int " and
// "INT" fail, and so do the display texts. "Numbers" would pass a check that compared just the
// first six characters.
TEST(ValueTypeTableTest, IsValidValueTypeMatchesCodesExactly)
{
    const struct {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"String", true}, {L"Int", true},   {L"Number", true},   {L"Logic", true}, {L"string", false},
        {L"INT", false},   {L" Int", false}, {L"Int ", false},    {L"Enum", false}, {L"文本", false},
        {L"是/否", false}, {L"", false},     {L"Numbers", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(IParameterDefinition::IsValidValueType(c.text), c.valid);
    }
}

// Rows fill this by position, and there is no f4 or f9, so the fourth digit is Flag5. For example
// {1, 0, 0, 1, 1, 0, 0} sets Flag1, Flag5 and Flag6.
struct FlagSet {
    bool f1, f2, f3, f5, f6, f7, f8;
};

IParameterDefinition WithFlags(const FlagSet& f)
{
    IParameterDefinition d;
    d.Flag1 = f.f1;
    d.Flag2 = f.f2;
    d.Flag3 = f.f3;
    d.Flag5 = f.f5;
    d.Flag6 = f.f6;
    d.Flag7 = f.f7;
    d.Flag8 = f.f8;
    return d;
}

// The rows fit this rule: Flag3 or Flag7 forbids deletion outright; otherwise Flag2 forbids it
// when Flag6 is set, and Flag1 or Flag5 when it is not. Editing needs a deletable definition with
// both Flag6 and Flag8 clear. So Flag1 with Flag5 gives false, false; adding Flag6 gives true,
// false; adding Flag2 as well gives false, false.
TEST(ParameterDefinitionEditabilityTest, FollowsTheFlagFormulas)
{
    const struct {
        const char* name;
        FlagSet flags; // f1 f2 f3 f5 f6 f7 f8
        bool deletable;
        bool editable; // name and instance setting
    } cases[] = {
        {"none", {0, 0, 0, 0, 0, 0, 0}, true, true},
        {"Flag1", {1, 0, 0, 0, 0, 0, 0}, false, false},
        {"Flag2 alone", {0, 1, 0, 0, 0, 0, 0}, true, true},
        {"Flag3", {0, 0, 1, 0, 0, 0, 0}, false, false},
        {"Flag5", {0, 0, 0, 1, 0, 0, 0}, false, false},
        {"Flag6", {0, 0, 0, 0, 1, 0, 0}, true, false},
        {"Flag7", {0, 0, 0, 0, 0, 1, 0}, false, false},
        {"Flag8", {0, 0, 0, 0, 0, 0, 1}, true, false},
        {"Flag6 lifts Flag1 and Flag5", {1, 0, 0, 1, 1, 0, 0}, true, false},
        {"Flag6 with Flag2", {0, 1, 0, 0, 1, 0, 0}, false, false},
        {"Flag6 with Flag2, Flag1, Flag5", {1, 1, 0, 1, 1, 0, 0}, false, false},
        {"Flag6 with Flag3", {0, 0, 1, 0, 1, 0, 0}, false, false},
        {"Flag6 with Flag7", {0, 0, 0, 0, 1, 1, 0}, false, false},
        {"Flag2 with Flag1, no Flag6", {1, 1, 0, 0, 0, 0, 0}, false, false},
        {"Flag8 with Flag2", {0, 1, 0, 0, 0, 0, 1}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IParameterDefinition d = WithFlags(c.flags);
        EXPECT_EQ(d.IsDeleteable(), c.deletable);
        EXPECT_EQ(d.IsNameEditable(), c.editable);
        EXPECT_EQ(d.IsIsInstanceEditable(), c.editable);
        EXPECT_FALSE(d.IsUnitEditable());
    }
}

TEST(ParameterDefinitionEditabilityTest, FlagsOutsideTheFormulasAndTextsPlayNoPart)
{
    IParameterDefinition d;
    d.Flag4 = d.Flag9 = true;
    d.Name = L"Locked";
    d.ValueType = L"Enum";
    // This storage type makes IsVisible false, yet the answers below stay those of a default
    // object: being hidden does not lock a definition.
    d.StorageType = L"ElementId";
    EXPECT_TRUE(d.IsDeleteable());
    EXPECT_TRUE(d.IsNameEditable());
    EXPECT_TRUE(d.IsIsInstanceEditable());
    EXPECT_FALSE(d.IsUnitEditable());
}

// Each word hides only in its own member: "ElementId" as a unit type or "NoDisplay" as a storage
// type leaves the definition visible. The whole text must match, so a leading blank or a trailing
// "s" is enough to miss.
TEST(ParameterDefinitionVisibilityTest, HidesElementIdStorageAndNoDisplayUnitsIgnoringCase)
{
    const struct {
        const wchar_t* storageType;
        const wchar_t* unitType;
        bool visible;
    } cases[] = {
        {L"", L"", true},
        {L"ElementId", L"", false},
        {L"elementid", L"", false},
        {L"ELEMENTID", L"", false},
        {L"", L"NoDisplay", false},
        {L"", L"nodisplay", false},
        {L"", L"ElementId", true},
        {L"NoDisplay", L"", true},
        {L" ElementId", L"", true},
        {L"ElementIds", L"Angle", true},
        {L"Double", L"Angle", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "storage '" << c.storageType << "', unit '" << c.unitType << "'");
        IParameterDefinition d;
        d.StorageType = c.storageType;
        d.UnitType = c.unitType;
        EXPECT_EQ(d.IsVisible(), c.visible);
    }
}

TEST(ParameterDefinitionTest, DefaultsAreEmptyAndPermissive)
{
    IParameterDefinition d;
    EXPECT_TRUE(d.Text1.empty() && d.Text2.empty() && d.Text3.empty() && d.Text4.empty());
    EXPECT_TRUE(d.Name.empty() && d.UnitType.empty() && d.StorageType.empty());
    EXPECT_TRUE(d.Text5.empty() && d.Text6.empty() && d.ValueType.empty() && d.EnumValues.empty());
    EXPECT_FALSE(d.Flag1 || d.Flag2 || d.Flag3 || d.Flag4 || d.Flag5 || d.Flag6 || d.Flag7 || d.Flag8 || d.Flag9);
    EXPECT_TRUE(d.IsDeleteable());
    EXPECT_TRUE(d.IsVisible());
    IParameterDefinition other;
    EXPECT_TRUE(d == other);
    EXPECT_FALSE(d != other);
    static_assert(std::has_virtual_destructor<IParameterDefinition>::value, "polymorphic record");
}

// The flags stay false and the texts are non-empty, so setting a flag or clearing a text in the
// equality cases is a real change.
IParameterDefinition Sample()
{
    IParameterDefinition d;
    d.Text1 = L"t1";
    d.Text2 = L"t2";
    d.Text3 = L"t3";
    d.Text4 = L"t4";
    d.Name = L"宽度 Width";
    d.UnitType = L"Length";
    d.StorageType = L"Double";
    d.Text5 = L"t5";
    d.Text6 = L"t6";
    d.ValueType = L"Enum";
    d.EnumValues = {{L"1", L"Red"}, {L"2", L"Green"}};
    return d;
}

// The last member of each case tells whether the changed object still equals the unchanged one. A
// member newly added to the class needs a row here, in whichever group operator== puts it.
TEST(ParameterDefinitionEqualityTest, ComparesAllButFlag5UnitTypeAndStorageType)
{
    const kestrel_test::ChangeCase<IParameterDefinition> cases[] = {
        {"Flag5", [](IParameterDefinition& d) { d.Flag5 = true; }, true},
        {"UnitType", [](IParameterDefinition& d) { d.UnitType = L"Angle"; }, true},
        {"StorageType", [](IParameterDefinition& d) { d.StorageType = L"Integer"; }, true},
        {"Text1", [](IParameterDefinition& d) { d.Text1 = L"T1"; }, false},
        {"Text2", [](IParameterDefinition& d) { d.Text2 += L" "; }, false},
        {"Text3", [](IParameterDefinition& d) { d.Text3.clear(); }, false},
        {"Text4", [](IParameterDefinition& d) { d.Text4 = L"x"; }, false},
        {"Flag1", [](IParameterDefinition& d) { d.Flag1 = true; }, false},
        {"Flag2", [](IParameterDefinition& d) { d.Flag2 = true; }, false},
        {"Flag3", [](IParameterDefinition& d) { d.Flag3 = true; }, false},
        {"Flag4", [](IParameterDefinition& d) { d.Flag4 = true; }, false},
        {"Flag6", [](IParameterDefinition& d) { d.Flag6 = true; }, false},
        {"Name", [](IParameterDefinition& d) { d.Name = L"宽度 width"; }, false},
        {"Text5", [](IParameterDefinition& d) { d.Text5 = L"x"; }, false},
        {"Text6", [](IParameterDefinition& d) { d.Text6 = L"x"; }, false},
        {"ValueType", [](IParameterDefinition& d) { d.ValueType = L"enum"; }, false},
        {"Flag7", [](IParameterDefinition& d) { d.Flag7 = true; }, false},
        {"Flag8", [](IParameterDefinition& d) { d.Flag8 = true; }, false},
        {"Flag9", [](IParameterDefinition& d) { d.Flag9 = true; }, false},
        {"a display text", [](IParameterDefinition& d) { d.EnumValues[L"2"] = L"green"; }, false},
        {"an extra entry", [](IParameterDefinition& d) { d.EnumValues[L"3"] = L"Blue"; }, false},
        {"a missing entry", [](IParameterDefinition& d) { d.EnumValues.erase(L"1"); }, false},
        {"a renamed key",
         [](IParameterDefinition& d) {
             // The number of entries and the display texts stay the same and only the key moves
             // from 2 to 3, so comparing sizes or display texts alone would miss it.
             d.EnumValues.erase(L"2");
             d.EnumValues[L"3"] = L"Green";
         },
         false},
    };
    kestrel_test::ExpectEqualityAfterEachChange(cases, Sample);
}

TEST(ParameterDefinitionEqualityTest, EnumValuesInsertionOrderDoesNotMatter)
{
    IParameterDefinition a;
    a.EnumValues.emplace(L"b", L"B");
    a.EnumValues.emplace(L"a", L"A");
    a.EnumValues.emplace(L"c", L"C");
    IParameterDefinition b;
    b.EnumValues.emplace(L"c", L"C");
    b.EnumValues.emplace(L"a", L"A");
    b.EnumValues.emplace(L"b", L"B");
    EXPECT_TRUE(a == b);
}

TEST(ParameterDefinitionTest, CloneIsAnEqualIndependentObjectWithEveryMember)
{
    IParameterDefinition source = Sample();
    // Losing Flag5 would not make the clone unequal, hence its own check below; Flag4 and Flag9
    // are covered by operator==.
    source.Flag5 = source.Flag4 = source.Flag9 = true;
    const auto clone = source.Clone();
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), &source);
    EXPECT_EQ(clone.use_count(), 1);
    EXPECT_TRUE(*clone == source);
    EXPECT_TRUE(clone->Flag5);
    EXPECT_EQ(clone->UnitType, L"Length");
    EXPECT_EQ(clone->StorageType, L"Double");
    EXPECT_EQ(clone->EnumValues, source.EnumValues);

    // Changing the clone must leave the source as it was, which fails if the two share one set of
    // enumeration entries.
    clone->EnumValues[L"1"] = L"Blue";
    clone->Name = L"Other";
    EXPECT_EQ(source.EnumValues.at(L"1"), L"Red");
    EXPECT_EQ(source.Name, L"宽度 Width");
}

TEST(ParameterDefinitionTest, CopyAndSelfAssignment)
{
    IParameterDefinition source = Sample();
    source.Flag5 = true;
    IParameterDefinition copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_TRUE(copy.Flag5);
    EXPECT_EQ(copy.StorageType, source.StorageType);
    copy.EnumValues.clear();
    EXPECT_EQ(source.EnumValues.size(), 2u);

    // Going through a reference makes this a self-assignment without the warning some compilers
    // give for a plain source = source.
    IParameterDefinition& alias = source;
    source = alias;
    // Equal although source has Flag5 set and a new Sample does not, because Flag5 is not
    // compared.
    EXPECT_TRUE(source == Sample());
    EXPECT_EQ(source.UnitType, L"Length");

    IParameterDefinition moved(std::move(source)); // no move constructor: a copy
    // These checks read the object after std::move and hold only while moving copies; a memberwise
    // move would typically leave Name and EnumValues empty.
    EXPECT_EQ(source.Name, L"宽度 Width");
    EXPECT_EQ(source.EnumValues.size(), 2u);
}

} // namespace

namespace kestrel_test {

using ParameterDefinitions = testing::Types<IParameterDefinition>;
// The macro has to stand in the namespace of the suite it names, and its first argument must
// differ from that of every other instantiation of the suite, such as Parameter for IParameter.
INSTANTIATE_TYPED_TEST_SUITE_P(ParameterDefinition, ValueRecordTest, ParameterDefinitions);

} // namespace kestrel_test
