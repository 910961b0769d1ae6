/*
 * Tests three-way merges of records, patches made of the differences between two records, and JSON
 * Patches between two stored documents. The inputs are sample records, components and curves
 * decoded from seeded random bytes, and small hand-made cases. Merge triples from the first two
 * sources go through ExpectMergeRules, which checks the algebra of merging and hands on to
 * ExpectMergeHolds for the conflicts themselves. Records are compared by their stored form, while
 * sharing between objects is checked by address. The JSON Patch tests share one counter that
 * numbers the files they can write.
 */
#include <KestrelCore/KestrelCore.h>

#include "Categories/CategoryTraits.h"
#include "Components/ComponentTraits.h"
#include "PerformanceCurves/CurvePrimitiveTraits.h"
#include "PerformanceCurves/PerformanceCurveTraits.h"
#include "Projects/ProjectTraits.h"
#include "Support/Merges.h"
#include "Support/ReachableObjects.h"
#include "Support/RecordEdits.h"
#include "Support/StoredRecords.h"
#include "fuzz/ComponentInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrel::ApplyDifferences;
using kestrel::Conflict;
using kestrel::Difference;
using kestrel::DifferenceView;
using kestrel::GetDifferences;
using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel::MergeChoice;
using kestrel::PatchError;
using kestrel_fuzz::FuzzInput;
using kestrel_test::Merged;
using kestrel_test::RecordTraits;
using kestrel_test::Render;
using kestrel_test::StoredForm;

// An overload beside the Render brought in above, so that failure messages print differences and
// conflicts through one name.
std::wstring Render(const std::vector<Difference>& differences)
{
    return kestrel::RenderDifferences(differences);
}

// Whether `place` is `at` or lies below it.
bool Within(const std::wstring& place, const std::wstring& at)
{
    // The slash test keeps "/record/Text10" from counting as below "/record/Text1". A place
    // shorter than `at` fails the comparison first, so the index stays in range.
    return place.compare(0, at.size(), at) == 0 && (place.size() == at.size() || place[at.size()] == L'/');
}

// Fixes one view for the whole file, so that the differences used as patches and those held
// against conflicts are cut to the same grain.
template <typename T>
std::vector<Difference> MemberByMember(const T& a, const T& b)
{
    return GetDifferences(a, b, DifferenceView::MemberByMember);
}

// A record patched with the differences from `a` to `b`; fails the test where the patch is refused.
template <typename T>
T Patched(const T& a, const T& b)
{
    // The patch goes onto a copy, which is returned even after a refusal. EXPECT is used because
    // gtest's ASSERT macros need a function that returns void.
    T patched = a;
    PatchError error;
    EXPECT_TRUE(ApplyDifferences(patched, MemberByMember(a, b), &error)) << error.Place << L": " << error.Message;
    return patched;
}

// The list's place where a conflict is at a span of a list's elements (its last segment "3" or
// "3-5" under one of the records' lists, its texts arrays); empty for any other conflict.
std::wstring ListOfSpan(const Conflict& c)
{
    // "/record/Points/3-5" splits into the list "/record/Points" and the segment "3-5". Without
    // any slash both parts are the whole text, and the npos tests below turn that away before
    // `name` is used.
    const std::size_t slash = c.Place.rfind(L'/');
    const std::wstring list = c.Place.substr(0, slash);
    const std::wstring segment = c.Place.substr(slash + 1);
    const std::size_t name = list.rfind(L'/');
    const std::set<std::wstring> lists = {L"TextList", L"Points", L"Coefficients", L"CoefficientDefinitions"};
    // A digit segment alone is not enough: a single element can have the same kind of place. A
    // span's Base is an array, so it has to begin with a bracket.
    if (slash == std::wstring::npos || name == std::wstring::npos || lists.count(list.substr(name + 1)) == 0 ||
        segment.empty() || segment.find_first_not_of(L"0123456789-") != std::wstring::npos || c.Base.empty() ||
        c.Base[0] != L'[')
        return {};
    return list;
}

