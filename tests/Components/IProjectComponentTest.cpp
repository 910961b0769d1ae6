/*
 * Pins down the interface and behaviour of IProjectComponent and ProjectComponentExistingCheck.
 * Compile-time checks fix the signatures, and the tests then go through the defaults, the four
 * queries that read Status, the flag and version accessors, and copying. The accessor tests run
 * one body over a table of member pointers, which also shows that each pair leaves its sibling
 * member alone. The copy tests compare whole objects through Tie with a filled reference, which
 * the source must still match after a move, as moving falls back to copying.
 */
#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>
#include <KestrelCore/Components/ProjectComponentExistingCheck.h>

#include "ComponentTraits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

using namespace std::string_literals;
using kestrel::IComponent;
using kestrel::IProjectComponent;
using kestrel::ProjectComponentExistingCheck;
using kestrel_test::BitsOf;
using kestrel_test::RecordTraits;
using kestrel_test::Tie;

using Component = IProjectComponent;

// The getters are const, the status queries are not, and the version setters take their text
// by value.
using ConstFlagGetter = bool (Component::*)() const;
// Comparing exact member pointer types turns a changed constness, argument or return type into a
// build error. An added overload of one of these methods breaks the build as well, because taking
// its address becomes ambiguous.
static_assert(std::is_same<decltype(&Component::GetIsSyncable), ConstFlagGetter>::value, "GetIsSyncable is const");
static_assert(std::is_same<decltype(&Component::GetIsUpdatable), ConstFlagGetter>::value, "GetIsUpdatable is const");
static_assert(std::is_same<decltype(&Component::GetVersionInDocument), std::wstring (Component::*)() const>::value,
              "GetVersionInDocument is const and returns a copy");
static_assert(std::is_same<decltype(&Component::GetVersionInLocalDb), std::wstring (Component::*)() const>::value,
              "GetVersionInLocalDb is const and returns a copy");
static_assert(std::is_same<decltype(&Component::SetIsSyncable), void (Component::*)(bool)>::value,
              "SetIsSyncable takes a bool");
static_assert(std::is_same<decltype(&Component::SetIsUpdatable), void (Component::*)(bool)>::value,
              "SetIsUpdatable takes a bool");
static_assert(std::is_same<decltype(&Component::SetVersionInDocument), void (Component::*)(std::wstring)>::value,
              "SetVersionInDocument takes its text by value");
static_assert(std::is_same<decltype(&Component::SetVersionInLocalDb), void (Component::*)(std::wstring)>::value,
              "SetVersionInLocalDb takes its text by value");
// A non-const query cannot be called on a const component, so callers need a mutable object even
// to read the status.
static_assert(std::is_same<decltype(&Component::IsProcessing), bool (Component::*)()>::value,
              "IsProcessing is non-const");
static_assert(std::is_same<decltype(&Component::IsProcessedFailed), bool (Component::*)()>::value,
              "IsProcessedFailed is non-const");
static_assert(std::is_same<decltype(&Component::IsDeleted), bool (Component::*)()>::value, "IsDeleted is non-const");
static_assert(std::is_same<decltype(&Component::IsReleased), bool (Component::*)()>::value, "IsReleased is non-const");
static_assert(std::is_base_of<IComponent, Component>::value, "an IComponent");
static_assert(std::has_virtual_destructor<Component>::value, "destroyable through its pointer");
static_assert(std::has_virtual_destructor<ProjectComponentExistingCheck>::value, "polymorphic");

TEST(ProjectComponentTest, DefaultsAreMinusOneFalseZeroAndEmpty)
{
    Component c;
    // Compares just the inherited part with a fresh IComponent, so a constructor that altered a
    // base member would show.
    EXPECT_EQ(Tie<IComponent>(c), Tie(IComponent()));
    EXPECT_EQ(c.Number1, -1);
    EXPECT_EQ(c.Number2, -1);
    // Comparing bits also tells 0.0 from -0.0, which == treats as equal.
    EXPECT_EQ(BitsOf(c.Value), BitsOf(0.0));
    EXPECT_FALSE(c.IsSyncable);
    EXPECT_FALSE(c.IsUpdatable);
    EXPECT_FALSE(c.GetIsSyncable());
    EXPECT_FALSE(c.GetIsUpdatable());
    for (const std::wstring* text :
         {&c.Text7, &c.Text8, &c.Status, &c.Text9, &c.VersionInLocalDb, &c.VersionInDocument})
        EXPECT_TRUE(text->empty());
    // Status is empty at this point, so none of the four states applies.
    EXPECT_FALSE(c.IsProcessing());
    EXPECT_FALSE(c.IsProcessedFailed());
    EXPECT_FALSE(c.IsDeleted());
    EXPECT_FALSE(c.IsReleased());
}

