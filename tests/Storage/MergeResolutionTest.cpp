/*
 * Tests the three-way merge when the caller settles conflicts place by place, by naming a side or
 * by giving a value as text. Each test builds a base and two edited copies, then runs the plain
 * merge to get the conflicts it reports. The resolutions go into the overload that returns
 * success, fills a conflict list and falls back to one choice where no resolution is given.
 * Records are judged by single members or by their stored form, and a refusal must leave the
 * output record alone.
 */
#include <KestrelCore/KestrelCore.h>

#include "Support/StoredRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kestrel::Conflict;
using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IPerformanceCurve;
using kestrel::IXYPoint;
using kestrel::MergeChoice;
using kestrel::PatchError;
using kestrel::Resolution;
using kestrel_test::StoredForm;

std::shared_ptr<ILegend> Legend(const wchar_t* text)
{
    auto legend = std::make_shared<ILegend>();
    legend->Text1 = text;
    return legend;
}

// Three edits of a component that conflict at its Text1, at its Text2 and at a legend one side
// removed and the other changed.
struct Triple {
    IEditingProjectComponent base, ours, theirs;
};

// Legend 1 is the same in all three records, so it shows whether a merge disturbs an entry neither
// side touched.
Triple Conflicting()
{
    Triple t;
    t.base.Text1 = L"base";
    t.base.Text2 = L"base 2";
    t.base.Legends[1] = Legend(L"kept");
    t.base.Legends[2] = Legend(L"legend");
    t.ours = t.base;
    t.theirs = t.base;
    t.ours.Text1 = L"ours";
    t.theirs.Text1 = L"theirs";
    t.ours.Text2 = L"ours 2";
    t.theirs.Text2 = L"theirs 2";
    t.ours.Legends.erase(2);
    // A new legend replaces the entry instead of a write through the pointer, which would also
    // reach base and ours if the copies share their legends.
    t.theirs.Legends[2] = Legend(L"changed");
    t.ours.Text3 = L"ours only"; // no conflict: taken whatever the resolutions say
    return t;
}

// Leaves HasValue as constructed, which is what marks the resolution as a choice of side; Valued
// is its counterpart.
Resolution Side(const wchar_t* place, MergeChoice choice)
{
    Resolution r;
    r.Place = place;
    r.Choice = choice;
    return r;
}

// HasValue is set apart from the text because an empty text is itself a value: one case below sets
// Text1 to nothing this way.
Resolution Valued(const wchar_t* place, const wchar_t* value)
{
    Resolution r;
    r.Place = place;
    r.HasValue = true;
    r.Value = value;
    return r;
}

// Flattens the list to one line per conflict, so one comparison covers number, order, places, both
// sides' texts and reasons.
std::wstring Places(const std::vector<Conflict>& conflicts)
{
    std::wstring out;
    for (const Conflict& c : conflicts)
        out += c.Place + L' ' + c.Ours + L' ' + c.Theirs + L' ' + c.Reason + L'\n';
    return out;
}

