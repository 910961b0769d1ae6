/*
 * Tests the category records: compile-time checks of their special members, the fixed code of the
 * top "others" category, and the leaf flag. The general value suite runs over both record types.
 * The leaf test goes through the public setter and getter, then compares the whole record with one
 * built directly in the expected state.
 */
#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Categories/ICategoryMapping.h>

#include "CategoryTraits.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kestrel_test {

using kestrel::ICategory;
using kestrel::ICategoryMapping;

using CategoryRecords = testing::Types<ICategory, ICategoryMapping>;
INSTANTIATE_TYPED_TEST_SUITE_P(Category, ValueRecordTest, CategoryRecords);

// Polymorphic through their destructor alone, and without move operations: an rvalue binds to
// the copy constructor, which may allocate, so nothing is nothrow-movable.
template <typename T>
constexpr bool kPolymorphicCopyOnMove =
    std::has_virtual_destructor<T>::value&& std::is_polymorphic<T>::value && !std::is_aggregate<T>::value &&
    !std::is_nothrow_move_constructible<T>::value && !std::is_nothrow_move_assignable<T>::value;
static_assert(kPolymorphicCopyOnMove<ICategory>, "ICategory");
static_assert(kPolymorphicCopyOnMove<ICategoryMapping>, "ICategoryMapping");
static_assert(!std::is_base_of<ICategory, ICategoryMapping>::value, "a mapping holds a category, is not one");

TEST(CategoryTest, TopOthersCategoryCodeIsAFreshEightCharacterText)
{
    std::wstring code = ICategory::GetCategorCodeOfTopOthersCategory();
    EXPECT_EQ(code, L"31900000");
    EXPECT_EQ(code.size(), 8u);
    // Changes only the local text, to "X1900000"; the next call still has to give the unchanged
    // digits.
    code[0] = L'X';
    EXPECT_EQ(ICategory::GetCategorCodeOfTopOthersCategory(), L"31900000");
}

TEST(CategoryTest, SetIsLeafStoresTheGivenFlagAndTouchesNothingElse)
{
    // The four pairs cover each start and target state. A setter that toggled would pass {true,
    // false} but fail {true, true}.
    const struct {
        bool held;
        bool given;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << ", given " << c.given);
        ICategory category = RecordTraits<ICategory>::Make(L"leaf", c.held);
        ASSERT_EQ(category.IsLeaf(), c.held);
        category.SetIsLeaf(c.given);
        EXPECT_EQ(category.IsLeaf(), c.given);
        EXPECT_EQ(category.m_IsLeaf, c.given);
        // Same text, new flag: comparing whole records exposes a setter that alters another
        // member.
        ICategory expected = RecordTraits<ICategory>::Make(L"leaf", c.given);
        EXPECT_EQ(Tie(category), Tie(expected));
    }
}

} // namespace kestrel_test