TEST(ProjectComponentTest, EachStatusQueryMatchesOnlyItsWholeExactText)
{
    enum Answer { None, Processing, ProcessedFailed, Deleted, Released };
    const struct {
        // A std::wstring keeps its length, whereas a plain pointer would cut the cases with an
        // embedded NUL short.
        std::wstring status;
        Answer answer;
    } cases[] = {
        {L"PROCESSING", Processing},
        {L"PROCESSED_FAILED", ProcessedFailed},
        {L"DELETED", Deleted},
        {L"RELEASED", Released},
        {L"", None},
        {L"processing", None},
        {L"Released", None},
        {L"DeLeTeD", None},
        {L"processed_failed", None},
        {L" RELEASED", None},
        {L"RELEASED ", None},
        {L"\tDELETED", None},
        {L"DELETED\n", None},
        {L"RELEASEDX", None},
        {L"RELEASE", None},
        {L"PROCESS", None},
        {L"PROCESSED", None},
        {L"PROCESSED_FAILED_", None},
        {L"PROCESSING_FAILED", None},
        {L"PROCESSED FAILED", None},
        {L"PROCESSINGPROCESSING", None},
        {L"RELEASED,DELETED", None},
        {L"DELETED\0"s, None}, // an embedded NUL: a C-string comparison would match
        {L"\0DELETED"s, None},
        {L"ＤＥＬＥＴＥＤ", None}, // full-width letters
        {L"已发布", None},
    };
    for (const auto& c : cases) {
        // The length is printed because a NUL or a blank at the edge is hard to see: "DELETED"
        // with a trailing NUL has 8 units, the plain word 7.
        SCOPED_TRACE(testing::Message() << "'" << c.status << "', " << c.status.size() << " units");
        Component component;
        component.Status = c.status;
        // All four queries are held against the one answer, so a text accepted by one of them must
        // be refused by the other three, and None means false four times.
        EXPECT_EQ(component.IsProcessing(), c.answer == Processing);
        EXPECT_EQ(component.IsProcessedFailed(), c.answer == ProcessedFailed);
        EXPECT_EQ(component.IsDeleted(), c.answer == Deleted);
        EXPECT_EQ(component.IsReleased(), c.answer == Released);
        // The queries are not const, so this makes sure they leave the text they read as it was.
        EXPECT_EQ(component.Status, c.status);
    }
}

TEST(ProjectComponentTest, FlagAccessorsWriteOnlyTheirOwnFlag)
{
    const struct {
        const char* name;
        bool (Component::*get)() const;
        void (Component::*set)(bool);
        // The member this pair of accessors works on, while otherFlag is the one it must not
        // touch.
        bool Component::*flag;
        bool Component::*otherFlag;
    } accessors[] = {
        {"IsSyncable", &Component::GetIsSyncable, &Component::SetIsSyncable, &Component::IsSyncable,
         &Component::IsUpdatable},
        {"IsUpdatable", &Component::GetIsUpdatable, &Component::SetIsUpdatable, &Component::IsUpdatable,
         &Component::IsSyncable},
    };
    for (const auto& a : accessors) {
        SCOPED_TRACE(a.name);
        Component c;
        // The sequence covers setting a value that is already there and changes in both
        // directions. It ends with true, so the direct write of false after the loop is a real
        // change.
        for (bool value : {true, true, false, false, true}) {
            (c.*a.set)(value);
            EXPECT_EQ((c.*a.get)(), value);
            EXPECT_EQ(c.*a.flag, value);
            EXPECT_FALSE(c.*a.otherFlag);
        }
        c.*a.flag = false; // a caller may fill the member directly
        EXPECT_FALSE((c.*a.get)());
    }
}

TEST(ProjectComponentTest, VersionSettersTakeOnlyADifferentText)
{
    const struct {
        const char* name;
        std::wstring (Component::*get)() const;
        void (Component::*set)(std::wstring);
        std::wstring Component::*version;
        std::wstring Component::*otherVersion;
    } accessors[] = {
        {"VersionInDocument", &Component::GetVersionInDocument, &Component::SetVersionInDocument,
         &Component::VersionInDocument, &Component::VersionInLocalDb},
        {"VersionInLocalDb", &Component::GetVersionInLocalDb, &Component::SetVersionInLocalDb,
         &Component::VersionInLocalDb, &Component::VersionInDocument},
    };
    // This text has to be long: a short one may be stored inside the string object itself, where
    // data() stays the same whatever is assigned, and the storage check below would prove nothing.
    const std::wstring first = L"1.0.0 — a version text long enough to live on the heap";
    const std::wstring second = L"版本 2";
    for (const auto& a : accessors) {
        SCOPED_TRACE(a.name);
        Component c;
        std::wstring argument = first;
        (c.*a.set)(argument);
        EXPECT_EQ(argument, first); // the caller's text was copied, not taken
        EXPECT_EQ((c.*a.get)(), first);
        EXPECT_EQ(c.*a.version, first);
        EXPECT_TRUE((c.*a.otherVersion).empty());

        // An equal text leaves the member as it is: its storage is not swapped for the argument's.
        const auto storage = reinterpret_cast<std::uintptr_t>((c.*a.version).data());
        (c.*a.set)(std::wstring(first));
        // The argument was a temporary with a heap buffer of its own. Had the setter moved it in,
        // data() would now give that buffer's address, so the old address shows that the equal
        // text was dropped. Both addresses are compared as integers.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>((c.*a.version).data()), storage);
        EXPECT_EQ((c.*a.get)(), first);

        (c.*a.set)(second);
        EXPECT_EQ((c.*a.get)(), second);
        (c.*a.set)(first + L" "); // differs only by a trailing blank
        // The comparison in the setter is exact, so one more blank makes the text different and it
        // is stored.
        EXPECT_EQ((c.*a.get)(), first + L" ");
        (c.*a.set)(std::wstring());
        // An empty text is a value like any other and replaces the stored one.
        EXPECT_TRUE((c.*a.get)().empty());
        EXPECT_TRUE((c.*a.otherVersion).empty());
    }
}

