// The merge's model of the records as graphs: shared objects merged once at their home, objects
// matched by place, pointers as values, lists merged by element, and conflicts resolved one by one.

#include <KestrelCore/KestrelCore.h>

#include "Support/Merges.h"
#include "Support/ReachableObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using kestrel::Conflict;
using kestrel::IEditingProjectComponent;
using kestrel::ILegend;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel::MergeChoice;
using kestrel::PatchError;
using kestrel::Resolution;
using kestrel_test::Merged;
using kestrel_test::Render;
using kestrel_test::StoredForm;

// The order matters to ListsMergeElementByElement, which indexes its table of expected lists by
// position here: ours first, then theirs, then base. The other loops only need all three choices
// to come up.
constexpr MergeChoice kChoices[] = {MergeChoice::Ours, MergeChoice::Theirs, MergeChoice::Base};

// The places, texts and reasons of a list of conflicts, to compare lists.
std::wstring Texts(const std::vector<Conflict>& conflicts)
{
    std::wstring out;
    // Each conflict becomes one line: its rendered form, then a letter or a dash for base, ours
    // and theirs. `B-T` is a place that base and theirs have and ours lacks. An empty list gives
    // an empty string, which callers must tell apart from a string not yet set.
    for (const Conflict& c : conflicts)
        out += Render({c}) + (c.InBase ? L"B" : L"-") + (c.InOurs ? L"O" : L"-") + (c.InTheirs ? L"T" : L"-") + L'\n';
    return out;
}

// Every call makes a new object, so two calls with one name give definitions that are equal in
// their texts and yet not shared. The tests rely on that to tell sharing from equality. Text1 and
// Text2 stay at their defaults, so a test that writes either one makes a real change.
std::shared_ptr<IParameterDefinition> Definition(const std::wstring& name)
{
    auto d = std::make_shared<IParameterDefinition>();
    d->Name = name;
    d->ValueType = L"Number";
    d->StorageType = L"Double";
    return d;
}

// The pointer is stored as given, not cloned: passing a definition out of the component's map
// makes the parameter share it, and passing a fresh one gives the parameter its own.
std::shared_ptr<IParameter> ParameterOf(const std::shared_ptr<IParameterDefinition>& definition)
{
    auto p = std::make_shared<IParameter>();
    p->ParameterDefinition = definition;
    p->Value = L"1";
    return p;
}

// A copy read from the record's stored form, as an edit read from its own document is: new
// objects throughout, shared where the record shares.
IEditingProjectComponent Copy(const IEditingProjectComponent& c)
{
    // A plain assignment would copy the shared pointers in the maps, and an edit made through
    // `ours` would then write into `base` as well. Going through the stored form keeps the three
    // inputs of a merge apart.
    IEditingProjectComponent copy;
    // This has to be EXPECT and not ASSERT, because gtest's fatal assertions need a function that
    // returns void. After a failed read the test goes on with whatever `copy` holds.
    EXPECT_TRUE(kestrel::ReadJson(StoredForm(c), copy));
    return copy;
}

// Both lookups use `at`, so a mistyped key throws instead of quietly adding an empty entry to the
// record under test. The reference leads into the component's own parameter, so writing through it
// edits the component.
IParameter& At(IEditingProjectComponent& c, const wchar_t* specification, const wchar_t* parameter)
{
    return *c.Specifications.at(specification)->Parameters.at(parameter);
}

// ---------------------------------------------------------------------------------------------
// The five triples where a merge that sees values instead of objects goes wrong.

// Definition A, shared by p and r: ours removes p, theirs edits A. The object lives on where r
// holds it.
TEST(MergeModel, RemovingAnEntryWhoseSharedObjectTheOtherEditedIsNoConflict)
{
    IEditingProjectComponent base;
    base.ParameterDefinitions[L"A"] = Definition(L"A");
    auto s = std::make_shared<ISpecification>();
    // A is now held in three places: the component's map, p and r. Taking p away leaves two of
    // them.
    s->Parameters[L"p"] = ParameterOf(base.ParameterDefinitions[L"A"]);
    s->Parameters[L"r"] = ParameterOf(base.ParameterDefinitions[L"A"]);
    base.Specifications[L"S"] = s;
    IEditingProjectComponent ours = Copy(base);
    ours.Specifications.at(L"S")->Parameters.erase(L"p");
    IEditingProjectComponent theirs = Copy(base);
    theirs.ParameterDefinitions.at(L"A")->Text1 = L"edited";
    for (const MergeChoice choice : kChoices) {
        SCOPED_TRACE(static_cast<int>(choice));
        const auto [merged, conflicts] = Merged(base, ours, theirs, choice);
        EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
        EXPECT_EQ(merged.Specifications.at(L"S")->Parameters.count(L"p"), 0u);
        EXPECT_EQ(merged.ParameterDefinitions.at(L"A")->Text1, L"edited");
        // This compares addresses, not texts: r must hold the very object that the merged map
        // holds. A clone with the same Text1 would fail here.
        EXPECT_EQ(merged.Specifications.at(L"S")->Parameters.at(L"r")->ParameterDefinition,
                  merged.ParameterDefinitions.at(L"A"));
    }
    // Where the removed entry was the object's only place, the edit and the removal conflict.
    IEditingProjectComponent theirsValue = Copy(base);
    // Value belongs to the parameter p itself and not to the shared definition, so theirs' edit
    // now lies inside the entry that ours erased. The conflict is therefore placed at the entry p
    // and not at p/Value, and taking theirs brings back the whole entry with its edit.
    At(theirsValue, L"S", L"p").Value = L"2";
    const auto [merged, conflicts] = Merged(base, ours, theirsValue, MergeChoice::Theirs);
    ASSERT_EQ(conflicts.size(), 1u) << Render(conflicts);
    EXPECT_EQ(conflicts[0].Place, L"/record/Specifications/S/Parameters/p");
    EXPECT_EQ(conflicts[0].Reason, L"one side removed what the other changed");
    EXPECT_EQ(merged.Specifications.at(L"S")->Parameters.at(L"p")->Value, L"2");
}