// What every merge must give, whatever its inputs: a stored form that reads back to itself, at
// each conflict the chosen side's value, every conflict at a place both sides changed (a span of a
// list: a list both sides changed), and where a side's difference from the base is the conflict's
// place itself, its values.
template <typename T>
void ExpectMergeHolds(const T& base, const T& ours, const T& theirs)
{
    // An empty stored form marks a record that cannot be written.
    const std::string inputs[] = {StoredForm(base), StoredForm(ours), StoredForm(theirs)};
    // Index 0 is ours and 1 is theirs, the numbering the `side` loops below rely on.
    const std::vector<Difference> changes[] = {MemberByMember(base, ours), MemberByMember(base, theirs)};
    for (const MergeChoice choice : {MergeChoice::Ours, MergeChoice::Theirs, MergeChoice::Base}) {
        SCOPED_TRACE(static_cast<int>(choice));
        const auto [merged, conflicts] = Merged(base, ours, theirs, choice);
        const std::string stored = StoredForm(merged);
        // The merged record is asked to store and read back only when all three inputs can be
        // stored, since an unstorable value may pass into it from any of them.
        if (!inputs[0].empty() && !inputs[1].empty() && !inputs[2].empty()) {
            ASSERT_FALSE(stored.empty());
            T read;
            ASSERT_TRUE(kestrel::ReadJson(stored, read));
            EXPECT_EQ(StoredForm(read), stored);
        }
        const T& chosen = choice == MergeChoice::Ours ? ours : choice == MergeChoice::Theirs ? theirs : base;
        // Runs from the merged record to the chosen side, so an entry at or below a conflict's
        // place means the choice was not followed there.
        const auto fromChosen = MemberByMember(merged, chosen);
        for (const Conflict& c : conflicts) {
            SCOPED_TRACE(Render({c}));
            EXPECT_FALSE(c.Reason.empty());
            const std::wstring list = ListOfSpan(c);
            // A span covers several elements, and a side's differences need not be cut at the same
            // ones. The check therefore only asks that each side changed something in that list
            // and that their texts differ, then skips the exact comparisons below.
            if (!list.empty()) {
                for (int side = 0; side < 2; ++side) {
                    bool changedHere = false;
                    for (const Difference& d : changes[side])
                        changedHere = changedHere || Within(d.Place, list);
                    EXPECT_TRUE(changedHere) << "a conflict in a list side " << side << " did not change";
                }
                EXPECT_NE(c.Ours, c.Theirs);
                continue;
            }
            for (const Difference& d : fromChosen) {
                // Sharing aside: an object the chosen side shares with a place the merge removed is
                // held in full.
                EXPECT_FALSE(Within(d.Place, c.Place) && d.Before.find(L"$ref") == std::wstring::npos &&
                             d.After.find(L"$ref") == std::wstring::npos)
                    << "the merged record holds other than the choice at a conflict: " << Render({d});
            }
            for (int side = 0; side < 2; ++side) {
                bool changedHere = false;
                for (const Difference& d : changes[side]) {
                    // Looks both ways: the side may have changed something below the conflict,
                    // such as "/record/Legends/2/Text1" for a conflict at "/record/Legends/2", or
                    // replaced something above it.
                    changedHere = changedHere || Within(d.Place, c.Place) || Within(c.Place, d.Place);
                    // Texts are compared only when both speak of the very same place. One with a
                    // "$ref" is left out, because whether an object is written in full or as a
                    // reference depends on the rest of its document.
                    if (d.Place != c.Place || d.Before.find(L"$ref") != std::wstring::npos ||
                        d.After.find(L"$ref") != std::wstring::npos)
                        continue;
                    // A difference that adds a place says the base had nothing there, and any
                    // other kind says it did; InBase must agree.
                    EXPECT_EQ(d.What != Difference::Added, c.InBase);
                    if (c.InBase) {
                        EXPECT_EQ(d.Before, c.Base);
                    }
                    const bool inSide = side == 0 ? c.InOurs : c.InTheirs;
                    // Likewise a removal means the side holds nothing at the place, so there is no
                    // After to compare.
                    EXPECT_EQ(d.What != Difference::Removed, inSide);
                    if (inSide) {
                        EXPECT_EQ(d.After, side == 0 ? c.Ours : c.Theirs);
                    }
                }
                EXPECT_TRUE(changedHere) << "a conflict where side " << side << " changed nothing";
            }
        }
    }
}

// The rules of three on one triple, as stored bytes: a side equal to the base gives the other
// side; both sides alike give it; with no conflicts the order of the sides does not matter.
template <typename T>
void ExpectMergeRules(const T& base, const T& x, const T& y)
{
    const std::string storedX = StoredForm(x);
    const std::string storedY = StoredForm(y);
    {
        const auto [merged, conflicts] = Merged(base, x, base);
        EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
        EXPECT_EQ(StoredForm(merged), storedX) << "merge(b, x, b) is not x";
    }
    {
        const auto [merged, conflicts] = Merged(base, base, y);
        EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
        EXPECT_EQ(StoredForm(merged), storedY) << "merge(b, b, y) is not y";
    }
    {
        // The copy gives the merge two equal records instead of one object passed twice.
        const auto [merged, conflicts] = Merged(base, x, T(x));
        EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
        EXPECT_EQ(StoredForm(merged), storedX) << "merge(b, x, x) is not x";
    }
    const auto [xy, xyConflicts] = Merged(base, x, y);
    const auto [yx, yxConflicts] = Merged(base, y, x);
    // Swapping the sides may not change how many conflicts there are. The results are compared
    // only without conflicts, because a conflict is settled for one side and the sides have traded
    // places.
    EXPECT_EQ(xyConflicts.size(), yxConflicts.size());
    if (xyConflicts.empty()) {
        EXPECT_EQ(StoredForm(xy), StoredForm(yx)) << "merge(b, x, y) is not merge(b, y, x)";
    }
    ExpectMergeHolds(base, x, y);
}

// ---------------------------------------------------------------------------------------------
// Every record: the traits' samples.

template <typename T>
class EveryRecordMerge : public ::testing::Test {
};

// Runs each test of the suite once per type in the list. A type added there needs a RecordTraits
// with Filled, Other and Change, which the tests call.
TYPED_TEST_SUITE(EveryRecordMerge, kestrel_test::StoredRecords);

