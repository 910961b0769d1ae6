/*
 * Builds small records, asks GetPlaces for their places and checks path, text and order of the
 * entries. The first test also pins the three envelope entries that head the list; RecordPlaces
 * later cuts them off so that a record's own entries can be counted. Lines turns a list into text
 * for comparison and for failure messages, and checks the kind of each entry on the way. The last
 * test holds the references against those GetDifferences writes, so the two outputs must change
 * together.
 */
#include <KestrelCore/KestrelCore.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using kestrel::Difference;
using kestrel::GetPlaces;

// The places rendered, one "PLACE added VALUE" line each, which shows a whole list at a glance.
std::wstring Lines(const std::vector<Difference>& places)
{
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    for (const Difference& place : places)
        EXPECT_EQ(place.What, Difference::Added) << place.Place;
    return kestrel::RenderDifferences(places);
}

// The places past the envelope, which every test here takes as given.
std::vector<Difference> RecordPlaces(const std::vector<Difference>& places)
{
    // The list must hold at least the format, version and type entries, or begin() + 3 runs past
    // its end.
    return std::vector<Difference>(places.begin() + 3, places.end());
}

TEST(Places, EnvelopeThenLeavesEmptyContainersAndNumbersAsTheStoredFormWritesThem)
{
    kestrel::IPerformanceCurve curve;
    curve.Points.push_back({std::numeric_limits<double>::quiet_NaN(), -0.0});
    curve.Points.push_back({-HUGE_VAL, 0.1});
    const std::vector<Difference> places = GetPlaces(curve);
    // Stops the test before begin() + 3 is formed on a shorter list.
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ(Lines({places.begin(), places.begin() + 3}),
              L"/format added \"KestrelCore\"\n/version added \"1\"\n/type added \"IPerformanceCurve\"\n");
    const std::wstring lines = Lines(places);
    // One literal of four lines, so the find also proves that X comes before Y and point 0 before
    // point 1 with nothing between.
    EXPECT_NE(lines.find(L"/record/Points/0/X added \"NaN\"\n/record/Points/0/Y added \"-0\"\n"
                         L"/record/Points/1/X added \"-Infinity\"\n/record/Points/1/Y added \"0.1\"\n"),
              std::wstring::npos)
        << lines;

    kestrel::IPerformanceCurve empty;
    const std::wstring emptyLines = Lines(GetPlaces(empty));
    EXPECT_NE(emptyLines.find(L"/record/Points added \"[]\"\n"), std::wstring::npos) << emptyLines;
    // With the slash at its end the text matches elements of the list, not the list's own "[]"
    // line.
    EXPECT_EQ(emptyLines.find(L"/record/Points/"), std::wstring::npos) << emptyLines;
}

TEST(Places, KeysEscapedInCodePointOrderAndTextsUnitForUnit)
{
    kestrel::IParameterDefinition definition;
    definition.EnumValues[L"z"] = std::wstring(1, static_cast<wchar_t>(0xD800)); // a lone high surrogate
    // The key holds both characters a JSON Pointer escapes, so a/b~c is expected as a~1b~0c, while
    // quotes and line feed stay raw in After.
    definition.EnumValues[L"a/b~c"] = L"\"x\"\n";
    definition.EnumValues[std::wstring(1, static_cast<wchar_t>(0xDC00))] = L"";
    definition.EnumValues[L"\xE000"] = L"e";
    std::vector<Difference> enumValues;
    // rfind from position 0 can match at the start alone, which makes it a prefix test.
    for (const Difference& place : GetPlaces(definition))
        if (place.Place.rfind(L"/record/EnumValues", 0) == 0)
            enumValues.push_back(place);
    // A lone low surrogate sorts before U+E000 by code point, whatever the width of wchar_t.
    ASSERT_EQ(enumValues.size(), 4u) << Lines(enumValues);
    EXPECT_EQ(enumValues[0].Place, L"/record/EnumValues/a~1b~0c");
    EXPECT_EQ(enumValues[0].After, L"\"x\"\n");
    EXPECT_EQ(enumValues[1].Place, L"/record/EnumValues/z");
    EXPECT_EQ(enumValues[1].After, std::wstring(1, static_cast<wchar_t>(0xD800)));
    EXPECT_EQ(enumValues[2].Place, L"/record/EnumValues/" + std::wstring(1, static_cast<wchar_t>(0xDC00)));
    EXPECT_EQ(enumValues[2].After, L"");
    EXPECT_EQ(enumValues[3].Place, L"/record/EnumValues/\xE000");

    // A map whose one key is "$ref" is a map like any other; an empty one is "{}".
    kestrel::IParameterDefinition lookalike;
    lookalike.EnumValues[L"$ref"] = L"/record";
    const std::wstring lines = Lines(GetPlaces(lookalike));
    // The leading line feed ties the match to the start of a line.
    EXPECT_NE(lines.find(L"\n/record/EnumValues/$ref added \"/record\"\n"), std::wstring::npos) << lines;
    EXPECT_NE(Lines(GetPlaces(kestrel::IParameterDefinition())).find(L"\n/record/EnumValues added \"{}\"\n"),
              std::wstring::npos);
}