// Flow, in the component's map, with A/p bound to it and B/q to a copy of its own. Each row: what
// the two sides do to q's definition, and whether that conflicts.
TEST(MergeModel, AChangeOfSharingAgainstAnyChangeOfThePointerIsAConflict)
{
    // A/p is bound to the map's Flow either way; the flag decides only whether B/q holds that same
    // object or a separate one with equal texts. Since the texts agree in both cases, only object
    // identity tells the two bases apart.
    const auto make = [](bool qShares) {
        IEditingProjectComponent c;
        c.ParameterDefinitions[L"Flow"] = Definition(L"Flow");
        c.ParameterDefinitions[L"Other"] = Definition(L"Other");
        for (const wchar_t* key : {L"A", L"B"})
            c.Specifications[key] = std::make_shared<ISpecification>();
        c.Specifications[L"A"]->Parameters[L"p"] = ParameterOf(c.ParameterDefinitions[L"Flow"]);
        c.Specifications[L"B"]->Parameters[L"q"] =
            ParameterOf(qShares ? c.ParameterDefinitions[L"Flow"] : Definition(L"Flow"));
        return c;
    };
    using Edit = void (*)(IEditingProjectComponent&);
    // The rename comes first so that the clone carries the new name. Afterwards q still has a
    // definition of its own, equal in every text to the map's Flow, so a comparison by value could
    // take the two for one object.
    const Edit renameFlowAndGiveQACloneOfIt = [](IEditingProjectComponent& c) {
        c.ParameterDefinitions.at(L"Flow")->Name = L"Flow rate";
        At(c, L"B", L"q").ParameterDefinition =
            std::make_shared<IParameterDefinition>(*c.ParameterDefinitions.at(L"Flow"));
    };
    // The text is written to the clone before q is bound to it, so the map's Flow and p's view of
    // it stay as they were.
    const Edit unshareQ = [](IEditingProjectComponent& c) {
        auto own = std::make_shared<IParameterDefinition>(*At(c, L"B", L"q").ParameterDefinition);
        own->Text1 = L"ours' own";
        At(c, L"B", L"q").ParameterDefinition = own;
    };
    // p holds the map's Flow, so this makes q a third holder of that object.
    const Edit shareQWithP = [](IEditingProjectComponent& c) {
        At(c, L"B", L"q").ParameterDefinition = At(c, L"A", L"p").ParameterDefinition;
    };
    const Edit bindQToOther = [](IEditingProjectComponent& c) {
        At(c, L"B", L"q").ParameterDefinition = c.ParameterDefinitions.at(L"Other");
    };
    // The write goes through the map's pointer, so every parameter that shares Flow sees it. In a
    // base where q shares, this changes what q shows without changing q's binding.
    const Edit editFlow = [](IEditingProjectComponent& c) { c.ParameterDefinitions.at(L"Flow")->Text2 = L"theirs"; };
    const struct {
        const char* what;
        bool qShares; // in the base
        // These are plain function pointers, which works because the lambdas above capture
        // nothing. A lambda with a capture would no longer convert.
        Edit ours, theirs;
        const wchar_t* reason; // null: no conflict
    } cases[] = {
        {"q's own definition renamed by ours, q shared with p by theirs", false, renameFlowAndGiveQACloneOfIt,
         shareQWithP, L"the two sides share its object differently"},
        {"q unshared by ours, bound elsewhere by theirs", true, unshareQ, bindQToOther,
         L"the two sides share its object differently"},
        {"q unshared by ours, q's shared definition edited by theirs", true, unshareQ, editFlow, nullptr},
        {"q bound elsewhere alike on both sides", true, bindQToOther, bindQToOther, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The base is built anew for each row and the edits go into copies, so no row sees what an
        // earlier one changed.
        const IEditingProjectComponent base = make(c.qShares);
        IEditingProjectComponent ours = Copy(base);
        c.ours(ours);
        IEditingProjectComponent theirs = Copy(base);
        c.theirs(theirs);
        for (const MergeChoice choice : kChoices) {
            SCOPED_TRACE(static_cast<int>(choice));
            const auto [merged, conflicts] = Merged(base, ours, theirs, choice);
            const auto& q = merged.Specifications.at(L"B")->Parameters.at(L"q")->ParameterDefinition;
            // For the rows without a conflict, this loop checks just that the list is empty. The
            // merged result of unsharing against an edit is looked at after the loop.
            if (!c.reason) {
                EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
                continue;
            }
            ASSERT_EQ(conflicts.size(), 1u) << Render(conflicts);
            EXPECT_EQ(conflicts[0].Place, L"/record/Specifications/B/Parameters/q/ParameterDefinition");
            EXPECT_EQ(conflicts[0].Reason, c.reason);
            // The choice holds at the pointer: its binding and its object.
            const IEditingProjectComponent& chosen = choice == MergeChoice::Ours     ? ours
                                                     : choice == MergeChoice::Theirs ? theirs
                                                                                     : base;
            const auto& chosenQ = chosen.Specifications.at(L"B")->Parameters.at(L"q")->ParameterDefinition;
            EXPECT_EQ(q->Text1, chosenQ->Text1);
            // Equal texts are not enough here, so the test also asks whether q's definition is one
            // of the map's objects. In the first row ours keeps q apart, theirs shares it and the
            // base keeps it apart; in the second, ours has q apart while theirs and base both
            // share it. The merged record must give the same answer as the side chosen.
            bool sharedInChosen = false;
            bool sharedInMerged = false;
            for (const auto& d : chosen.ParameterDefinitions)
                sharedInChosen = sharedInChosen || d.second == chosenQ;
            for (const auto& d : merged.ParameterDefinitions)
                sharedInMerged = sharedInMerged || d.second == q;
            EXPECT_EQ(sharedInMerged, sharedInChosen);
        }
    }
    // Unsharing against an edit of the shared object: q keeps ours' copy, p sees theirs' edit.
    const IEditingProjectComponent base = make(true);
    IEditingProjectComponent ours = Copy(base);
    unshareQ(ours);
    IEditingProjectComponent theirs = Copy(base);
    editFlow(theirs);
    const auto [merged, conflicts] = Merged(base, ours, theirs, MergeChoice::Ours);
    EXPECT_EQ(merged.Specifications.at(L"B")->Parameters.at(L"q")->ParameterDefinition->Text1, L"ours' own");
    // q must have left the shared object while p, checked next, still holds it. If the merge bound
    // both to one object, either ours' unsharing or theirs' edit would be visible in the wrong
    // place.
    EXPECT_NE(merged.Specifications.at(L"B")->Parameters.at(L"q")->ParameterDefinition,
              merged.ParameterDefinitions.at(L"Flow"));
    EXPECT_EQ(merged.Specifications.at(L"A")->Parameters.at(L"p")->ParameterDefinition,
              merged.ParameterDefinitions.at(L"Flow"));
    EXPECT_EQ(merged.ParameterDefinitions.at(L"Flow")->Text2, L"theirs");
}

// Ours empties a's definition and edits b's; theirs removes a. One conflict, at a, whatever the
// choice, and ours' edit of b is in every result.
TEST(MergeModel, NullAndDeleteIsOneConflictForEveryChoice)
{
    IEditingProjectComponent base;
    base.ParameterDefinitions[L"Da"] = Definition(L"Da");
    base.ParameterDefinitions[L"Db"] = Definition(L"Db");
    auto s = std::make_shared<ISpecification>();
    s->Parameters[L"a"] = ParameterOf(base.ParameterDefinitions[L"Da"]);
    s->Parameters[L"b"] = ParameterOf(base.ParameterDefinitions[L"Db"]);
    base.Specifications[L"S"] = s;
    IEditingProjectComponent ours = Copy(base);
    // Emptying the pointer is a change inside the entry a, so it meets theirs' removal of a at the
    // entry, not at the pointer below it.
    At(ours, L"S", L"a").ParameterDefinition = nullptr;
    // Db is also held by the component's map, and the edit is checked there further down. It lies
    // outside the entry a, so no choice made for a may drop it.
    At(ours, L"S", L"b").ParameterDefinition->Text1 = L"ours";
    IEditingProjectComponent theirs = Copy(base);
    theirs.Specifications.at(L"S")->Parameters.erase(L"a");
    std::wstring first;
    for (const MergeChoice choice : kChoices) {
        SCOPED_TRACE(static_cast<int>(choice));
        const auto [merged, conflicts] = Merged(base, ours, theirs, choice);
        ASSERT_EQ(conflicts.size(), 1u) << Render(conflicts);
        EXPECT_EQ(conflicts[0].Place, L"/record/Specifications/S/Parameters/a");
        EXPECT_EQ(conflicts[0].Reason, L"one side removed what the other changed");
        // A list with one conflict always gives a text with at least its line end, so `first` is
        // filled in the first round and the later rounds compare with it.
        if (first.empty())
            first = Texts(conflicts);
        EXPECT_EQ(Texts(conflicts), first);
        EXPECT_EQ(merged.ParameterDefinitions.at(L"Db")->Text1, L"ours");
        const auto& parameters = merged.Specifications.at(L"S")->Parameters;
        // Only theirs lacks a. Taking ours or base keeps the entry, and the next check separates
        // those two: ours gives a null definition, base gives the binding to Da again.
        EXPECT_EQ(parameters.count(L"a"), choice == MergeChoice::Theirs ? 0u : 1u);
        if (choice != MergeChoice::Theirs) {
            EXPECT_EQ(parameters.at(L"a")->ParameterDefinition == nullptr, choice == MergeChoice::Ours);
        }
    }
}

// Each side changes different elements of both lists, and theirs also makes one list longer. A
// merge that took a list as a single value would report a conflict for Points and another for
// Coefficients.
TEST(MergeModel, CurvesEditedAtDifferentPointsMergeClean)
{
    kestrel::IPerformanceCurve base;
    base.Points = {{0, 0}, {1, 1}, {2, 4}, {3, 9}};
    base.Coefficients.resize(3);
    // A plain copy is enough for a curve, since its points and coefficients are held by value in
    // vectors. The components with maps of shared pointers need Copy instead.
    kestrel::IPerformanceCurve ours = base;
    ours.Points[0].Y = 0.5;
    ours.Coefficients[0].Value = 1;
    kestrel::IPerformanceCurve theirs = base;
    theirs.Points[3].Y = 8.5;
    theirs.Points.push_back({4, 16});
    theirs.Coefficients[2].Value = 3;
    for (const MergeChoice choice : kChoices) {
        const auto [merged, conflicts] = Merged(base, ours, theirs, choice);
        EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
        // The base's four points and the one that theirs appended. Ours' edit at index 0 and
        // theirs' at index 3 both keep their positions, because nothing was inserted ahead of
        // them.
        ASSERT_EQ(merged.Points.size(), 5u);
        EXPECT_EQ(merged.Points[0].Y, 0.5);
        EXPECT_EQ(merged.Points[1].Y, 1);
        EXPECT_EQ(merged.Points[3].Y, 8.5);
        EXPECT_EQ(merged.Points[4].X, 4);
        EXPECT_EQ(merged.Coefficients[0].Value, 1);
        EXPECT_EQ(merged.Coefficients[2].Value, 3);
    }
}

// Ours has a, b, c and theirs has b, c, d, so compared index by index the two would differ
// everywhere. Matched by element, they are two insertions into different gaps of b, c.
TEST(MergeModel, ATextListWithInsertionsAtBothEndsMergesClean)
{
    kestrel::IDetailedProjectComponent base;
    base.TextList = {L"b", L"c"};
    kestrel::IDetailedProjectComponent ours = base;
    ours.TextList.insert(ours.TextList.begin(), L"a");
    kestrel::IDetailedProjectComponent theirs = base;
    theirs.TextList.push_back(L"d");
    // Base is the strictest choice for this test: had the merge seen a conflict, taking the base
    // would lose an insertion and the list would come out too short.
    const auto [merged, conflicts] = Merged(base, ours, theirs, MergeChoice::Base);
    EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
    EXPECT_EQ(merged.TextList, (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
}

// ---------------------------------------------------------------------------------------------
// Sequences: each row a base, two edits, the merge with ours, theirs and base taken at a conflict,
// and the conflict (none, or one at its span with the three spans).

TEST(MergeModel, ListsMergeElementByElement)
{
    using List = std::vector<std::wstring>;
    // A row written with `{}` leaves all five pointers null, and a null `place` is what marks it
    // as having no conflict. The three spans are the stored text of an array, even when they hold
    // one element or none.
    struct Expected {
        const wchar_t *place, *base, *ours, *theirs, *reason;
    };
    // Places count elements of the base. `1` is the single element at 1; `1-3` starts at 1 and
    // stops before 3, so it holds b and c of a, b, c, d; `1-1` is the empty gap before element 1.
    // Where ours turns b, c into X and theirs turns c into Y, the smallest span holding both edits
    // is 1-3, so theirs' text there includes its unchanged b. Edits that only touch do not
    // conflict: neighbours at 1 and 2 merge, and so does an insertion before an element that the
    // other side changes.
    const struct {
        const char* what;
        List base, ours, theirs;
        List merged[3];    // with ours, theirs and base taken at a conflict
        Expected conflict; // place null: none
    } cases[] = {
        // clang-format off
        {"insert/insert at one position", {L"a", L"b"}, {L"a", L"x", L"b"}, {L"a", L"y", L"b"},
         {{L"a", L"x", L"b"}, {L"a", L"y", L"b"}, {L"a", L"b"}},
         {L"/record/TextList/1-1", L"[]", L"[\"x\"]", L"[\"y\"]", L"both sides added it differently"}},
        {"insert/insert alike", {L"a", L"b"}, {L"a", L"x", L"b"}, {L"a", L"x", L"b"},
         {{L"a", L"x", L"b"}, {L"a", L"x", L"b"}, {L"a", L"x", L"b"}}, {}},
        {"insert/insert after the last", {L"a"}, {L"a", L"x"}, {L"a", L"y"},
         {{L"a", L"x"}, {L"a", L"y"}, {L"a"}},
         {L"/record/TextList/1-1", L"[]", L"[\"x\"]", L"[\"y\"]", L"both sides added it differently"}},
        {"delete/edit", {L"a", L"b", L"c"}, {L"a", L"c"}, {L"a", L"B", L"c"},
         {{L"a", L"c"}, {L"a", L"B", L"c"}, {L"a", L"b", L"c"}},
         {L"/record/TextList/1", L"[\"b\"]", L"[]", L"[\"B\"]", L"one side removed what the other changed"}},
        {"edit/edit of neighbours", {L"a", L"b", L"c", L"d"}, {L"a", L"B", L"c", L"d"}, {L"a", L"b", L"C", L"d"},
         {{L"a", L"B", L"C", L"d"}, {L"a", L"B", L"C", L"d"}, {L"a", L"B", L"C", L"d"}}, {}},
        {"edit/edit of one element", {L"a", L"b", L"c"}, {L"a", L"X", L"c"}, {L"a", L"Y", L"c"},
         {{L"a", L"X", L"c"}, {L"a", L"Y", L"c"}, {L"a", L"b", L"c"}},
         {L"/record/TextList/1", L"[\"b\"]", L"[\"X\"]", L"[\"Y\"]", L"both sides changed it differently"}},
        {"overlapping edits: the smallest span holding both", {L"a", L"b", L"c", L"d"}, {L"a", L"X", L"d"},
         {L"a", L"b", L"Y", L"d"}, {{L"a", L"X", L"d"}, {L"a", L"b", L"Y", L"d"}, {L"a", L"b", L"c", L"d"}},
         {L"/record/TextList/1-3", L"[\"b\",\"c\"]", L"[\"X\"]", L"[\"b\",\"Y\"]", L"both sides changed it differently"}},
        {"an insertion just before an element the other edits", {L"a", L"b"}, {L"a", L"x", L"b"}, {L"a", L"B"},
         {{L"a", L"x", L"B"}, {L"a", L"x", L"B"}, {L"a", L"x", L"B"}}, {}},
        {"deletions at both ends", {L"a", L"b", L"c"}, {L"b", L"c"}, {L"a", L"b"}, {{L"b"}, {L"b"}, {L"b"}}, {}},
        {"the same deletion on both sides", {L"a", L"b", L"c"}, {L"a", L"c"}, {L"a", L"c"},
         {{L"a", L"c"}, {L"a", L"c"}, {L"a", L"c"}}, {}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kestrel::IDetailedProjectComponent base;
        base.TextList = c.base;
        kestrel::IDetailedProjectComponent ours = base;
        ours.TextList = c.ours;
        kestrel::IDetailedProjectComponent theirs = base;
        theirs.TextList = c.theirs;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const auto [merged, conflicts] = Merged(base, ours, theirs, kChoices[i]);
            // The list is checked for conflicting and clean rows alike. In a clean row all three
            // expected lists are equal, which shows that the choice had no effect.
            EXPECT_EQ(merged.TextList, c.merged[i]);
            if (!c.conflict.place) {
                EXPECT_TRUE(conflicts.empty()) << Render(conflicts);
                // Leaving here also keeps the null texts of a clean row away from the string
                // comparisons below.
                continue;
            }
            ASSERT_EQ(conflicts.size(), 1u) << Render(conflicts);
            EXPECT_EQ(conflicts[0].Place, c.conflict.place);
            EXPECT_EQ(conflicts[0].Base, c.conflict.base);
            EXPECT_EQ(conflicts[0].Ours, c.conflict.ours);
            EXPECT_EQ(conflicts[0].Theirs, c.conflict.theirs);
            EXPECT_EQ(conflicts[0].Reason, c.conflict.reason);
        }
    }
}

// A map key holding `~` and `/` is written `~0` and `~1` in a conflict's place.
TEST(MergeModel, AConflictsPlaceEscapesItsKeys)
{
    IEditingProjectComponent base;
    base.Specifications[L"x~y/z"] = std::make_shared<ISpecification>();
    IEditingProjectComponent ours = Copy(base);
    ours.Specifications.at(L"x~y/z")->Text1 = L"ours";
    IEditingProjectComponent theirs = Copy(base);
    theirs.Specifications.at(L"x~y/z")->Text1 = L"theirs";
    const auto [merged, conflicts] = Merged(base, ours, theirs, MergeChoice::Ours);
    ASSERT_EQ(conflicts.size(), 1u);
    // `x~y/z` becomes `x~0y~1z`. The slash has to be escaped because it separates the steps of a
    // place, and the tilde because a key that really contains `~1` would otherwise read like an
    // escaped slash.
    EXPECT_EQ(conflicts[0].Place, L"/record/Specifications/x~0y~1z/Text1");
}

// ---------------------------------------------------------------------------------------------
// Generated components where most parameters share the component's definitions, each side's
// edits kept as a list, and an oracle from the two lists.

struct Edit {
    // Generate draws a number below five and casts it to this type, so the values must run from
    // zero without gaps. Adding a kind means changing that draw, as well as PlaceOf, Conflicting
    // and Holds.
    enum Kind { EditDefinition, EditValue, Remove, Rebind, Unshare } kind;
    std::wstring definition;               // EditDefinition: the definition; Rebind: the one bound
    std::wstring specification, parameter; // the parameter, for all but EditDefinition
    // A removal and a rebinding carry a text too, but nothing reads it. For the other kinds it is
    // what Holds looks for in the merged record.
    std::wstring text;                     // the text written (an unshared copy's Text2)
};

std::wstring ParameterPlace(const Edit& e)
{
    // The keys go in without escaping, which is right only because the generated ones, such as S0
    // and p0, contain neither `~` nor `/`. Generate also uses this string to remember which
    // parameters a side has touched.
    return L"/record/Specifications/" + e.specification + L"/Parameters/" + e.parameter;
}

// The place an edit changes: a member, an entry, or a pointer.
std::wstring PlaceOf(const Edit& e)
{
    switch (e.kind) {
    case Edit::EditDefinition:
        return L"/record/ParameterDefinitions/" + e.definition + L"/Text1";
    case Edit::EditValue:
        return ParameterPlace(e) + L"/Value";
    case Edit::Remove:
        return ParameterPlace(e);
    // Rebinding and unsharing both end up here: each replaces the pointer, so a conflict between
    // them is placed at the pointer and not at a member of the definition.
    default:
        return ParameterPlace(e) + L"/ParameterDefinition";
    }
}

struct GeneratedTriple {
    IEditingProjectComponent base, ours, theirs;
    // Index 0 holds the edits of ours and index 1 those of theirs, in the order they were applied.
    // The list has just the edits that really changed the record, since the oracle takes each one
    // to be a change.
    std::vector<Edit> edits[2];
};

// Builds a base, copies it twice and applies up to three random edits to each copy, recording
// every edit as it is made. The generator is passed by reference and its state runs on from round
// to round, so adding, dropping or moving a single draw changes all the triples after it.
GeneratedTriple Generate(std::mt19937& random)
{
    GeneratedTriple t;
    // Gives a number from 0 to n - 1. `n` must not be zero, so each caller passes a nonzero
    // constant or the size of a container known to have something in it.
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::vector<std::wstring> definitions;
    // Two to five definitions, D0 up to D4 at most. With at least two of them, a rebinding can
    // find one that the parameter does not have yet.
    for (std::size_t d = 0, n = 2 + below(4); d < n; ++d) {
        definitions.push_back(L"D" + std::to_wstring(d));
        t.base.ParameterDefinitions[definitions.back()] = Definition(definitions.back());
    }
    std::vector<std::pair<std::wstring, std::wstring>> shared; // parameters bound to the map's definitions
    // One to three specifications with one to five parameters each. Neither count may drop to
    // zero, since the edits below pick a random specification and then a random parameter of it.
    for (std::size_t s = 0, n = 1 + below(3); s < n; ++s) {
        auto specification = std::make_shared<ISpecification>();
        const std::wstring key = L"S" + std::to_wstring(s);
        for (std::size_t p = 0, m = 1 + below(5); p < m; ++p) {
            const std::wstring name = L"p" + std::to_wstring(p);
            // One parameter in five has a definition of its own.
            const bool own = below(5) == 0;
            // Passing the map's pointer is what makes the parameter share it. The name `own` has a
            // use later: the test's check of bindings skips definitions that carry it, as they
            // were never in the map.
            specification->Parameters[name] = ParameterOf(
                own ? Definition(L"own") : t.base.ParameterDefinitions[definitions[below(definitions.size())]]);
            if (!own)
                shared.emplace_back(key, name);
        }
        t.base.Specifications[key] = specification;
    }
    for (int side = 0; side < 2; ++side) {
        IEditingProjectComponent& c = side == 0 ? t.ours : t.theirs;
        c = Copy(t.base);
        const std::wstring who = side == 0 ? L"ours" : L"theirs";
        // A second edit of the same thing could undo the first, and the merged record would then
        // not hold an edit that the list still claims. Definition names and parameter places can
        // share one set because a place begins with a slash and a name does not.
        std::set<std::wstring> used; // each definition and parameter edited once a side
        for (std::size_t n = below(4); n > 0; --n) {
            // The text is made of the side and the counter, such as `ours2`, so no two edits write
            // the same text, either within a side or across the two. Conflicting depends on this
            // when it counts two edits of one member as different without comparing them.
            Edit e{static_cast<Edit::Kind>(below(5)), L"", L"", L"", who + std::to_wstring(n)};
            if (e.kind == Edit::EditDefinition) {
                e.definition = definitions[below(definitions.size())];
                if (!used.insert(e.definition).second)
                    continue;
                c.ParameterDefinitions.at(e.definition)->Text1 = e.text;
            } else {
                // Unsharing needs a shared definition; the rest take any parameter.
                if (e.kind == Edit::Unshare && shared.empty())
                    continue;
                std::pair<std::wstring, std::wstring> at =
                    shared.empty() ? std::pair<std::wstring, std::wstring>() : shared[below(shared.size())];
                // About one time in three, an edit other than unsharing picks from all the
                // parameters, which is how those with a definition of their own get edited. If
                // nothing is shared and this draw misses, `at` stays empty and the attempt is
                // dropped below.
                if (e.kind != Edit::Unshare && below(3) == 0) {
                    // The choice is made from the base and not from the side being edited, because
                    // the side may already have lost parameters to a removal. The base keeps every
                    // specification and parameter it was built with.
                    const auto s = std::next(t.base.Specifications.begin(),
                                             static_cast<long>(below(t.base.Specifications.size())));
                    at = {s->first, std::next(s->second->Parameters.begin(),
                                              static_cast<long>(below(s->second->Parameters.size())))
                                        ->first};
                }
                if (at.first.empty())
                    continue;
                e.specification = at.first;
                e.parameter = at.second;
                // This is also what makes the lookup below work: a parameter that this side
                // removed earlier is already in the set, so the attempt ends here before `at`
                // could throw.
                if (!used.insert(ParameterPlace(e)).second)
                    continue;
                auto& parameters = c.Specifications.at(e.specification)->Parameters;
                // The reference leads to an object that the map entry holds. Erasing the entry can
                // end that object, so the branch for a removal must not touch `p` afterwards.
                IParameter& p = *parameters.at(e.parameter);
                if (e.kind == Edit::EditValue) {
                    p.Value = e.text;
                } else if (e.kind == Edit::Remove) {
                    parameters.erase(e.parameter);
                } else if (e.kind == Edit::Rebind) {
                    e.definition = definitions[below(definitions.size())];
                    // Binding a parameter to the definition it already has changes nothing. Were
                    // it recorded, the oracle would predict a conflict with the other side's
                    // rebinding where the merge rightly sees none.
                    if (p.ParameterDefinition == c.ParameterDefinitions.at(e.definition))
                        continue;
                    p.ParameterDefinition = c.ParameterDefinitions.at(e.definition);
                } else {
                    // The clone is taken from the side's present state, so an earlier edit of the
                    // shared definition on this side comes along in its Text1. The new text goes
                    // to Text2, which no other kind of edit writes, so Holds can recognise the
                    // clone by it.
                    p.ParameterDefinition = std::make_shared<IParameterDefinition>(*p.ParameterDefinition);
                    p.ParameterDefinition->Text2 = e.text;
                }
            }
            // Reached only when the edit was applied; every attempt that came to nothing has left
            // the loop through `continue`.
            t.edits[side].push_back(e);
        }
    }
    return t;
}

// The conflicts the model gives for two edits: the same member both changed (every text of one side
// differs from the other's), a removal against any change of the parameter, two bindings that
// differ. An edit of a definition never meets an edit of a parameter.
bool Conflicting(const Edit& a, const Edit& b, std::wstring& place)
{
    const bool aDefinition = a.kind == Edit::EditDefinition;
    if (aDefinition != (b.kind == Edit::EditDefinition))
        return false;
    if (aDefinition) {
        // `place` may be written even when the answer turns out to be false, so the caller must
        // read it only after a true result.
        place = PlaceOf(a);
        return a.definition == b.definition;
    }
    if (a.specification != b.specification || a.parameter != b.parameter)
        return false;
    const auto binds = [](const Edit& e) { return e.kind == Edit::Rebind || e.kind == Edit::Unshare; };
    // Exactly one of the two removes the parameter. The other changed something in it, whatever
    // its kind, so the conflict is placed at the whole entry.
    if ((a.kind == Edit::Remove) != (b.kind == Edit::Remove)) {
        place = ParameterPlace(a);
        return true;
    }
    place = PlaceOf(a);
    // Both sides removed the same parameter, which is agreement.
    if (a.kind == Edit::Remove)
        return false;
    // Value and the pointer are separate members, so a new value merges with a rebinding or an
    // unsharing. Two new values always conflict, since their texts differ.
    if (a.kind == Edit::EditValue || b.kind == Edit::EditValue)
        return a.kind == b.kind;
    // Two rebindings to D1 agree; D1 against D2 conflicts. Two unsharings always conflict, because
    // each side's clone carries a Text2 of its own, and so does an unsharing against a rebinding.
    return binds(a) && binds(b) && !(a.kind == Edit::Rebind && b.kind == Edit::Rebind && a.definition == b.definition);
}

// Whether `merged` holds edit `e`.
bool Holds(const IEditingProjectComponent& merged, const Edit& e)
{
    if (e.kind == Edit::EditDefinition)
        return merged.ParameterDefinitions.at(e.definition)->Text1 == e.text;
    const auto& parameters = merged.Specifications.at(e.specification)->Parameters;
    const auto found = parameters.find(e.parameter);
    // Handled before the test for a missing entry, since here the missing entry is the result
    // wanted, while for the kinds below it means that the edit was lost.
    if (e.kind == Edit::Remove)
        return found == parameters.end();
    if (found == parameters.end())
        return false;
    const IParameter& p = *found->second;
    if (e.kind == Edit::EditValue)
        return p.Value == e.text;
    // The parameter must hold the merged map's own object. Equal texts in a separate object would
    // mean that the sharing was lost in the merge.
    if (e.kind == Edit::Rebind)
        return p.ParameterDefinition == merged.ParameterDefinitions.at(e.definition);
    // An unshared definition must not be any object of the map. The text alone would not show a
    // merge that wrote the clone's Text2 into the shared definition.
    for (const auto& d : merged.ParameterDefinitions) {
        if (d.second == p.ParameterDefinition)
            return false;
    }
    return p.ParameterDefinition && p.ParameterDefinition->Text2 == e.text;
}

// Each round predicts the conflicts from the two edit lists alone and then compares that with the
// real merge under all three choices. The places must match exactly, the conflicts must not vary
// with the choice, and edits outside a conflict must be in every result.
TEST(MergeModel, GeneratedTriplesAgreeWithTheOracleOfTheirEdits)
{
    // The seed is fixed and the standard fixes the numbers this engine gives for it, so a failing
    // round comes up again on the next run.
    std::mt19937 random(20270105);
    int conflicting = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const GeneratedTriple t = Generate(random);
        // Written out for the trace, so that a failure shows the edits that led to it: the side,
        // the number of the kind, the place, and the definition if there is one.
        std::wstring edits;
        for (int side = 0; side < 2; ++side) {
            for (const Edit& e : t.edits[side])
                edits += std::to_wstring(side) + L" " + std::to_wstring(e.kind) + L" " + PlaceOf(e) + L" " +
                         e.definition + L"\n";
        }
        SCOPED_TRACE(edits);
        std::set<std::wstring> expected;
        // Pairs of a side and an index into that side's edits. These edits are left out of the
        // check below, since whether they survive depends on the choice.
        std::set<std::pair<int, std::size_t>> inConflict;
        for (std::size_t i = 0; i < t.edits[0].size(); ++i) {
            for (std::size_t j = 0; j < t.edits[1].size(); ++j) {
                std::wstring place;
                if (Conflicting(t.edits[0][i], t.edits[1][j], place)) {
                    expected.insert(place);
                    inConflict.insert({0, i});
                    inConflict.insert({1, j});
                }
            }
        }
        std::wstring first;
        for (const MergeChoice choice : kChoices) {
            SCOPED_TRACE(static_cast<int>(choice));
            const auto [merged, conflicts] = Merged(t.base, t.ours, t.theirs, choice);
            std::set<std::wstring> places;
            for (const Conflict& c : conflicts)
                places.insert(c.Place);
            EXPECT_EQ(places, expected) << Render(conflicts);
            // The full stop keeps an empty list of conflicts from looking like a string not yet
            // set. Without it, a first choice with no conflicts would leave `first` empty, and a
            // second choice that reported some would simply be taken as the new reference.
            if (first.empty())
                first = Texts(conflicts) + L".";
            EXPECT_EQ(Texts(conflicts) + L".", first) << "the conflicts depend on the choice";
            for (int side = 0; side < 2; ++side) {
                for (std::size_t i = 0; i < t.edits[side].size(); ++i) {
                    if (inConflict.count({side, i}) == 0) {
                        EXPECT_TRUE(Holds(merged, t.edits[side][i])) << PlaceOf(t.edits[side][i]);
                    }
                }
            }
            // Parameters bound to a definition of the component stay bound to the merged one's.
            std::set<const void*> definitions;
            for (const auto& d : merged.ParameterDefinitions)
                definitions.insert(d.second.get());
            for (const auto& s : merged.Specifications) {
                for (const auto& p : s.second->Parameters) {
                    // No edit changes a Name, so a clone made by unsharing still carries the name
                    // of the definition it came from and gets this far. It is then allowed outside
                    // the map only if one of the sides recorded the unsharing.
                    if (p.second->ParameterDefinition && p.second->ParameterDefinition->Name != L"own" &&
                        definitions.count(p.second->ParameterDefinition.get()) == 0) {
                        bool unshared = false;
                        for (int side = 0; side < 2; ++side) {
                            for (const Edit& e : t.edits[side])
                                unshared = unshared || (e.kind == Edit::Unshare && e.specification == s.first &&
                                                        e.parameter == p.first);
                        }
                        EXPECT_TRUE(unshared) << s.first << L"/" << p.first;
                    }
                }
            }
            // The merged record must be made of new objects alone. If it held even one object of
            // an input, a later edit of the result would write into that input too.
            const auto objects = kestrel_test::ObjectsOf(merged);
            for (const IEditingProjectComponent* input : {&t.base, &t.ours, &t.theirs}) {
                for (const void* object : kestrel_test::ObjectsOf(*input))
                    EXPECT_EQ(objects.count(object), 0u);
            }
        }
        // Adds one for a round in which at least one conflict was expected, however many there
        // were.
        conflicting += !expected.empty();
        // One bad round is enough to look into, and stopping here keeps the other rounds from
        // burying its trace.
        if (::testing::Test::HasFailure())
            break;
    }
    // Guards the generator, not the merge: if a change to Generate made conflicts rare, the checks
    // above would still pass while testing little. More than 60 of the 600 rounds must have one.
    EXPECT_GT(conflicting, 60);
}

// ---------------------------------------------------------------------------------------------
// Resolutions, conflict by conflict.

Resolution Take(const std::wstring& place, MergeChoice choice)
{
    // HasValue is left at its default here. Give sets it and leaves Choice alone, so each helper
    // makes one of the two forms a resolution can take.
    Resolution r;
    r.Place = place;
    r.Choice = choice;
    return r;
}

// The value is the stored text of what goes at the place: `7` for a number, an object for an
// entry, an array for a span of a list.
Resolution Give(const std::wstring& place, const std::wstring& value)
{
    Resolution r;
    r.Place = place;
    r.HasValue = true;
    r.Value = value;
    return r;
}

struct Resolved {
    bool ok;
    IEditingProjectComponent merged;
    std::vector<Conflict> conflicts;
    PatchError error;
};

// The final choice passed to the merge is ours, and it settles each conflict that no resolution
// names. A test that resolves only some conflicts will find ours at the rest.
Resolved ResolvedMerge(const IEditingProjectComponent& base, const IEditingProjectComponent& ours,
                       const IEditingProjectComponent& theirs, const std::vector<Resolution>& resolutions)
{
    Resolved r;
    // A mark set before the call. A refused merge must leave it standing, while a successful one
    // replaces it with the merged text.
    r.merged.Text1 = L"untouched";
    r.ok = kestrel::Merge(base, ours, theirs, r.merged, resolutions, r.conflicts, MergeChoice::Ours, &r.error);
    return r;
}

// A triple with a conflict of each kind: a text, a number, a legend removed and changed, a binding,
// and a detailed component's list.
struct Conflicts {
    IEditingProjectComponent base, ours, theirs;
};

Conflicts EachKind()
{
    Conflicts t;
    t.base.Text1 = L"base";
    t.base.ParameterDefinitions[L"A"] = Definition(L"A");
    t.base.ParameterDefinitions[L"B"] = Definition(L"B");
    t.base.Specifications[L"S"] = std::make_shared<ISpecification>();
    t.base.Specifications[L"S"]->Parameters[L"p"] = ParameterOf(t.base.ParameterDefinitions[L"A"]);
    t.base.Legends[1] = std::make_shared<ILegend>();
    // The copies are taken once the base is complete, so both sides start with every entry and
    // with p sharing A. Each edit after this point belongs to one side only.
    t.ours = Copy(t.base);
    t.theirs = Copy(t.base);
    t.ours.Text1 = L"ours";
    t.theirs.Text1 = L"theirs";
    t.ours.Number = 1;
    t.theirs.Number = 2;
    t.ours.Legends.erase(1);
    t.theirs.Legends.at(1)->Text1 = L"theirs";
    // Ours binds p to its own copy of B, not to the base's, so the binding stays within the one
    // record. Theirs clears the same pointer, which makes two different changes of it.
    At(t.ours, L"S", L"p").ParameterDefinition = t.ours.ParameterDefinitions.at(L"B");
    At(t.theirs, L"S", L"p").ParameterDefinition = nullptr;
    return t;
}

// First every conflict gets a side or a value of its own, then only two of them do. Together the
// two calls show that a resolution reaches just the place it names.
TEST(MergeModel, ResolutionsTakeASideOrAValueAtEachConflict)
{
    const Conflicts t = EachKind();
    const auto plain = Merged(t.base, t.ours, t.theirs, MergeChoice::Ours);
    ASSERT_EQ(plain.second.size(), 4u) << Render(plain.second);
    const std::wstring parameterDefinition = L"/record/Specifications/S/Parameters/p/ParameterDefinition";
    // The index is pinned down because the text that this conflict gives for ours is handed back
    // as a value further down.
    ASSERT_EQ(plain.second[2].Place, parameterDefinition);
    const Resolved r =
        ResolvedMerge(t.base, t.ours, t.theirs,
                      {Take(L"/record/Text1", MergeChoice::Theirs), Give(L"/record/Number", L"7"),
                       Take(L"/record/Legends/1", MergeChoice::Base), Take(parameterDefinition, MergeChoice::Theirs)});
    ASSERT_TRUE(r.ok) << r.error.Place << L": " << r.error.Message;
    // Resolving a conflict does not take it off the list: the caller gets the same conflicts as
    // from a merge without resolutions.
    EXPECT_EQ(Texts(r.conflicts), Texts(plain.second));
    EXPECT_EQ(r.merged.Text1, L"theirs");
    EXPECT_EQ(r.merged.Number, 7);
    // Ours removed the legend and theirs wrote a text in it. Taking the base must undo both, so
    // the entry is there and its text is empty.
    ASSERT_EQ(r.merged.Legends.count(1), 1u);
    EXPECT_EQ(r.merged.Legends.at(1)->Text1, L"");
    EXPECT_EQ(r.merged.Specifications.at(L"S")->Parameters.at(L"p")->ParameterDefinition, nullptr);
    // Values for the legend (an entry, written whole) and the binding (an object in full).
    const Resolved values = ResolvedMerge(
        t.base, t.ours, t.theirs,
        {Give(L"/record/Legends/1", L"{\"Id\":5,\"Text1\":\"given\",\"Number\":0,\"Text2\":\"\",\"Text3\":\"\"}"),
         Give(parameterDefinition, plain.second[2].Ours)});
    ASSERT_TRUE(values.ok) << values.error.Place << L": " << values.error.Message;
    EXPECT_EQ(values.merged.Legends.at(1)->Text1, L"given");
    // The value was the conflict's own text for ours, so what a conflict reports can be given back
    // as it stands. It yields a definition named B, as ours had bound.
    EXPECT_EQ(values.merged.Specifications.at(L"S")->Parameters.at(L"p")->ParameterDefinition->Name, L"B");
    // Text1 had no resolution in this call and falls back to ours.
    EXPECT_EQ(values.merged.Text1, L"ours");
}

// The conflict covers the one point at index 1, and the value given for it holds two. Theirs'
// appended point lies outside the span and must survive, moved along by one.
TEST(MergeModel, AValueForAListsSpanReplacesTheSpan)
{
    kestrel::IPerformanceCurve base;
    base.Points = {{0, 0}, {1, 1}, {2, 4}};
    kestrel::IPerformanceCurve ours = base;
    ours.Points[1].Y = 2;
    kestrel::IPerformanceCurve theirs = base;
    theirs.Points[1].Y = 3;
    theirs.Points.push_back({3, 9});
    const std::vector<Resolution> resolutions = {
        Give(L"/record/Points/1", L"[{\"X\":1,\"Y\":2.5},{\"X\":1.5,\"Y\":2.25}]")};
    kestrel::IPerformanceCurve merged;
    std::vector<Conflict> conflicts;
    PatchError error;
    ASSERT_TRUE(kestrel::Merge(base, ours, theirs, merged, resolutions, conflicts, MergeChoice::Theirs, &error))
        << error.Place << L": " << error.Message;
    ASSERT_EQ(conflicts.size(), 1u) << Render(conflicts);
    // Three base points, less the one replaced, plus the two given, plus the one appended: 3 - 1 +
    // 2 + 1 = 5. The base's point with Y 4 moves from index 2 to 3, and the appended one ends at
    // 4.
    ASSERT_EQ(merged.Points.size(), 5u);
    EXPECT_EQ(merged.Points[1].Y, 2.5);
    EXPECT_EQ(merged.Points[2].X, 1.5);
    EXPECT_EQ(merged.Points[3].Y, 4);
    EXPECT_EQ(merged.Points[4].X, 3);
}

// One bad resolution refuses the whole merge, even where the other conflicts could be settled by
// the default choice. The error names the place as the caller wrote it.
TEST(MergeModel, RefusedResolutionsLeaveTheMergedRecordAndNameThePlace)
{
    const Conflicts t = EachKind();
    // Places are matched exactly, so a trailing slash is enough to name no conflict. A place given
    // twice is refused even though either resolution would do alone.
    const struct {
        const char* what;
        std::vector<Resolution> resolutions;
        const wchar_t* place;
    } cases[] = {
        {"a value that does not read", {Give(L"/record/Number", L"many")}, L"/record/Number"},
        {"an object that does not read", {Give(L"/record/Legends/1", L"{\"Id\":\"one\"}")}, L"/record/Legends/1"},
        {"no conflict's place", {Take(L"/record/Text2", MergeChoice::Theirs)}, L"/record/Text2"},
        {"a place unescaped",
         {Take(L"/record/Specifications/S/Parameters/p/ParameterDefinition/", MergeChoice::Base)},
         L"/record/Specifications/S/Parameters/p/ParameterDefinition/"},
        {"two resolutions of one place",
         {Take(L"/record/Text1", MergeChoice::Theirs), Take(L"/record/Text1", MergeChoice::Base)},
         L"/record/Text1"},
    };
    const auto plain = Merged(t.base, t.ours, t.theirs, MergeChoice::Ours);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Resolved r = ResolvedMerge(t.base, t.ours, t.theirs, c.resolutions);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.Place, c.place);
        EXPECT_FALSE(r.error.Message.empty());
        EXPECT_EQ(r.merged.Text1, L"untouched");
        // The base and both sides have a specification, so an empty map here shows that nothing
        // was written before the refusal.
        EXPECT_TRUE(r.merged.Specifications.empty());
        // The conflicts are reported in full even when the merge is refused, so a caller can
        // correct its resolutions from the same list.
        EXPECT_EQ(Texts(r.conflicts), Texts(plain.second));
    }
    // A span's value that is no array.
    kestrel::IDetailedProjectComponent base;
    base.TextList = {L"a"};
    kestrel::IDetailedProjectComponent ours = base;
    ours.TextList = {L"b"};
    kestrel::IDetailedProjectComponent theirs = base;
    theirs.TextList = {L"c"};
    kestrel::IDetailedProjectComponent merged;
    merged.Text1 = L"untouched";
    std::vector<Conflict> conflicts;
    PatchError error;
    // The place is a span of a list, so the value must be an array even for a single element. A
    // bare string is refused, and the same text inside brackets is accepted by the call below.
    EXPECT_FALSE(kestrel::Merge(base, ours, theirs, merged, {Give(L"/record/TextList/0", L"\"d\"")}, conflicts,
                                MergeChoice::Ours, &error));
    EXPECT_EQ(error.Place, L"/record/TextList/0");
    EXPECT_EQ(merged.Text1, L"untouched");
    EXPECT_TRUE(kestrel::Merge(base, ours, theirs, merged, {Give(L"/record/TextList/0", L"[\"d\"]")}, conflicts,
                               MergeChoice::Ours, &error));
    EXPECT_EQ(merged.TextList, std::vector<std::wstring>{L"d"});
}

} // namespace
