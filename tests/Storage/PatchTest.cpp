// Patches entry by entry: how a place is read back (escapes, canonical numbers), which list
// elements an entry may add or remove, what an Unequal entry does, how an entry's value is read
// (as a document holds it there, references included), where the equality view puts a parameter's
// definition, and the paths of a JSON Patch.

#include <KestrelCore/KestrelCore.h>

#include "Support/StoredRecords.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using kestrel::ApplyDifferences;
using kestrel::Difference;
using kestrel::IDetailedProjectComponent;
using kestrel::IEditingProjectComponent;
using kestrel::IParameter;
using kestrel::IParameterDefinition;
using kestrel::ISpecification;
using kestrel::PatchError;
using kestrel_test::StoredForm;

// Builds one patch entry by hand, so that a test can name places and texts that no real comparison
// would give. `before` is what the patch expects to find at the place, `after` what it should
// leave there. An added entry has an empty `before` and a removed one an empty `after`.
Difference Entry(const std::wstring& place, Difference::Kind what, const std::wstring& before,
                 const std::wstring& after)
{
    Difference d;
    d.Place = place;
    d.What = what;
    d.Before = before;
    d.After = after;
    return d;
}

// A detailed component whose text list holds a, b, c, and whose map holds "a/b~c" and "a~b/c".
IDetailedProjectComponent Lists()
{
    // The two map keys mirror each other, so a reader that swaps ~0 and ~1 lands on the other key
    // instead of on nothing. Their texts differ, so an entry's `before` tells which of the two was
    // reached.
    IDetailedProjectComponent record;
    record.TextList = {L"a", L"b", L"c"};
    record.TextListMap[L"a/b~c"] = {L"slash then tilde"};
    record.TextListMap[L"a~b/c"] = {L"tilde then slash"};
    return record;
}

// Applies `patch` to `record`: the record patched, or, when refused, unchanged (which is checked).
template <typename T>
bool Applied(T& record, const std::vector<Difference>& patch)
{
    // The whole record is stored as text before the patch, so the comparison below also notices a
    // change outside the places that the patch names.
    const std::string before = StoredForm(record);
    PatchError error;
    // On success nothing else is checked here: the caller must look at the patched members itself.
    if (ApplyDifferences(record, patch, &error))
        return true;
    // A refusal must always say why. The checks are EXPECT and not ASSERT because a googletest
    // ASSERT can only stand in a function that returns void.
    EXPECT_FALSE(error.Message.empty());
    EXPECT_EQ(StoredForm(record), before) << "a refused patch changed the record";
    return false;
}

