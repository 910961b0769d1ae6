/*
 * Tests how category properties share ownership of the parameter definitions in their maps. The
 * fixture makes one property the sole holder of two definitions, beside a null entry, and observes
 * them without owning them. Each test then copies, moves, assigns or destroys that property and
 * reads the reference counts to learn how many maps still hold a definition.
 */
#include <KestrelCore/Categories/ICategoryProperty.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "CategoryTraits.h"

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kestrel_test {

using kestrel::ICategoryProperty;
using kestrel::IParameterDefinition;
using kestrel::ParameterDefinitionMap;

static_assert(std::has_virtual_destructor<ICategoryProperty>::value, "destroyed through a base pointer");
// Copying the texts and the map can allocate and so throw; adding a noexcept move constructor
// would break this assertion.
static_assert(!std::is_nothrow_move_constructible<ICategoryProperty>::value, "moving copies");

using Properties = testing::Types<ICategoryProperty>;
INSTANTIATE_TYPED_TEST_SUITE_P(CategoryProperty, ValueRecordTest, Properties);

// A property that is the only holder of two definitions, watched through weak pointers.
class CategoryPropertySharingTest : public testing::Test {
protected:
    CategoryPropertySharingTest()
    {
        property.Text1 = L"A";
        // The map copies its pointers out of a temporary list that dies with this statement, so
        // each definition is back to a count of 1 before a test starts.
        property.ParameterDefinitions = {
            {L"Power", Definition(L"Power")}, {L"Empty", nullptr}, {L"Speed", Definition(L"Speed")}};
        power = property.ParameterDefinitions.at(L"Power");
        speed = property.ParameterDefinitions.at(L"Speed");
    }

    ICategoryProperty property;
    std::weak_ptr<IParameterDefinition> power;
    std::weak_ptr<IParameterDefinition> speed;
};

TEST_F(CategoryPropertySharingTest, CopySharesEveryDefinitionUntilItIsDestroyed)
{
    {
        const ICategoryProperty copy(property);
        EXPECT_EQ(copy.ParameterDefinitions, property.ParameterDefinitions);
        EXPECT_EQ(power.use_count(), 2);
        EXPECT_EQ(speed.use_count(), 2);
        // A null definition still counts as an entry: the copy has to keep the key, and at() would
        // throw without it.
        ASSERT_EQ(copy.ParameterDefinitions.count(L"Empty"), 1u);
        EXPECT_EQ(copy.ParameterDefinitions.at(L"Empty"), nullptr);
    }
    EXPECT_EQ(power.use_count(), 1);
    EXPECT_EQ(speed.use_count(), 1);
}

TEST_F(CategoryPropertySharingTest, MovingCopiesAndTheSourceKeepsItsShare)
{
    const ICategoryProperty moved(std::move(property));
    // Map equality compares the shared pointers by address, so this demands the same definitions,
    // not merely equal ones.
    EXPECT_EQ(moved.ParameterDefinitions, property.ParameterDefinitions);
    EXPECT_EQ(property.Text1, L"A");
    // Both maps hold the definition, hence 2; a move that took the map would leave 1.
    EXPECT_EQ(power.use_count(), 2);
}

TEST_F(CategoryPropertySharingTest, AssignmentReleasesWhatItHeldAndSharesTheSource)
{
    ICategoryProperty source;
    // The key is the same as in the fixture but the definition differs, so an assignment that kept
    // existing keys would leave the old one alive.
    source.ParameterDefinitions = {{L"Power", Definition(L"Other power")}};
    const std::weak_ptr<IParameterDefinition> sourcePower = source.ParameterDefinitions.at(L"Power");

    property = source;
    EXPECT_TRUE(power.expired()) << "the last holder let go";
    EXPECT_TRUE(speed.expired());
    EXPECT_EQ(property.ParameterDefinitions, source.ParameterDefinitions);
    EXPECT_EQ(property.Text1, L"");
    EXPECT_EQ(sourcePower.use_count(), 2);
}

TEST_F(CategoryPropertySharingTest, SelfAssignmentReleasesNothing)
{
    ICategoryProperty& alias = property;
    property = alias;
    property = std::move(alias);
    // Still the only holder: an assignment that emptied its map first would have destroyed them.
    EXPECT_EQ(power.use_count(), 1);
    EXPECT_EQ(speed.use_count(), 1);
    ASSERT_EQ(property.ParameterDefinitions.size(), 3u);
    EXPECT_EQ(property.ParameterDefinitions.at(L"Power"), power.lock());
    EXPECT_EQ(property.Text1, L"A");
}

TEST_F(CategoryPropertySharingTest, DestroyingTheLastHolderDestroysItsDefinitions)
{
    auto holder = std::make_unique<ICategoryProperty>(property);
    // Drops the fixture's share, taking the count from 2 to 1, so that the reset below releases
    // the last one.
    property = ICategoryProperty();
    ASSERT_EQ(power.use_count(), 1);
    holder.reset();
    EXPECT_TRUE(power.expired());
    EXPECT_TRUE(speed.expired());
}

} // namespace kestrel_test