TEST(ProjectComponentTest, CopiesCarryEveryMemberAndMovesLeaveTheSourceWhole)
{
    // The reference is filled on its own and not copied from source, so it does not depend on the
    // copying under test.
    const Component reference = RecordTraits<Component>::Filled();

    Component source = RecordTraits<Component>::Filled();
    Component copy(source);
    EXPECT_EQ(Tie(copy), Tie(reference));
    // One text is replaced, one extended in place and one changed through its setter. The source
    // must show none of this, so the two objects share no text.
    copy.Status = L"DELETED";
    copy.Text9 += L"!";
    copy.SetVersionInDocument(L"other");
    EXPECT_EQ(Tie(source), Tie(reference));

    Component moved(std::move(source)); // no move constructor: a copy
    EXPECT_EQ(Tie(moved), Tie(reference));
    EXPECT_EQ(Tie(source), Tie(reference));

    Component assigned;
    assigned = source;
    EXPECT_EQ(Tie(assigned), Tie(reference));
    Component moveAssigned;
    // The source was already passed to std::move above and is read again here, which works because
    // both operations copy.
    moveAssigned = std::move(source); // no move assignment: a copy
    EXPECT_EQ(Tie(moveAssigned), Tie(reference));
    EXPECT_EQ(Tie(source), Tie(reference));

    Component& alias = assigned;
    assigned = alias;
    EXPECT_EQ(Tie(assigned), Tie(reference));
    // This is self-assignment from an rvalue. It ends in the same copy assignment as the line
    // before, so the contents have to survive.
    assigned = std::move(alias);
    EXPECT_EQ(Tie(assigned), Tie(reference));
    // The filled Status is RELEASED, and the query still recognises it after the assignments.
    EXPECT_TRUE(assigned.IsReleased());
}

TEST(ProjectComponentExistingCheckTest, DefaultsAreFalseAndMinusOneAndMovesCopy)
{
    ProjectComponentExistingCheck check;
    EXPECT_FALSE(check.Flag);
    EXPECT_EQ(check.Number, -1);

    const auto filled = Tie(RecordTraits<ProjectComponentExistingCheck>::Filled());
    // Both values differ from the defaults false and -1, so a copy that skipped a member would be
    // noticed in the comparisons below.
    EXPECT_EQ(filled, std::make_tuple(true, 12));
    ProjectComponentExistingCheck source = RecordTraits<ProjectComponentExistingCheck>::Filled();
    ProjectComponentExistingCheck copy(source);
    EXPECT_EQ(Tie(copy), filled);
    ProjectComponentExistingCheck moved(std::move(source)); // no move constructor: a copy
    EXPECT_EQ(Tie(moved), filled);
    EXPECT_EQ(Tie(source), filled);

    check = source;
    EXPECT_EQ(Tie(check), filled);
    ProjectComponentExistingCheck moveAssigned;
    moveAssigned = std::move(source); // no move assignment: a copy
    EXPECT_EQ(Tie(moveAssigned), filled);
    EXPECT_EQ(Tie(source), filled);
    ProjectComponentExistingCheck& alias = check;
    check = alias;
    EXPECT_EQ(Tie(check), filled);

    // Only the copy changes to 0, and the source keeps its 12.
    copy.Number = 0;
    EXPECT_EQ(source.Number, 12);
}

} // namespace

namespace kestrel_test {

using ProjectComponents = testing::Types<IProjectComponent, ProjectComponentExistingCheck>;
// Runs the shared suite once for each type in the list, under a prefix that no other instantiation
// in the test program may use.
INSTANTIATE_TYPED_TEST_SUITE_P(ProjectComponent, ValueRecordTest, ProjectComponents);

} // namespace kestrel_test