TYPED_TEST(EveryRecordMerge, PatchGivesTheSecondRecordByteForByte)
{
    using T = TypeParam;
    using Traits = RecordTraits<T>;
    // Starts as a filled record and then has Change applied, so it differs from Filled() by that
    // edit alone.
    T changed = Traits::Filled();
    Traits::Change(changed);
    const struct {
        const char* what;
        T before;
        T after;
    } pairs[] = {
        {"default to filled", T(), Traits::Filled()},
        {"filled to default", Traits::Filled(), T()},
        {"filled to other", Traits::Filled(), Traits::Other()},
        {"filled to a deep member changed", Traits::Filled(), changed},
        {"default to default", T(), T()},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        // Taken before patching, to show afterwards that the patch did not write into its source
        // through an object the copy shares with it.
        const std::string before = StoredForm(pair.before);
        EXPECT_EQ(StoredForm(Patched(pair.before, pair.after)), StoredForm(pair.after));
        EXPECT_EQ(StoredForm(pair.before), before) << "the patch's source changed";
        // The same patch on the second record: refused wherever an entry's Before is not there, and
        // then nothing changes.
        const auto differences = MemberByMember(pair.before, pair.after);
        T other = pair.after;
        PatchError error;
        // Either outcome is accepted, since the entries may happen to fit the second record too.
        // Only a refusal has more to prove: a message, and a record left as it was.
        if (!ApplyDifferences(other, differences, &error)) {
            EXPECT_FALSE(error.Message.empty());
            EXPECT_EQ(StoredForm(other), StoredForm(pair.after));
        }
    }
}

TYPED_TEST(EveryRecordMerge, RulesOfThreeHold)
{
    using T = TypeParam;
    using Traits = RecordTraits<T>;
    T changed = Traits::Filled();
    Traits::Change(changed);
    // The four triples cover a default base, two sides edited from a filled base, a side gone back
    // to default, and two sides that are alike.
    ExpectMergeRules(T(), Traits::Filled(), Traits::Other());
    ExpectMergeRules(Traits::Filled(), Traits::Other(), changed);
    ExpectMergeRules(Traits::Filled(), changed, T());
    ExpectMergeRules(Traits::Other(), Traits::Filled(), Traits::Filled());
}

TYPED_TEST(EveryRecordMerge, BothChangedDifferentlyIsAConflictNamedWithItsValues)
{
    using T = TypeParam;
    using Traits = RecordTraits<T>;
    const T base;
    const T ours = Traits::Filled();
    const T theirs = Traits::Other();
    // With equal samples both sides would make the same change, which is no conflict, so there
    // would be nothing to test.
    if (StoredForm(ours) == StoredForm(theirs))
        GTEST_SKIP() << "no two distinct samples";
    // Theirs here and Ours in the swapped merge pick the same record, so both merges must end in
    // the same stored form as well as mirror each other's conflicts.
    const auto [merged, conflicts] = Merged(base, ours, theirs, MergeChoice::Theirs);
    ASSERT_FALSE(conflicts.empty());
    // The same merge with the sides swapped conflicts at the same places, its values swapped.
    const auto [swapped, swappedConflicts] = Merged(base, theirs, ours, MergeChoice::Ours);
    ASSERT_EQ(conflicts.size(), swappedConflicts.size());
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        EXPECT_EQ(conflicts[i].Place, swappedConflicts[i].Place);
        EXPECT_EQ(conflicts[i].Ours, swappedConflicts[i].Theirs);
        EXPECT_EQ(conflicts[i].Base, swappedConflicts[i].Base);
        EXPECT_NE(conflicts[i].Ours, conflicts[i].Theirs);
    }
    EXPECT_EQ(StoredForm(merged), StoredForm(swapped));
}

// ---------------------------------------------------------------------------------------------
// Generated components: a base decoded from random bytes and edits of copies of it.

struct Triple {
    IEditingProjectComponent base;
    IEditingProjectComponent ours;
    IEditingProjectComponent theirs;
};

// Builds one base and two edited copies from the generator alone. The standard fixes what mt19937
// returns, and the draws are reduced with % instead of a library distribution, so a seed and a
// round number give the same triple again. An extra draw anywhere shifts all later triples, and
// with them the counts the tests require.
Triple Generated(std::mt19937& random)
{
    // Between 200 and 1999 bytes, so components of quite different sizes come out.
    std::vector<std::uint8_t> bytes(200 + random() % 1800);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    FuzzInput in(bytes.data(), bytes.size());
    Triple t;
    t.base = kestrel_fuzz::ComponentFrom(in);
    std::vector<std::uint8_t> editBytes(64);
    for (IEditingProjectComponent* side : {&t.ours, &t.theirs}) {
        // Ours comes first and draws fresh bytes, without spending a draw on the coin toss. The
        // buffer lives outside the loop, so in the other branch theirs begins with ours' bytes and
        // changes one among positions 1 to 16.
        if (side == &t.ours || random() % 2 == 0) {
            for (auto& byte : editBytes)
                byte = static_cast<std::uint8_t>(random());
        } else {
            // Every other time, theirs starts as ours did and then goes its own way, so that the
            // two edit the same places, alike or not.
            editBytes[1 + random() % 16] = static_cast<std::uint8_t>(random());
        }
        // A new reader for each side, so that both start at the first byte and equal bytes lead to
        // equal edits.
        FuzzInput editIn(editBytes.data(), editBytes.size());
        *side = t.base;
        kestrel_test::Edits edits(editIn);
        // From none to three edits. With none the side equals the base, which gives the merges a
        // one-sided case.
        for (std::size_t n = editIn.Below(4); n > 0; --n)
            edits.Component(*side);
    }
    // Every third time, one parameter both sides hold given a value of each side's own, so that
    // conflicts deep in a component meet the other edits.
    if (random() % 3 == 0 && !t.base.Specifications.empty()) {
        // The cast matches the signed distance that std::next takes. The modulo is safe from zero
        // because the map was found not empty.
        const auto at =
            std::next(t.base.Specifications.begin(), static_cast<long>(random() % t.base.Specifications.size()));
        for (IEditingProjectComponent* side : {&t.ours, &t.theirs}) {
            // Looked up again by key because the side's own edits may have removed the
            // specification or left it without parameters; such a side is passed over.
            const auto here = side->Specifications.find(at->first);
            if (here == side->Specifications.end() || !here->second || here->second->Parameters.empty())
                continue;
            // The specification and then its parameter are copied before the write. The side began
            // as a copy of the base, so writing through a pointer they still share would change
            // the base and perhaps the other side too. A null parameter gets a new one.
            here->second = std::make_shared<ISpecification>(*here->second);
            auto& parameter = here->second->Parameters.begin()->second;
            parameter = parameter ? std::make_shared<IParameter>(*parameter) : std::make_shared<IParameter>();
            parameter->Value = side == &t.ours ? L"ours" : L"theirs";
        }
    }
    return t;
}