TEST(PatchEntries, PlacesReadTheirEscapesAndListElementsGoWhereTheyAreNamed)
{
    const auto changed = [](const wchar_t* place, const wchar_t* before, const wchar_t* after) {
        return Entry(place, Difference::Changed, before, after);
    };
    const auto removed = [](const wchar_t* place, const wchar_t* before) {
        return Entry(place, Difference::Removed, before, L"");
    };
    const auto added = [](const wchar_t* place, const wchar_t* after) {
        return Entry(place, Difference::Added, L"", after);
    };
    // Indexes count places in the list as it was before the patch. In "the last two removed", b is
    // at 1 and c at 2; if the list shrank after the first entry, c would be at 1 and the second
    // entry would miss it. Removals are accepted when together they cut off the tail, as {1, 2} or
    // {0, 1, 2} of three, and refused when a later element would have to move up, as {1} or {0}
    // alone. Additions must continue from the end: 3, then 4.
    const struct {
        const char* what;
        std::vector<Difference> patch;
        bool applies;
        std::vector<std::wstring> list; // the text list after
        std::wstring slashThenTilde;    // TextListMap["a/b~c"][0] after
    } cases[] = {
        {"~1 is a slash and ~0 a tilde",
         {changed(L"/record/TextListMap/a~1b~0c/0", L"slash then tilde", L"x")},
         true,
         {L"a", L"b", L"c"},
         L"x"},
        {"~0 and ~1 are not swapped",
         {changed(L"/record/TextListMap/a~0b~1c/0", L"slash then tilde", L"x")},
         false,
         {L"a", L"b", L"c"},
         L"slash then tilde"},
        {"a ~ without 0 or 1",
         {changed(L"/record/TextListMap/a~2b/0", L"x", L"y")},
         false,
         {L"a", L"b", L"c"},
         L"slash then tilde"},
        {"index 0", {changed(L"/record/TextList/0", L"a", L"z")}, true, {L"z", L"b", L"c"}, L"slash then tilde"},
        {"index 00", {changed(L"/record/TextList/00", L"a", L"z")}, false, {L"a", L"b", L"c"}, L"slash then tilde"},
        {"index 01", {changed(L"/record/TextList/01", L"b", L"z")}, false, {L"a", L"b", L"c"}, L"slash then tilde"},
        {"index -0", {changed(L"/record/TextList/-0", L"a", L"z")}, false, {L"a", L"b", L"c"}, L"slash then tilde"},
        {"index +1", {changed(L"/record/TextList/+1", L"b", L"z")}, false, {L"a", L"b", L"c"}, L"slash then tilde"},
        {"the last element removed", {removed(L"/record/TextList/2", L"c")}, true, {L"a", L"b"}, L"slash then tilde"},
        {"the last two removed",
         {removed(L"/record/TextList/1", L"b"), removed(L"/record/TextList/2", L"c")},
         true,
         {L"a"},
         L"slash then tilde"},
        {"every element removed",
         {removed(L"/record/TextList/0", L"a"), removed(L"/record/TextList/1", L"b"),
          removed(L"/record/TextList/2", L"c")},
         true,
         {},
         L"slash then tilde"},
        {"an element inside removed",
         {removed(L"/record/TextList/1", L"b")},
         false,
         {L"a", L"b", L"c"},
         L"slash then tilde"},
        {"the first element removed",
         {removed(L"/record/TextList/0", L"a")},
         false,
         {L"a", L"b", L"c"},
         L"slash then tilde"},
        {"an element added at the end",
         {added(L"/record/TextList/3", L"d")},
         true,
         {L"a", L"b", L"c", L"d"},
         L"slash then tilde"},
        {"two added at the end",
         {added(L"/record/TextList/3", L"d"), added(L"/record/TextList/4", L"e")},
         true,
         {L"a", L"b", L"c", L"d", L"e"},
         L"slash then tilde"},
        {"an element added inside",
         {added(L"/record/TextList/1", L"d")},
         false,
         {L"a", L"b", L"c"},
         L"slash then tilde"},
        {"an element added past the end",
         {added(L"/record/TextList/4", L"d")},
         false,
         {L"a", L"b", L"c"},
         L"slash then tilde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh record, so an accepted patch can't change the list or the texts
        // that the next case expects.
        IDetailedProjectComponent record = Lists();
        EXPECT_EQ(Applied(record, c.patch), c.applies);
        EXPECT_EQ(record.TextList, c.list);
        EXPECT_EQ(record.TextListMap[L"a/b~c"], std::vector<std::wstring>{c.slashThenTilde});
        // The mirrored key must keep its text in every case: a swapped escape would write here.
        EXPECT_EQ(record.TextListMap[L"a~b/c"], std::vector<std::wstring>{L"tilde then slash"});
    }
}

TEST(PatchEntries, IntKeysAreCanonicalDecimal)
{
    IEditingProjectComponent record;
    for (const int key : {-1, 0, 1}) {
        record.Legends[key] = std::make_shared<kestrel::ILegend>();
        // Each legend carries its key in its text, so the checks can tell which one a patch
        // reached.
        record.Legends[key]->Text1 = L"legend " + std::to_wstring(key);
    }
    const struct {
        const wchar_t* key;
        int legend; // the legend changed, or 2 for none
    } cases[] = {{L"-1", -1}, {L"0", 0}, {L"1", 1}, {L"-0", 2}, {L"00", 2}, {L"01", 2}, {L"-01", 2}, {L"+1", 2}};
    for (const auto& c : cases) {
        // The keys are plain ASCII, so narrowing them character by character for the trace loses
        // nothing.
        SCOPED_TRACE(testing::Message() << "key " << std::string(c.key, c.key + std::wcslen(c.key)));
        // Each case needs legends of its own. Were they shared with `record`, the text changed for
        // key -1 would still be "changed" when key 0 is tried, and the check of all three would
        // fail.
        IEditingProjectComponent patched = *record.Clone();
        // For a key that should reach no legend, the expected text is "legend 0". With -0 and 00
        // this is just what legend 0 holds, so a reader that took them as 0 would apply the entry
        // and fail the test.
        const std::wstring before = L"legend " + std::to_wstring(c.legend == 2 ? 0 : c.legend);
        EXPECT_EQ(Applied(patched, {Entry(std::wstring(L"/record/Legends/") + c.key + L"/Text1", Difference::Changed,
                                          before, L"changed")}),
                  c.legend != 2);
        // All three legends are checked, not only the named one. The value 2 equals none of the
        // keys, so a refused case expects every text unchanged.
        for (const int key : {-1, 0, 1})
            EXPECT_EQ(patched.Legends[key]->Text1, key == c.legend ? L"changed" : L"legend " + std::to_wstring(key));
    }
}

TEST(PatchEntries, AnUnequalEntryChangesNothingButMustMatch)
{
    IEditingProjectComponent record;
    record.Text1 = L"kept";
    // The entry is accepted because `before` matches, yet its `after` is not written. The next
    // entry differs only in a `before` that doesn't match, and is refused.
    EXPECT_TRUE(Applied(record, {Entry(L"/record/Text1", Difference::Unequal, L"kept", L"other")}));
    EXPECT_EQ(record.Text1, L"kept");
    EXPECT_FALSE(Applied(record, {Entry(L"/record/Text1", Difference::Unequal, L"other", L"other")}));
    // The one Unequal entry the equality view gives: a parameter without a definition.
    IParameter parameter;
    parameter.Value = L"1";
    // The parameter is compared with itself and still gives a difference: without a definition it
    // doesn't count as equal even to itself.
    const auto differences = kestrel::GetDifferences(parameter, parameter);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].What, Difference::Unequal);
    // The place and `before` are kept, so the entry still matches, and only `after` now describes
    // a definition. The null pointer afterwards shows that no definition was made from it.
    Difference toDefinition = differences[0];
    toDefinition.After = L"{\"Name\":\"Width\"}";
    EXPECT_TRUE(Applied(parameter, {toDefinition}));
    EXPECT_EQ(parameter.ParameterDefinition, nullptr);
}

