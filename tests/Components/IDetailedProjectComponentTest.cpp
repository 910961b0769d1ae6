/*
 * Tests copying, moving and self-assignment of detailed project components, whose list, map and
 * pairs come on top of inherited project members. Values are compared through Tie against an
 * untouched reference record, while Storage notes the addresses of heap data to tell a handover
 * from a copy. Copies have to be fully independent. Moves have to hand over the detail storage,
 * empty the source's detail and keep its inherited part.
 */
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>

#include "ComponentTraits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace {

using kestrel::IDetailedProjectComponent;
using kestrel::IProjectComponent;
using kestrel_test::RecordTraits;
using kestrel_test::Tie;

using Detailed = IDetailedProjectComponent;

static_assert(std::is_base_of<IProjectComponent, Detailed>::value, "an IProjectComponent");
static_assert(std::has_virtual_destructor<Detailed>::value, "polymorphic");

// A target that already holds detail of its own, including a key the source also has, so that
// an assignment which merges instead of replacing shows.
Detailed OccupiedTarget()
{
    Detailed c;
    c.Name = L"occupied";
    c.Number1 = 3;
    c.Status = L"DELETED";
    c.TextList = {L"stale"};
    // The source maps "a" to an empty list and has no "z". Inserting without overwriting would
    // leave the stale text under "a", and merging would leave "z" behind.
    c.TextListMap = {{L"a", {L"stale entry under a key the source has"}}, {L"z", {L"stale"}}};
    c.TextPair1 = {L"stale", L"stale"};
    c.TextPair3 = {L"stale", L"stale"};
    return c;
}

void ExpectDetailEmpty(const Detailed& c)
{
    EXPECT_TRUE(c.TextList.empty());
    EXPECT_TRUE(c.TextListMap.empty());
    for (const auto* pair : {&c.TextPair1, &c.TextPair2, &c.TextPair3}) {
        EXPECT_TRUE(pair->first.empty());
        EXPECT_TRUE(pair->second.empty());
    }
}

// Keeps a location as a number, so it can still be compared after the object it came from has
// given up its storage.
std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Where the source's list elements, first map entry and a long pair text live: a move hands
// exactly this storage to the target.
struct Storage {
    // Needs a record with a non-empty map, since begin() of an empty one can't be dereferenced.
    // The pair text must be long as well: a short one lives inside the record, and its address
    // would change with the record.
    explicit Storage(const Detailed& c)
        : list(Address(c.TextList.data())), mapEntry(Address(&*c.TextListMap.begin())),
          pairText(Address(c.TextPair1.second.data()))
    {
    }
    std::uintptr_t list;
    std::uintptr_t mapEntry;
    std::uintptr_t pairText;
};

class DetailedProjectComponentTest : public testing::Test {
protected:
    // Built anew for each test and const, so comparisons don't depend on the source that the test
    // modifies.
    const Detailed reference = RecordTraits<Detailed>::Filled();
};

TEST_F(DetailedProjectComponentTest, DefaultsAreEmptyDetailAndProjectDefaults)
{
    const Detailed c;
    ExpectDetailEmpty(c);
    // Naming the base type limits the comparison to the inherited members; the detail was checked
    // just before.
    EXPECT_EQ(Tie<IProjectComponent>(c), Tie(IProjectComponent()));
}

TEST_F(DetailedProjectComponentTest, CopiesAreEqualButShareNothing)
{
    const struct {
        const char* name;
        Detailed (*copy)(const Detailed& source);
    } operations[] = {
        {"copy constructor", [](const Detailed& source) { return Detailed(source); }},
        {"copy assignment",
         [](const Detailed& source) {
             Detailed target = OccupiedTarget();
             target = source;
             return target;
         }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        const Detailed source = RecordTraits<Detailed>::Filled();
        Detailed copy = operation.copy(source);
        EXPECT_EQ(Tie(copy), Tie(reference));

        // The edits reach different depths: the list, a new key, lists under existing keys, a
        // pair's text and an inherited text. Storage shared at one of these levels would show up
        // as a change in the source.
        copy.TextList.push_back(L"added");
        copy.TextListMap[L"new"].push_back(L"added");
        copy.TextListMap.at(L"b").push_back(L"added inside a mapped list");
        copy.TextListMap.at(L"a").push_back(L"added to an empty mapped list");
        copy.TextPair1.second += L"!";
        copy.Text6 += L"!";
        EXPECT_EQ(Tie(source), Tie(reference));
    }

    // Assigning an empty record has to clear the target: its three list elements, three keys and
    // the pair texts must all go.
    Detailed target = RecordTraits<Detailed>::Filled();
    const Detailed empty;
    target = empty;
    EXPECT_EQ(Tie(target), Tie(empty));
}

TEST_F(DetailedProjectComponentTest, MovesTakeTheDetailAndCopyTheInheritedPart)
{
    const struct {
        const char* name;
        Detailed (*move)(Detailed& source);
    } operations[] = {
        {"move constructor", [](Detailed& source) { return Detailed(std::move(source)); }},
        {"move assignment",
         [](Detailed& source) {
             Detailed target = OccupiedTarget();
             target = std::move(source);
             // Returning by value either constructs the result in place or moves it, and a move
             // keeps the storage, so the addresses remain comparable.
             return target;
         }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        Detailed source = RecordTraits<Detailed>::Filled();
        // Has to be read before the move, since afterwards the source has no first map entry to
        // point at.
        const Storage before(source);
        Detailed target = operation.move(source);

        EXPECT_EQ(Tie(target), Tie(reference));
        const Storage after(target);
        EXPECT_EQ(after.list, before.list);
        EXPECT_EQ(after.mapEntry, before.mapEntry);
        EXPECT_EQ(after.pairText, before.pairText);

        // Stricter than the standard library's general promise for a moved-from string, which is
        // only a valid but unspecified value.
        ExpectDetailEmpty(source);
        // Texts, status, versions, numbers, Value, flags.
        EXPECT_EQ(Tie<IProjectComponent>(source), Tie<IProjectComponent>(reference));

        source.TextListMap[L"after"].push_back(L"the moved-from map is ready for use");
        source.TextList.push_back(L"so is the list");
        // Exactly one key: none of the original "b", "a" and "长" came back. The target check below
        // shows that these writes didn't reach the storage handed over.
        EXPECT_EQ(source.TextListMap.size(), 1u);
        EXPECT_EQ(source.TextListMap.begin()->second.size(), 1u);
        EXPECT_EQ(Tie(target), Tie(reference));
    }
}

TEST_F(DetailedProjectComponentTest, SelfAssignmentLeavesEveryMemberUnchanged)
{
    Detailed c = RecordTraits<Detailed>::Filled();
    const Storage before(c);
    Detailed& alias = c;

    c = alias;
    EXPECT_EQ(Tie(c), Tie(reference));
    c = std::move(alias);
    EXPECT_EQ(Tie(c), Tie(reference));
    // One reading covers both self-assignments. Copying to a temporary and swapping would keep the
    // values but change these addresses, so equal values alone are not enough here.
    const Storage after(c);
    EXPECT_EQ(after.list, before.list);
    EXPECT_EQ(after.mapEntry, before.mapEntry);
    EXPECT_EQ(after.pairText, before.pairText);
}

} // namespace

namespace kestrel_test {

using DetailedProjectComponents = testing::Types<IDetailedProjectComponent>;
INSTANTIATE_TYPED_TEST_SUITE_P(DetailedProjectComponent, ValueRecordTest, DetailedProjectComponents);

} // namespace kestrel_test