// Compares addresses, not contents: equal records still pass as long as no object belongs to both.
bool Disjoint(const std::set<const void*>& a, const std::set<const void*>& b)
{
    for (const void* object : a) {
        if (b.count(object) != 0)
            return false;
    }
    return true;
}

TEST(GeneratedMerges, PatchGivesTheSecondComponentWithNewObjects)
{
    std::mt19937 random(20261231);
    int patched = 0;
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        const Triple t = Generated(random);
        const std::string storedBase = StoredForm(t.base);
        const std::string storedOurs = StoredForm(t.ours);
        // Without a stored form there is nothing to compare, so the round is dropped and not
        // counted.
        if (storedBase.empty() || storedOurs.empty())
            continue;
        const IEditingProjectComponent result = Patched(t.base, t.ours);
        ASSERT_EQ(StoredForm(result), storedOurs) << Render(MemberByMember(t.base, t.ours));
        EXPECT_EQ(StoredForm(t.base), storedBase);
        const auto objects = kestrel_test::ObjectsOf(result);
        // Patched begins with a copy of the base, yet no object may be common to both. Unchanged
        // objects have to be new as well, or a later edit of one component would show in the
        // other.
        EXPECT_TRUE(Disjoint(objects, kestrel_test::ObjectsOf(t.base)));
        EXPECT_TRUE(Disjoint(objects, kestrel_test::ObjectsOf(t.ours)));
        ++patched;
    }
    // Many components hold a unit the stored form cannot (past U+10FFFF); enough remain.
    EXPECT_GT(patched, 300);
}

TEST(GeneratedMerges, RulesOfThreeAndConflictsHold)
{
    std::mt19937 random(31122026);
    int clean = 0;
    int conflicting = 0;
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        const Triple t = Generated(random);
        // All three are needed in stored form, since the rules compare bytes.
        if (StoredForm(t.base).empty() || StoredForm(t.ours).empty() || StoredForm(t.theirs).empty())
            continue;
        ExpectMergeRules(t.base, t.ours, t.theirs);
        // Merged once more with the default choice, to count the round as clean or conflicting and
        // to check that the result shares no object with any input.
        const auto [merged, conflicts] = Merged(t.base, t.ours, t.theirs);
        (conflicts.empty() ? clean : conflicting) += 1;
        const auto objects = kestrel_test::ObjectsOf(merged);
        for (const IEditingProjectComponent* input : {&t.base, &t.ours, &t.theirs})
            EXPECT_TRUE(Disjoint(objects, kestrel_test::ObjectsOf(*input)));
        // A failed ASSERT in a helper leaves only that helper, so the loop has to stop by itself;
        // otherwise one fault could fill the log for hundreds of rounds.
        if (::testing::Test::HasFailure())
            break;
    }
    // Both outcomes are well represented, or the properties say little.
    EXPECT_GT(clean, 150);
    EXPECT_GT(conflicting, 15) << clean;
}

// Curves of arbitrary doubles (NaNs of every payload, -0, infinities), each edit a copy with a few
// of its values, points or coefficients changed.
kestrel::IPerformanceCurve EditedCurve(const kestrel::IPerformanceCurve& curve, FuzzInput& in)
{
    kestrel::IPerformanceCurve edited = curve;
    // At most two edits, and possibly none.
    for (std::size_t n = in.Below(3); n > 0; --n) {
        switch (in.Below(5)) {
        case 0:
            edited.Value1 = in.Double();
            break;
        case 1:
            edited.Limit.Max = in.Double();
            break;
        case 2:
            // The empty check comes first because Below picks an index under its argument, and an
            // empty list has none.
            if (!edited.Points.empty())
                edited.Points[in.Below(edited.Points.size())].Y = in.Double();
            break;
        case 3:
            // Braces evaluate their parts from left to right, so X is read before Y. Both sides
            // can append a point here, at the same position of the list.
            edited.Points.push_back(kestrel::IXYPoint{in.Double(), in.Double()});
            break;
        default:
            if (!edited.Coefficients.empty())
                edited.Coefficients[in.Below(edited.Coefficients.size())].Value = in.Double();
        }
    }
    return edited;
}

