#include "CurvePrimitiveTraits.h"

#include <tuple>
#include <type_traits>

namespace kestrel_test {

using CurvePrimitives =
    testing::Types<IAxis, ICoefficientDefinition, IConditionDefinition, ICoefficient, ICondition, IXYPoint, ILimit>;
INSTANTIATE_TYPED_TEST_SUITE_P(CurvePrimitive, ValueRecordTest, CurvePrimitives);

using MovingCurvePrimitives =
    testing::Types<IAxis, ICoefficientDefinition, IConditionDefinition, ICoefficient, ICondition>;
INSTANTIATE_TYPED_TEST_SUITE_P(CurvePrimitive, MovingRecordTest, MovingCurvePrimitives);

// Points and limits stay plain aggregates of two doubles, so arrays of them copy as one block.
template <typename T>
class NumberPairTest : public testing::Test {
};
using NumberPairs = testing::Types<IXYPoint, ILimit>;
TYPED_TEST_SUITE(NumberPairTest, NumberPairs);

TYPED_TEST(NumberPairTest, IsATriviallyCopyableAggregateOfTwoDoubles)
{
    static_assert(std::is_aggregate<TypeParam>::value, "brace-initialised by callers");
    static_assert(std::is_trivially_copyable<TypeParam>::value, "copied as one block");
    static_assert(std::is_trivially_destructible<TypeParam>::value, "nothing to release");
    static_assert(std::is_standard_layout<TypeParam>::value, "two doubles, nothing else");
    static_assert(sizeof(TypeParam) == 2 * sizeof(double), "two doubles, nothing else");
    static_assert(!std::is_polymorphic<TypeParam>::value, "no virtual table");

    // Brace order is declaration order: X then Y, Min then Max.
    EXPECT_EQ(Tie(TypeParam{1.0, 2.0}), std::make_tuple(1.0, 2.0));
    EXPECT_EQ(Tie(TypeParam{}), std::make_tuple(0.0, 0.0));
}

} // namespace kestrel_test