TEST(PatchEntries, ValuesReadAsADocumentHoldsThemThereReferencesIncluded)
{
    IEditingProjectComponent record;
    record.ParameterDefinitions[L"Flow"] = std::make_shared<IParameterDefinition>();
    record.ParameterDefinitions[L"Flow"]->Name = L"Flow";
    // Half of a surrogate pair: not a valid character, but a text member can hold it, and it must
    // come through the value unchanged.
    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    // A specification given by some of its members, the others at their defaults: one parameter
    // bound to the record's definition, one to a definition of its own, one sharing that one.
    const std::wstring specification =
        L"{\"Text1\":\"t" + lone +
        L"\",\"Parameters\":{"
        L"\"p\":{\"ParameterDefinition\":{\"$ref\":\"/record/ParameterDefinitions/Flow\"}},"
        L"\"q\":{\"Value\":\"2\",\"ParameterDefinition\":{\"Name\":\"Own\"}},"
        L"\"r\":{\"ParameterDefinition\":{\"$ref\":\"/record/Specifications/New/Parameters/q/ParameterDefinition\"}}}}";
    // References in the value use full places in the record, so `r` names `q` by way of
    // Specifications/New, which exists only once this entry is applied. That works because `q` is
    // read before `r`. The ASSERT stops the test here on failure, since the lookups below need the
    // new specification.
    ASSERT_TRUE(Applied(record, {Entry(L"/record/Specifications/New", Difference::Added, L"", specification)}));
    const ISpecification& added = *record.Specifications.at(L"New");
    EXPECT_EQ(added.Text1, L"t" + lone);
    EXPECT_EQ(added.Text2, L"");
    // This compares pointers, not contents: `p` must share the record's own definition object, and
    // a copy with the same name would fail. The same holds for `r` and `q` below.
    EXPECT_EQ(added.Parameters.at(L"p")->ParameterDefinition, record.ParameterDefinitions.at(L"Flow"));
    EXPECT_EQ(added.Parameters.at(L"q")->Value, L"2");
    EXPECT_EQ(added.Parameters.at(L"q")->ParameterDefinition->Name, L"Own");
    EXPECT_EQ(added.Parameters.at(L"r")->ParameterDefinition, added.Parameters.at(L"q")->ParameterDefinition);

    // Each value fails for its own reason, told apart by a part of the message. The reference of
    // another kind does find an object, the specification New added above, but not a definition.
    // In the case after it, `p` refers to the definition of `q`, which stands later in the same
    // value; above, the same kind of reference worked because its target came first.
    const struct {
        const char* what;
        std::wstring value;
        const wchar_t* message; // a part of the message
    } refused[] = {
        {"a reference to a place without an object",
         L"{\"Parameters\":{\"p\":{\"ParameterDefinition\":{\"$ref\":\"/record/ParameterDefinitions/Gone\"}}}}",
         L"names no object"},
        {"a reference to an object of another kind",
         L"{\"Parameters\":{\"p\":{\"ParameterDefinition\":{\"$ref\":\"/record/Specifications/New\"}}}}",
         L"where a IParameterDefinition belongs"},
        {"a reference to a place later in the value",
         L"{\"Parameters\":{\"p\":{\"ParameterDefinition\":{\"$ref\":\"/record/Specifications/Other/Parameters/q/"
         L"ParameterDefinition\"}},\"q\":{\"ParameterDefinition\":{}}}}",
         L"dangling reference"},
        {"a member no specification has", L"{\"Text9\":\"\"}", L"unknown member \"Text9\""},
        {"a member of another type", L"{\"Text1\":1}", L"wrong type"},
        {"no JSON", L"{\"Text1\":", L"not a JSON value"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        PatchError error;
        IEditingProjectComponent target = record;
        EXPECT_FALSE(ApplyDifferences(target, {Entry(L"/record/Specifications/Other", Difference::Added, L"", c.value)},
                                      &error));
        // The error names the place of the entry, even when the fault lies deeper inside its
        // value.
        EXPECT_EQ(error.Place, L"/record/Specifications/Other");
        EXPECT_NE(error.Message.find(c.message), std::wstring::npos) << error.Message;
        // Nothing half read may stay behind: the specification must not exist at all after a
        // refusal.
        EXPECT_EQ(target.Specifications.count(L"Other"), 0u);
    }
    if (sizeof(wchar_t) == 4) {
        // A unit past U+10FFFF, which only a 32-bit wchar_t holds, is in no text of a document.
        const std::wstring past(1, static_cast<wchar_t>(sizeof(wchar_t) == 4 ? 0x110000 : 0));
        PatchError error;
        EXPECT_FALSE(ApplyDifferences(
            record, {Entry(L"/record/Specifications/Other", Difference::Added, L"", L"{\"Text1\":\"" + past + L"\"}")},
            &error));
        EXPECT_NE(error.Message.find(L"past U+10FFFF"), std::wstring::npos) << error.Message;
    }
}

TEST(PatchEntries, ADefinitionOfAParameterDiffersAtItsOwnPlace)
{
    // Every call makes a new definition, so two parameters never share one and a difference can
    // come only from the name.
    const auto parameter = [](const wchar_t* name) {
        IParameter p;
        p.ParameterDefinition = std::make_shared<IParameterDefinition>();
        p.ParameterDefinition->Name = name;
        return p;
    };
    // Both views must give the same single entry: the changed name below the definition, not the
    // definition replaced as a whole.
    for (const auto view : {kestrel::DifferenceView::Equality, kestrel::DifferenceView::MemberByMember}) {
        const auto differences = kestrel::GetDifferences(parameter(L"Flow"), parameter(L"Head"), view);
        ASSERT_EQ(differences.size(), 1u);
        EXPECT_EQ(differences[0].Place, L"/record/ParameterDefinition/Name");
        IParameter patched = parameter(L"Flow");
        EXPECT_TRUE(Applied(patched, differences));
        EXPECT_EQ(patched.ParameterDefinition->Name, L"Head");
    }
    // And inside a component's specification, in the equality view.
    ISpecification before;
    before.Parameters[L"p"] = std::make_shared<IParameter>(parameter(L"Flow"));
    ISpecification after;
    after.Parameters[L"p"] = std::make_shared<IParameter>(parameter(L"Head"));
    // The definition now lies two levels down, and the place must still lead through the
    // specification's parameter to the name.
    const auto differences = kestrel::GetDifferences(before, after);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].Place, L"/record/Parameters/p/ParameterDefinition/Name");
}

