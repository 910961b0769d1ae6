#include <KestrelCore/Categories/ICategory.h>
#include <KestrelCore/Categories/ICategoryMapping.h>

#include "../Support/ValueRecordTest.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kestrel_test {

using kestrel::ICategory;
using kestrel::ICategoryMapping;

using Texts = std::vector<std::wstring>;

template <>
struct RecordTraits<ICategory> {
    using T = ICategory;
    static auto Tie(const T& r)
    {
        return std::make_tuple(r.Number1, r.Text1, r.Text2, r.Number2, r.Text3, r.Value, r.Number3, r.Text4,
                               r.Text5, r.TextList, r.Number4, r.m_IsLeaf);
    }
    static auto Defaults()
    {
        const std::wstring empty;
        return std::make_tuple(0, empty, empty, 0, empty, 0.0, 0, empty, empty, Texts(), -1, true);
    }
    static T Make(const std::wstring& tag, bool isLeaf)
    {
        T r;
        r.Number1 = 11;
        r.Text1 = LongText(tag + L"-1");
        r.Text2 = LongText(tag + L"-2");
        r.Number2 = -22;
        r.Text3 = LongText(tag + L"-3");
        r.Value = 3.5e-7;
        r.Number3 = 33;
        r.Text4 = LongText(tag + L"-4");
        r.Text5 = LongText(tag + L"-5");
        r.TextList = {LongText(tag + L"-a"), L"", LongText(tag + L"-c")};
        r.Number4 = 0;
        r.SetIsLeaf(isLeaf);
        return r;
    }
    static T Filled() { return Make(L"暖通空调", false); }
    static T Other() { return Make(L"other", true); }
    static T MovedFrom() { return Filled(); } // moves copy
    static void Change(T& r) { r.TextList[2] += L"!"; }
};

template <>
struct RecordTraits<ICategoryMapping> {
    using T = ICategoryMapping;
    using Category = RecordTraits<ICategory>;
    static auto Tie(const T& r) { return std::tuple_cat(Category::Tie(r.Category), std::make_tuple(r.Text1)); }
    static auto Defaults() { return std::tuple_cat(Category::Defaults(), std::make_tuple(std::wstring())); }
    static T Make(const ICategory& category, const std::wstring& text)
    {
        T r;
        r.Category = category;
        r.Text1 = text;
        return r;
    }
    static T Filled() { return Make(Category::Filled(), LongText(L"mapped-to")); }
    static T Other() { return Make(Category::Other(), LongText(L"elsewhere")); }
    static T MovedFrom() { return Filled(); } // moves copy
    // A copy of a non-leaf mapping made a leaf must leave its source's category alone.
    static void Change(T& r) { r.Category.SetIsLeaf(true); }
};

using CategoryRecords = testing::Types<ICategory, ICategoryMapping>;
INSTANTIATE_TYPED_TEST_SUITE_P(Category, ValueRecordTest, CategoryRecords);

// Polymorphic through their destructor alone, and without move operations: an rvalue binds to
// the copy constructor, which may allocate, so nothing is nothrow-movable.
template <typename T>
constexpr bool kPolymorphicCopyOnMove = std::has_virtual_destructor<T>::value && std::is_polymorphic<T>::value &&
                                        !std::is_aggregate<T>::value && !std::is_nothrow_move_constructible<T>::value &&
                                        !std::is_nothrow_move_assignable<T>::value;
static_assert(kPolymorphicCopyOnMove<ICategory>, "ICategory");
static_assert(kPolymorphicCopyOnMove<ICategoryMapping>, "ICategoryMapping");
static_assert(!std::is_base_of<ICategory, ICategoryMapping>::value, "a mapping holds a category, is not one");

TEST(CategoryTest, TopOthersCategoryCodeIsAFreshEightCharacterText)
{
    std::wstring code = ICategory::GetCategorCodeOfTopOthersCategory();
    EXPECT_EQ(code, L"31900000");
    EXPECT_EQ(code.size(), 8u);
    code[0] = L'X';
    EXPECT_EQ(ICategory::GetCategorCodeOfTopOthersCategory(), L"31900000");
}

TEST(CategoryTest, SetIsLeafStoresTheGivenFlagAndTouchesNothingElse)
{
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
        ICategory expected = RecordTraits<ICategory>::Make(L"leaf", c.given);
        EXPECT_EQ(Tie(category), Tie(expected));
    }
}

} // namespace kestrel_test