TEST(Places, ASharedObjectInFullWhereFirstMetAndAsItsReferenceAfter)
{
    auto definition = std::make_shared<kestrel::IParameterDefinition>();
    definition->Name = L"Width";
    auto first = std::make_shared<kestrel::IParameter>();
    first->Value = L"1";
    first->ParameterDefinition = definition;
    auto second = std::make_shared<kestrel::IParameter>();
    second->Value = L"2";
    second->ParameterDefinition = definition;
    kestrel::ISpecification specification;
    specification.Parameters[L"p/1"] = first;
    specification.Parameters[L"q"] = second;
    specification.Parameters[L"r"] = first;   // the same parameter again
    specification.Parameters[L"s"] = nullptr; // an empty pointer

    const std::vector<Difference> places = RecordPlaces(GetPlaces(specification));
    // The definition listed on its own is the yardstick for the places it takes up under p/1.
    const std::vector<Difference> ofDefinition = RecordPlaces(GetPlaces(*definition));
    // Text1, Text2; p/1's Value, its definition in full and ValueSpecified; q's Value, a reference
    // and ValueSpecified; r and s.
    ASSERT_EQ(places.size(), 2 + 1 + ofDefinition.size() + 1 + 3 + 2) << Lines(places);
    const std::wstring p = L"/record/Parameters/p~11";
    EXPECT_EQ(places[2].Place, p + L"/Value");
    for (std::size_t i = 0; i < ofDefinition.size(); ++i) {
        // Seven characters are "/record", so /record/Name becomes
        // /record/Parameters/p~11/ParameterDefinition/Name.
        EXPECT_EQ(places[3 + i].Place, p + L"/ParameterDefinition" + ofDefinition[i].Place.substr(7));
        EXPECT_EQ(places[3 + i].After, ofDefinition[i].After);
    }
    const std::wstring tail(Lines({places.end() - 5, places.end()}));
    EXPECT_EQ(tail, L"/record/Parameters/q/Value added \"2\"\n"
                    L"/record/Parameters/q/ParameterDefinition added "
                    L"\"{\\\"$ref\\\":\\\"/record/Parameters/p~11/ParameterDefinition\\\"}\"\n"
                    L"/record/Parameters/q/ValueSpecified added \"false\"\n"
                    L"/record/Parameters/r added \"{\\\"$ref\\\":\\\"/record/Parameters/p~11\\\"}\"\n"
                    L"/record/Parameters/s added \"null\"\n");

    // The references are those the member-by-member differences write for the same values.
    kestrel::ISpecification without = specification;
    // The original keeps its r, which leaves r as the one difference between the two.
    without.Parameters.erase(L"r");
    const std::vector<Difference> added =
        GetDifferences(without, specification, kestrel::DifferenceView::MemberByMember);
    ASSERT_EQ(added.size(), 1u);
    // The entry for s is last, so the one for r is second to last.
    EXPECT_EQ(added[0].Place, places[places.size() - 2].Place);
    EXPECT_EQ(added[0].After, places[places.size() - 2].After);
}

} // namespace