TEST(MergeResolutions, EachConflictTakesItsResolutionAndTheRestTheChoice)
{
    const Triple t = Conflicting();
    IEditingProjectComponent plain;
    // The plain merge gives the conflict list that every resolved merge below has to report again.
    const std::vector<Conflict> expected = kestrel::Merge(t.base, t.ours, t.theirs, plain, MergeChoice::Base);
    ASSERT_EQ(expected.size(), 3u) << Places(expected);

    // In the second case only Text1 has a resolution, so it becomes "theirs"; Text2 and the legend
    // fall back to Ours, giving "ours 2" and a removed legend.
    const struct {
        const char* what;
        std::vector<Resolution> resolutions;
        MergeChoice choice;
        const wchar_t *text1, *text2, *legend; // the legend's Text1, empty when it is removed
    } cases[] = {
        {"none: all the choice", {}, MergeChoice::Base, L"base", L"base 2", L"legend"},
        {"theirs at one, the choice at the others",
         {Side(L"/record/Text1", MergeChoice::Theirs)},
         MergeChoice::Ours,
         L"theirs",
         L"ours 2",
         L""},
        {"every side once",
         {Side(L"/record/Text1", MergeChoice::Base), Side(L"/record/Text2", MergeChoice::Ours),
          Side(L"/record/Legends/2", MergeChoice::Theirs)},
         MergeChoice::Theirs,
         L"base",
         L"ours 2",
         L"changed"},
        {"values",
         {Valued(L"/record/Text2", L"typed"), Valued(L"/record/Text1", L"")},
         MergeChoice::Theirs,
         L"",
         L"typed",
         L"changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IEditingProjectComponent merged;
        std::vector<Conflict> conflicts;
        PatchError error;
        ASSERT_TRUE(kestrel::Merge(t.base, t.ours, t.theirs, merged, c.resolutions, conflicts, c.choice, &error))
            << std::string(error.Message.begin(), error.Message.end());
        // Resolving a conflict does not take it off the list: the caller still sees all three.
        EXPECT_EQ(Places(conflicts), Places(expected));
        EXPECT_EQ(merged.Text1, c.text1);
        EXPECT_EQ(merged.Text2, c.text2);
        EXPECT_EQ(merged.Text3, L"ours only");
        const auto legend = merged.Legends.find(2);
        // A missing entry reads as an empty text, so that removal and a legend's text fit in one
        // column of the table.
        EXPECT_EQ(legend == merged.Legends.end() ? L"" : legend->second->Text1, c.legend);
        ASSERT_EQ(merged.Legends.count(1), 1u);
        EXPECT_EQ(merged.Legends.at(1)->Text1, L"kept");
    }
}

TEST(MergeResolutions, AValueForAMapEntryIsReadAsTheEntryOnEitherSide)
{
    const Triple t = Conflicting();
    // The legend's whole value, as the conflict writes it, given back with a change.
    IEditingProjectComponent plain;
    const std::vector<Conflict> found = kestrel::Merge(t.base, t.ours, t.theirs, plain);
    std::wstring entry;
    for (const Conflict& c : found) {
        if (c.Place == L"/record/Legends/2") {
            // Ours erased the legend, so the text to edit can come from theirs alone.
            EXPECT_FALSE(c.InOurs);
            entry = c.Theirs;
        }
    }
    const std::wstring::size_type at = entry.find(L"changed");
    ASSERT_NE(at, std::wstring::npos) << entry;
    // The 7 is the length of "changed". The rest of the written entry stays as it was, so the
    // value still has the shape of a whole legend.
    entry.replace(at, 7, L"typed");
    // The given value has to win over either fallback. Under Ours the entry would otherwise be
    // gone, and under Theirs it would read "changed".
    for (const MergeChoice choice : {MergeChoice::Ours, MergeChoice::Theirs}) {
        IEditingProjectComponent merged;
        std::vector<Conflict> conflicts;
        ASSERT_TRUE(kestrel::Merge(t.base, t.ours, t.theirs, merged, {Valued(L"/record/Legends/2", entry.c_str())},
                                   conflicts, choice));
        ASSERT_EQ(merged.Legends.count(2), 1u);
        EXPECT_EQ(merged.Legends.at(2)->Text1, L"typed");
    }
}

TEST(MergeResolutions, AValueGivesTheStoredFormOfTheSideThatHoldsIt)
{
    // A curve's point that both sides moved: its value, given as theirs writes it, gives the
    // document that taking theirs gives.
    IPerformanceCurve base;
    // Only the second point's Y differs, 2 in the base, 3 in ours and 2.5 in theirs, which makes
    // exactly one conflict.
    base.Points = {IXYPoint{0, 1}, IXYPoint{1, 2}};
    IPerformanceCurve ours = base;
    IPerformanceCurve theirs = base;
    ours.Points[1].Y = 3;
    theirs.Points[1].Y = 2.5;
    IPerformanceCurve plain;
    const std::vector<Conflict> found = kestrel::Merge(base, ours, theirs, plain);
    ASSERT_EQ(found.size(), 1u);
    IPerformanceCurve byChoice;
    std::vector<Conflict> conflicts;
    ASSERT_TRUE(
        kestrel::Merge(base, ours, theirs, byChoice, {Side(found[0].Place.c_str(), MergeChoice::Theirs)}, conflicts));
    IPerformanceCurve byValue;
    ASSERT_TRUE(kestrel::Merge(base, ours, theirs, byValue, {Valued(found[0].Place.c_str(), found[0].Theirs.c_str())},
                               conflicts));
    EXPECT_EQ(StoredForm(byValue), StoredForm(byChoice));
    // Holds because theirs differs from the base nowhere else, so settling that one conflict its
    // way gives all of theirs.
    EXPECT_EQ(StoredForm(byValue), StoredForm(theirs));
}

TEST(MergeResolutions, RefusalsNameThePlaceAndLeaveMergedAsItWas)
{
    IPerformanceCurve base;
    base.Value1 = 1;
    base.Points = {IXYPoint{0, 1}};
    IPerformanceCurve ours = base;
    IPerformanceCurve theirs = base;
    ours.Value1 = 2;
    theirs.Value1 = 3;
    ours.Points[0].X = 5;
    theirs.Points[0].X = 6;
    IPerformanceCurve plain;
    // Two conflicts: Value1 goes from 1 to 2 or 3, and the point's X from 0 to 5 or 6.
    const std::vector<Conflict> expected = kestrel::Merge(base, ours, theirs, plain);
    ASSERT_EQ(expected.size(), 2u);
    // The point's conflict, wherever the merge places it within the points.
    const Conflict& point = expected[0].Place == L"/record/Value1" ? expected[1] : expected[0];
    // rfind from position 0 is a test for a prefix.
    ASSERT_EQ(point.Place.rfind(L"/record/Points", 0), 0u) << Places(expected);
    // Points into `expected`, which has to outlive the table below.
    const wchar_t* points = point.Place.c_str();

    // In the "one place twice" case a side and a value clash as well: two resolutions for one
    // place are refused whatever their kinds.
    const struct {
        const char* what;
        std::vector<Resolution> resolutions;
        const wchar_t* place;
        const wchar_t* message; // a part of the message; any, for a value's (the reader's own)
    } cases[] = {
        {"no conflict there", {Side(L"/record/Value2", MergeChoice::Theirs)}, L"/record/Value2", L"no conflict"},
        {"a place of the points that holds no conflict",
         {Side(L"/record/Points/1", MergeChoice::Theirs)},
         L"/record/Points/1",
         L"no conflict"},
        {"one place twice",
         {Side(L"/record/Value1", MergeChoice::Theirs), Valued(L"/record/Value1", L"4")},
         L"/record/Value1",
         L"two resolutions"},
        {"not a number", {Valued(L"/record/Value1", L"four")}, L"/record/Value1", L""},
        {"a number and more", {Valued(L"/record/Value1", L"4 5")}, L"/record/Value1", L""},
        {"a list cut short", {Valued(points, L"[{\"X\":1,\"Y\":2}")}, points, L""},
        {"a point whose Y is a text", {Valued(points, L"[{\"X\":1,\"Y\":\"high\"}]")}, points, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IPerformanceCurve merged;
        // A value none of the inputs was given, so that any write to `merged` by a refused merge
        // would show in its stored form.
        merged.Value2 = 42;
        const std::string before = StoredForm(merged);
        std::vector<Conflict> conflicts;
        PatchError error;
        EXPECT_FALSE(kestrel::Merge(base, ours, theirs, merged, c.resolutions, conflicts, MergeChoice::Theirs, &error));
        EXPECT_EQ(StoredForm(merged), before);
        EXPECT_EQ(error.Place, c.place);
        EXPECT_FALSE(error.Message.empty());
        // An empty expected message is found at position 0 of any text, so those cases check only
        // that some message is there.
        EXPECT_NE(error.Message.find(c.message), std::wstring::npos)
            << std::string(error.Message.begin(), error.Message.end());
        // The conflicts are reported in full even when the resolutions are refused.
        EXPECT_EQ(Places(conflicts), Places(expected));
        // Without `error`, the same refusal.
        EXPECT_FALSE(kestrel::Merge(base, ours, theirs, merged, c.resolutions, conflicts));
    }
    // Good values beside the refused ones: a number as the stored form writes one, the point's
    // value as ours writes it with its X moved.
    std::wstring moved = point.Ours;
    // Ours holds X 5 and Y 1, so the first 5 in the text is the digit of X. Changing it to 7 moves
    // X and leaves Y at 1.
    const std::wstring::size_type five = moved.find(L'5');
    ASSERT_NE(five, std::wstring::npos) << moved;
    moved[five] = L'7';
    IPerformanceCurve merged;
    std::vector<Conflict> conflicts;
    ASSERT_TRUE(kestrel::Merge(base, ours, theirs, merged,
                               {Valued(L"/record/Value1", L"4.5"), Valued(points, moved.c_str())}, conflicts));
    EXPECT_EQ(merged.Value1, 4.5);
    ASSERT_EQ(merged.Points.size(), 1u);
    EXPECT_EQ(merged.Points[0].X, 7);
    EXPECT_EQ(merged.Points[0].Y, 1);
}

} // namespace
