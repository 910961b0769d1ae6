/*
 * Checks the legend record: its two static lookups by type, equality, Clone and copying. The tests
 * build legends through Filled and compare them either with ==, which sees the Id alone, or
 * through Tie where the other members matter too.
 */
#include <KestrelCore/Legends/ILegend.h>

#include "LegendTraits.h"

#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

namespace {

using kestrel::ILegend;
using kestrel_test::Tie;

// A legend with every member filled under `id`.
ILegend Filled(long long id)
{
    return kestrel_test::RecordTraits<ILegend>::Make(id, L"平面图例");
}

TEST(LegendTest, LookupsOfEveryKindAndOfValuesOutsideTheEnumeration)
{
    // The three valid types map to codes one below their value, for example 3 to 2. The other
    // values, INT_MIN and INT_MAX included, give an empty name and -1.
    const struct {
        int value;
        const wchar_t* name;
        int code;
    } cases[] = {
        {1, L"平面图例", 0}, {2, L"立面图例", 1}, {3, L"侧面图例", 2}, {0, L"", -1},       {4, L"", -1},
        {-1, L"", -1},       {-3, L"", -1},       {INT_MAX, L"", -1},  {INT_MIN, L"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto type = static_cast<ILegend::LegendType>(c.value);
        EXPECT_EQ(ILegend::GetTypeName(type), c.name);
        EXPECT_EQ(ILegend::GetLegendTypeInDigitalModule(type), c.code);
    }
    // If the source were read in a wrong encoding, both texts compared above could be garbled
    // alike; the length of four characters would give that away.
    EXPECT_EQ(ILegend::GetTypeName(ILegend::Plan).size(), 4u);
    static_assert(ILegend::LegendType::Side == ILegend::Side && ILegend::Elevation == 2, "nested unscoped");
    static_assert(std::is_same<std::underlying_type<ILegend::LegendType>::type, int>::value, "int based");
}

TEST(LegendTest, EqualityLooksAtIdOnly)
{
    EXPECT_TRUE(ILegend() == ILegend());
    EXPECT_EQ(ILegend().Id, -1);

    // Every pair of these: equal exactly when the Id is the same.
    ILegend legends[] = {Filled(1), Filled(1), Filled(2), Filled(-1), Filled(1LL << 40)};
    legends[1].Text1 = L"other";
    legends[1].Number = 8;
    legends[1].Text2.clear();
    legends[1].Text3 = L"V2";
    for (auto& left : legends) {
        for (auto& right : legends) {
            EXPECT_EQ(left == right, left.Id == right.Id);
            EXPECT_EQ(left != right, left.Id != right.Id);
        }
    }
    ILegend sameButId = Filled(1);
    sameButId.Id = 2;
    EXPECT_TRUE(Filled(1) != sameButId);
}

TEST(LegendTest, CloneIsAnIndependentEqualObject)
{
    ILegend source = Filled(42);
    const auto clone = source.Clone();
    ASSERT_TRUE(clone);
    EXPECT_NE(clone.get(), &source);
    // The caller is the sole owner of the new object.
    EXPECT_EQ(clone.use_count(), 1);
    EXPECT_EQ(Tie(*clone), Tie(source));
    EXPECT_TRUE(*clone == source);

    clone->Text1 = L"changed";
    clone->Number = 0;
    // A freshly built legend supplies the expected text, untouched by the change to the clone.
    EXPECT_EQ(source.Text1, Filled(42).Text1);
    EXPECT_EQ(source.Number, 7);
}

TEST(LegendTest, CopyMoveAndSelfAssignmentKeepEveryMember)
{
    const ILegend reference = Filled(9);
    ILegend legend = reference;
    ILegend& alias = legend;
    legend = alias;
    EXPECT_EQ(Tie(legend), Tie(reference));

    ILegend moved(std::move(legend)); // no move constructor: a copy
    EXPECT_EQ(Tie(legend), Tie(reference));
    EXPECT_EQ(Tie(moved), Tie(reference));
    static_assert(std::has_virtual_destructor<ILegend>::value, "polymorphic record");
}

} // namespace

namespace kestrel_test {

using Legends = testing::Types<ILegend>;
// Adds the shared record tests for ILegend.
INSTANTIATE_TYPED_TEST_SUITE_P(Legend, ValueRecordTest, Legends);

} // namespace kestrel_test