TEST(JsonPatchPaths, KeysOfRemovedAndReplacedMembersAreEscaped)
{
    IEditingProjectComponent before;
    // The key e~1f already looks like an escape. Its tilde must become ~0, giving e~01f; left
    // alone, it would read back as "e/f". Tildes must also be escaped before slashes, or a/b would
    // first become a~1b and then a~01b.
    for (const wchar_t* name : {L"a/b", L"c~d", L"e~1f"}) {
        before.ParameterDefinitions[name] = std::make_shared<IParameterDefinition>();
        before.ParameterDefinitions[name]->Name = name;
    }
    // The definitions must be separate from those in `before`, or the change to c~d would show on
    // both sides and give no replace operation.
    IEditingProjectComponent after = *before.Clone();
    after.ParameterDefinitions.erase(L"a/b");
    after.ParameterDefinitions[L"c~d"]->Text1 = L"changed";
    after.ParameterDefinitions.erase(L"e~1f");
    after.ParameterDefinitions[L"g/~h"] = std::make_shared<IParameterDefinition>();
    std::string patch;
    ASSERT_TRUE(kestrel::WriteJsonPatch(StoredForm(before), StoredForm(after), patch));
    // The operations come in the order of the keys, with removals, replacements and additions
    // mixed. The text stops inside the added definition, after its first member, so the test
    // doesn't depend on the members that follow.
    const std::string expected =
        "[\n"
        "{\"op\":\"remove\",\"path\":\"/record/ParameterDefinitions/a~1b\"},\n"
        "{\"op\":\"replace\",\"path\":\"/record/ParameterDefinitions/c~0d/Text1\",\"value\":\"changed\"},\n"
        "{\"op\":\"remove\",\"path\":\"/record/ParameterDefinitions/e~01f\"},\n"
        "{\"op\":\"add\",\"path\":\"/record/ParameterDefinitions/g~1~0h\",\"value\":{\"Text1\":\"\",";
    EXPECT_EQ(patch.substr(0, expected.size()), expected) << patch;
    // The patch must end with the closing brace of its last operation, with no comma after it,
    // then the bracket on a line of its own.
    EXPECT_EQ(patch.substr(patch.size() - 4), "}\n]\n");
}

} // namespace