TEST(GeneratedMerges, CurvesOfAnyDoubles)
{
    std::mt19937 random(2026);
    int conflicting = 0;
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> bytes(40 + random() % 200);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        // One reader serves the base, then ours, then theirs, so the order of the next three lines
        // decides which bytes each gets.
        FuzzInput in(bytes.data(), bytes.size());
        const kestrel::IPerformanceCurve base = kestrel_fuzz::CurveFrom(in);
        const kestrel::IPerformanceCurve ours = EditedCurve(base, in);
        const kestrel::IPerformanceCurve theirs = EditedCurve(base, in);
        if (StoredForm(base).empty() || StoredForm(ours).empty() || StoredForm(theirs).empty())
            continue;
        ExpectMergeRules(base, ours, theirs);
        EXPECT_EQ(StoredForm(Patched(base, ours)), StoredForm(ours));
        // The bool adds 0 or 1, so this counts rounds with a conflict, not conflicts.
        conflicting += !Merged(base, ours, theirs).second.empty();
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(conflicting, 50);
}

// ---------------------------------------------------------------------------------------------
// Hand-made cases.

std::shared_ptr<IParameterDefinition> Definition(const wchar_t* name)
{
    auto d = std::make_shared<IParameterDefinition>();
    d->Name = name;
    d->ValueType = L"Number";
    d->StorageType = L"Double";
    return d;
}

// A component whose two specifications each hold a parameter bound to its definition "Angle".
IEditingProjectComponent Bound()
{
    // Both parameters point at the very definition in the component's map, which is the sharing
    // the tests below look for. The map entry has to be set before the loop, or operator[] would
    // create an empty one and bind the parameters to null.
    IEditingProjectComponent c;
    c.Text1 = L"base";
    c.ParameterDefinitions[L"Angle"] = Definition(L"Angle");
    for (const wchar_t* key : {L"FP-34", L"FP-35"}) {
        auto s = std::make_shared<ISpecification>();
        auto p = std::make_shared<IParameter>();
        p->ParameterDefinition = c.ParameterDefinitions[L"Angle"];
        p->Value = L"1.5";
        s->Parameters[L"Angle"] = p;
        c.Specifications[key] = s;
    }
    return c;
}

// Compares pointers, so a parameter bound to an equal copy of the definition fails. The component
// must have an "Angle" definition, as at() throws otherwise.
void ExpectBoundToOwnDefinition(const IEditingProjectComponent& c)
{
    for (const auto& s : c.Specifications) {
        for (const auto& p : s.second->Parameters)
            EXPECT_EQ(p.second->ParameterDefinition, c.ParameterDefinitions.at(L"Angle")) << s.first;
    }
}

TEST(HandMadeMerges, EditsOfBothSidesMeetAndParametersStayBound)
{
    const IEditingProjectComponent base = Bound();
    // Clone instead of plain copies, because the edits below write through pointers and must reach
    // neither the base nor the other side. The cast is there because the base is const.
    std::shared_ptr<IEditingProjectComponent> ours = const_cast<IEditingProjectComponent&>(base).Clone();
    ours->ParameterDefinitions.at(L"Angle")->Text6 = L"ours";
    std::shared_ptr<IEditingProjectComponent> theirs = const_cast<IEditingProjectComponent&>(base).Clone();
    theirs->Specifications.at(L"FP-35")->Parameters.at(L"Angle")->Value = L"2.5";
    auto added = std::make_shared<ISpecification>();
    added->Parameters[L"Angle"] = std::make_shared<IParameter>();
    // Bound to the definition of theirs. The merge has to bind it again to the merged component's
    // own definition, which also carries the Text6 set by ours.
    added->Parameters[L"Angle"]->ParameterDefinition = theirs->ParameterDefinitions.at(L"Angle");
    theirs->Specifications[L"FP-36"] = added;

    const auto [merged, conflicts] = Merged(base, *ours, *theirs);
    EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
    EXPECT_EQ(merged.ParameterDefinitions.at(L"Angle")->Text6, L"ours");
    EXPECT_EQ(merged.Specifications.at(L"FP-35")->Parameters.at(L"Angle")->Value, L"2.5");
    EXPECT_EQ(merged.Specifications.at(L"FP-34")->Parameters.at(L"Angle")->Value, L"1.5");
    ASSERT_EQ(merged.Specifications.size(), 3u);
    ExpectBoundToOwnDefinition(merged);

    // The patch of theirs carries the added specification bound, by reference, to the definition.
    IEditingProjectComponent patched = *ours;
    // The same demand on a patch: going from ours to the merged component, the added specification
    // has to end up on the patched component's definition.
    ASSERT_TRUE(ApplyDifferences(patched, MemberByMember(*ours, merged)));
    EXPECT_EQ(StoredForm(patched), StoredForm(merged));
    ExpectBoundToOwnDefinition(patched);
}

TEST(HandMadeMerges, MapEntriesByKey)
{
    ILegend legend;
    // Builds a component from pairs of key and Text1, with a new legend per entry, so the three
    // components of a case share none.
    const auto with = [](std::initializer_list<std::pair<int, const wchar_t*>> entries) {
        IEditingProjectComponent c;
        for (const auto& entry : entries) {
            auto l = std::make_shared<ILegend>();
            l->Text1 = entry.second;
            c.Legends[entry.first] = l;
        }
        return c;
    };
    // No choice is passed below, and the conflicting cases expect what ours holds. With "a" in the
    // base, "y" in ours and "z" in theirs the result is "y" and one conflict; where ours removed
    // the entry, the result is empty.
    const struct {
        const char* what;
        IEditingProjectComponent base, ours, theirs;
        const wchar_t* merged; // the Text1 of each legend, in key order
        std::size_t conflicts;
        const wchar_t* reason;
    } cases[] = {
        {"added on one side", with({{1, L"a"}}), with({{1, L"a"}, {2, L"b"}}), with({{1, L"a"}}), L"ab", 0, L""},
        {"added alike on both", with({}), with({{2, L"b"}}), with({{2, L"b"}}), L"b", 0, L""},
        {"added differently", with({}), with({{2, L"b"}}), with({{2, L"c"}}), L"b", 1,
         L"both sides added it differently"},
        {"removed, the other unchanged", with({{1, L"a"}, {2, L"b"}}), with({{2, L"b"}}), with({{1, L"a"}, {2, L"b"}}),
         L"b", 0, L""},
        {"removed on both", with({{1, L"a"}}), with({}), with({}), L"", 0, L""},
        {"removed, the other changed", with({{1, L"a"}}), with({}), with({{1, L"z"}}), L"", 1,
         L"one side removed what the other changed"},
        {"changed, the other removed", with({{1, L"a"}}), with({{1, L"z"}}), with({}), L"z", 1,
         L"one side removed what the other changed"},
        {"changed differently", with({{1, L"a"}}), with({{1, L"y"}}), with({{1, L"z"}}), L"y", 1,
         L"both sides changed it differently"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [merged, conflicts] = Merged(c.base, c.ours, c.theirs);
        std::wstring texts;
        for (const auto& entry : merged.Legends)
            texts += entry.second->Text1;
        EXPECT_EQ(texts, c.merged);
        // Asserted, since the reason is then read from the first conflict.
        ASSERT_EQ(conflicts.size(), c.conflicts) << Render(conflicts);
        if (c.conflicts != 0) {
            EXPECT_EQ(conflicts[0].Reason, c.reason);
        }
        // Goes through the same triple again under each of the three choices.
        ExpectMergeHolds(c.base, c.ours, c.theirs);
    }
    static_cast<void>(legend);
}

TEST(HandMadeMerges, AConflictNamesItsPlaceAndTheThreeValuesAndTheChoiceHoldsThere)
{
    IEditingProjectComponent base = Bound();
    // Clones, so that the parameter changed through its pointer below changes in ours alone.
    IEditingProjectComponent ours = *base.Clone();
    IEditingProjectComponent theirs = *base.Clone();
    ours.Text1 = L"ours";
    theirs.Text1 = L"theirs";
    // An edit only ours makes, deep in the component, which must come through even when the
    // conflict is settled for theirs or the base.
    ours.Specifications.at(L"FP-34")->Parameters.at(L"Angle")->Value = L"3";
    const struct {
        MergeChoice choice;
        const wchar_t* text1;
    } choices[] = {{MergeChoice::Ours, L"ours"}, {MergeChoice::Theirs, L"theirs"}, {MergeChoice::Base, L"base"}};
    for (const auto& c : choices) {
        const auto [merged, conflicts] = Merged(base, ours, theirs, c.choice);
        ASSERT_EQ(conflicts.size(), 1u) << Render(conflicts);
        EXPECT_EQ(conflicts[0].Place, L"/record/Text1");
        EXPECT_EQ(conflicts[0].Base, L"base");
        EXPECT_EQ(conflicts[0].Ours, L"ours");
        EXPECT_EQ(conflicts[0].Theirs, L"theirs");
        EXPECT_EQ(merged.Text1, c.text1);
        // The edit of one side only is in, whatever the choice.
        EXPECT_EQ(merged.Specifications.at(L"FP-34")->Parameters.at(L"Angle")->Value, L"3");
    }
}

TEST(HandMadeMerges, ASideThatUnsharesADefinitionUnsharesIt)
{
    const IEditingProjectComponent base = Bound();
    IEditingProjectComponent ours = *const_cast<IEditingProjectComponent&>(base).Clone();
    // The copy has the same contents as the shared definition, so the one thing ours changes is
    // which object the FP-35 parameter points to.
    auto own = std::make_shared<IParameterDefinition>(*ours.ParameterDefinitions.at(L"Angle"));
    ours.Specifications.at(L"FP-35")->Parameters.at(L"Angle")->ParameterDefinition = own;
    const IEditingProjectComponent theirs = *const_cast<IEditingProjectComponent&>(base).Clone();
    const auto [merged, conflicts] = Merged(base, ours, theirs);
    EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
    // Theirs is an unedited clone, so the merge has to give ours exactly, with the lost sharing
    // included.
    EXPECT_EQ(StoredForm(merged), StoredForm(ours));
    // Equal bytes are backed by a check of the pointers: FP-35 has its own definition, while FP-34
    // is still bound to the map's.
    EXPECT_NE(merged.Specifications.at(L"FP-35")->Parameters.at(L"Angle")->ParameterDefinition,
              merged.ParameterDefinitions.at(L"Angle"));
    EXPECT_EQ(merged.Specifications.at(L"FP-34")->Parameters.at(L"Angle")->ParameterDefinition,
              merged.ParameterDefinitions.at(L"Angle"));
}

// ---------------------------------------------------------------------------------------------
// Refused patches: each leaves the record as it was and says where and why.

TEST(Patches, RefusedEntriesChangeNothingAndSayWhereAndWhy)
{
    const IEditingProjectComponent a = Bound();
    IEditingProjectComponent b = *const_cast<IEditingProjectComponent&>(a).Clone();
    b.Text1 = L"changed";
    b.Specifications.erase(L"FP-35");
    // Entry 0 changes Text1 and entry 1 removes FP-35. The table below edits them by index, so
    // both the count and this order matter.
    const std::vector<Difference> good = MemberByMember(a, b);
    ASSERT_EQ(good.size(), 2u) << Render(good);
    // Spoils one entry of a copy and leaves the other good. Where entry 1 is the bad one, the
    // valid change of Text1 must not stay behind either: a patch applies whole or not at all.
    const auto with = [&good](std::size_t i, auto edit) {
        std::vector<Difference> patch = good;
        edit(patch[i]);
        return patch;
    };
    const struct {
        const char* what;
        std::vector<Difference> patch;
        const wchar_t* place;
        const wchar_t* message; // a part of the message
    } cases[] = {
        {"a Before that is not there", with(0, [](Difference& d) { d.Before = L"other"; }), L"/record/Text1",
         L"the record holds \"base\", the patch expects \"other\""},
        {"a member the record lacks", with(0, [](Difference& d) { d.Place = L"/record/Text9"; }), L"/record/Text9",
         L"no \"Text9\""},
        {"no record place", with(0, [](Difference& d) { d.Place = L"/Text1"; }), L"/Text1", L"/record"},
        {"an entry without a place", with(0, [](Difference& d) { d = Difference(); }), L"", L"not a place"},
        {"a removed entry that is not there", with(1, [](Difference& d) { d.Place = L"/record/Specifications/FP-99"; }),
         L"/record/Specifications/FP-99", L"no such entry"},
        {"an added entry that is there already",
         with(1,
              [](Difference& d) {
                  // After has to take the text before Before is cleared, as an added entry carries
                  // its value in After.
                  d.What = Difference::Added;
                  d.After = d.Before;
                  d.Before.clear();
              }),
         L"/record/Specifications/FP-35", L"there already"},
        {"an After of another shape",
         with(1,
              [](Difference& d) {
                  d.What = Difference::Changed;
                  d.After = L"{\"Text1\":1}";
              }),
         L"/record/Specifications/FP-35", L"not"},
        {"an After that is no JSON",
         with(1,
              [](Difference& d) {
                  d.What = Difference::Changed;
                  d.After = L"{\"Text1\":";
              }),
         L"/record/Specifications/FP-35", L"not a JSON value"},
        {"an After holding a NUL where a number is",
         with(0,
              [](Difference& d) {
                  // Bound() has no legends, so adding one here is fitting in itself and the
                  // refusal comes from the value.
                  d.Place = L"/record/Legends/1";
                  d.What = Difference::Added;
                  d.Before.clear();
                  // The first 7 characters run up to and including the digit 1. The NUL is
                  // appended by itself because a wide string built from a plain literal would end
                  // at it, and the text would stop short of the case meant here.
                  d.After = std::wstring(L"{\"Id\":1", 7) + L'\0' +
                            L"2,\"Text1\":\"\",\"Number\":0,\"Text2\":\"\",\"Text3\":\"\"}";
              }),
         L"/record/Legends/1", L"not a JSON value"},
        {"a reference to nothing",
         with(1,
              [](Difference& d) {
                  d.What = Difference::Changed;
                  d.After = L"{\"$ref\":\"/record/Specifications/FP-99\"}";
              }),
         L"/record/Specifications/FP-35", L"names no object"},
        {"a number member given a text",
         with(0,
              [](Difference& d) {
                  d.Place = L"/record/Number";
                  // The number was never set in Bound(), so this Before matches and the refusal is
                  // due to After.
                  d.Before = L"0";
                  d.After = L"many";
              }),
         L"/record/Number", L"not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IEditingProjectComponent target = a;
        const std::string before = StoredForm(target);
        // The addresses are kept beside the stored form: a refused patch may not even swap an
        // object for an equal one.
        const auto objects = kestrel_test::ObjectsOf(target);
        PatchError error;
        EXPECT_FALSE(ApplyDifferences(target, c.patch, &error));
        EXPECT_EQ(error.Place, c.place);
        EXPECT_NE(error.Message.find(c.message), std::wstring::npos) << error.Message;
        EXPECT_EQ(StoredForm(target), before);
        EXPECT_EQ(kestrel_test::ObjectsOf(target), objects);
    }
    // The good patch applies, and a patch of another kind of record does not.
    IEditingProjectComponent target = a;
    EXPECT_TRUE(ApplyDifferences(target, good));
    // A legend is the wrong kind of record for this patch. It is refused at the place of the first
    // entry, and the legend stays equal to a new one.
    ILegend legend;
    PatchError error;
    EXPECT_FALSE(ApplyDifferences(legend, good, &error));
    EXPECT_EQ(error.Place, L"/record/Text1");
    EXPECT_EQ(StoredForm(legend), StoredForm(ILegend()));
}

// ---------------------------------------------------------------------------------------------
// JSON Patches of two documents. Here: the patch is empty exactly when the documents are equal,
// and bad documents are refused. With KESTREL_JSON_PATCH_DIR set, every pair is also written
// there (N.before.json, N.after.json, N.patch.json) for check_json_patch.py, which applies each
// patch with Debian's JSON Patch library and compares the result with the second document.

namespace kestrel_patch_test {

class PatchPairs {
public:
    // Takes a pair in one direction; callers that want the reverse patch as well pass the pair
    // again, swapped. A pair with a record that has no stored form is passed over.
    template <typename T>
    void Check(const T& before, const T& after)
    {
        const std::string a = StoredForm(before);
        const std::string b = StoredForm(after);
        if (a.empty() || b.empty())
            return;
        std::string patch;
        kestrel::JsonError error;
        ASSERT_TRUE(kestrel::WriteJsonPatch(a, b, patch, &error)) << error.message;
        // Tests both directions at once: equal documents must give exactly an empty array and a
        // newline, and different ones must give anything else.
        EXPECT_EQ(patch == "[]\n", a == b) << patch;
        EXPECT_EQ(patch.back(), '\n');
        if (const char* folder = std::getenv("KESTREL_JSON_PATCH_DIR")) {
            // The number advances only when files are written, and the three files of a pair share
            // it: the first pair gets 0.before.json, 0.after.json and 0.patch.json.
            const std::string stem = std::string(folder) + "/" + std::to_string(m_written++);
            // Binary mode keeps the line ends as they are, so the files hold the very bytes
            // compared above. Each stream is a temporary that closes at the end of its statement.
            std::ofstream(stem + ".before.json", std::ios::binary) << a;
            std::ofstream(stem + ".after.json", std::ios::binary) << b;
            std::ofstream(stem + ".patch.json", std::ios::binary) << patch;
        }
    }

private:
    int m_written = 0;
};

// One object for all tests of a run. With an object per test the numbers would start at 0 again
// and later pairs would overwrite earlier files.
PatchPairs& Pairs()
{
    static PatchPairs pairs;
    return pairs;
}

} // namespace kestrel_patch_test

template <typename T>
class EveryRecordJsonPatch : public ::testing::Test {
};

TYPED_TEST_SUITE(EveryRecordJsonPatch, kestrel_test::StoredRecords);

TYPED_TEST(EveryRecordJsonPatch, SamplesOfEveryRecord)
{
    using T = TypeParam;
    using Traits = RecordTraits<T>;
    T changed = Traits::Filled();
    Traits::Change(changed);
    // Every sample is paired with every sample, itself included, which makes 16 ordered pairs. The
    // pairs of a sample with itself are the ones that need an empty patch.
    const T samples[] = {T(), Traits::Filled(), Traits::Other(), changed};
    for (const T& a : samples) {
        for (const T& b : samples)
            kestrel_patch_test::Pairs().Check(a, b);
    }
}

TEST(JsonPatches, GeneratedComponentsAndSharedObjectsThatMove)
{
    std::mt19937 random(1231);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const Triple t = Generated(random);
        // The second pair compares two edited components, which can differ in more places than a
        // component and its base.
        kestrel_patch_test::Pairs().Check(t.base, t.ours);
        kestrel_patch_test::Pairs().Check(t.ours, t.theirs);
    }
    // A definition in no map, first met in specification FP-34 and then in FP-35: without FP-34
    // its first occurrence, written in full, is in FP-35.
    IEditingProjectComponent a = Bound();
    const auto loose = Definition(L"Loose");
    for (auto& s : a.Specifications)
        s.second->Parameters.at(L"Angle")->ParameterDefinition = loose;
    // A copy is enough here, since erasing changes only the map of `b` and leaves the
    // specifications of `a` alone.
    IEditingProjectComponent b = a;
    b.Specifications.erase(L"FP-34");
    // Both directions matter: one way the full definition has to move to FP-35, the other way it
    // goes back to FP-34 and leaves a reference behind.
    kestrel_patch_test::Pairs().Check(a, b);
    kestrel_patch_test::Pairs().Check(b, a);
}

TEST(JsonPatches, BadDocumentsAndTwoKindsAreRefused)
{
    const std::string legend = StoredForm(ILegend());
    const std::string curve = StoredForm(kestrel::IPerformanceCurve());
    // With two kinds of record each document is good by itself. The message names the second,
    // because the first one sets the kind.
    const struct {
        const char* what;
        std::string before, after;
        const char* message;
    } cases[] = {
        {"a bad first document", "{", legend, "the first document: "},
        {"a bad second document", legend, "[1]", "the second document: "},
        {"two kinds of record", legend, curve, "the second document: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker text, to show that a refusal does not write to the output.
        std::string patch = "untouched";
        kestrel::JsonError error;
        EXPECT_FALSE(kestrel::WriteJsonPatch(c.before, c.after, patch, &error));
        EXPECT_EQ(patch, "untouched");
        // Only the beginning is fixed, namely which document is at fault; the rest of the message
        // is left open.
        EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << error.message;
    }
}

} // namespace
