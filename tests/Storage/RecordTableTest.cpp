// The library's record table against what the tests know of every record: the same members in
// the same order as the tests' own list, a list that covers each record's layout, and the members
// that == skips exactly those the table marks.

#include <KestrelCore/Library/Internal/RecordTable.h>

#include "Categories/CategoryTraits.h"
#include "Components/ComponentTraits.h"
#include "Legends/LegendTraits.h"
#include "Paramters/ParameterTraits.h"
#include "PerformanceCurves/CurvePrimitiveTraits.h"
#include "PerformanceCurves/PerformanceCurveTraits.h"
#include "Projects/ProjectTraits.h"
#include "Specifications/SpecificationTraits.h"
#include "Support/StoredRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kestrel_test {
namespace {

// Where a member lies in its record, and of what type it is.
struct Place {
    std::size_t offset;
    std::size_t size;
    std::size_t alignment;
    std::string type;

    bool operator==(const Place& other) const { return offset == other.offset && type == other.type; }
};

std::ostream& operator<<(std::ostream& out, const Place& place)
{
    return out << "offset " << place.offset << " (" << place.type << ")";
}

template <typename T, typename M>
Place PlaceOf(const T& record, const M& member)
{
    const auto offset = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&record);
    return Place{static_cast<std::size_t>(offset), sizeof(M), alignof(M), typeid(M).name()};
}

// The members of T in the library's table, with their names.
template <typename T>
std::vector<std::pair<std::string, Place>> TablePlaces(const T& record)
{
    std::vector<std::pair<std::string, Place>> places;
    kestrel::detail::ForEachMember<T>(
        [&](const auto& member) { places.emplace_back(member.name, PlaceOf(record, record.*member.pointer)); });
    return places;
}

// The members of T in the tests' list.
template <typename T>
std::vector<Place> ListedPlaces(const T& record)
{
    std::vector<Place> places;
    ForEachListedMember<T>([&](const auto& member) { places.push_back(PlaceOf(record, record.*member.pointer)); });
    return places;
}

std::size_t RoundUp(std::size_t size, std::size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

template <typename T>
class RecordTableTest : public testing::Test {
};

TYPED_TEST_SUITE(RecordTableTest, StoredRecords);

// The table names the members the tests list, in their order, base members first.
TYPED_TEST(RecordTableTest, NamesEveryMemberTheTestsListInOrder)
{
    const TypeParam record;
    const auto table = TablePlaces(record);
    const auto listed = ListedPlaces(record);
    ASSERT_EQ(table.size(), listed.size()) << "members in the table and in tests/Support/RecordMembers.h";
    ASSERT_EQ(table.size(), kestrel::detail::MemberCount<TypeParam>());
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i].second, listed[i]) << "member " << i << ", " << table[i].first << " in the table";
}

// The listed members fill the record: each one right after the one before (but for its
// alignment), the first after the virtual table pointer if any, the last at the record's end.
// A member the header declares and the list leaves out shows as a gap or a larger record.
TYPED_TEST(RecordTableTest, ListedMembersFillTheRecordsLayout)
{
    const TypeParam record;
    const auto places = ListedPlaces(record);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.front().offset, std::is_polymorphic<TypeParam>::value ? sizeof(void*) : 0u);
    for (std::size_t i = 1; i < places.size(); ++i)
        EXPECT_EQ(places[i].offset, RoundUp(places[i - 1].offset + places[i - 1].size, places[i].alignment))
            << "a gap before listed member " << i << " (" << places[i].type << ")";
    EXPECT_EQ(RoundUp(places.back().offset + places.back().size, alignof(TypeParam)), sizeof(TypeParam))
        << "room after the last listed member";
}

template <typename T, typename = void>
struct HasEquality : std::false_type {
};
template <typename T>
struct HasEquality<T, std::void_t<decltype(std::declval<T&>() == std::declval<const T&>())>> : std::true_type {
};

// Only a record with an operator== has members it skips.
TYPED_TEST(RecordTableTest, MarksSkippedMembersOnlyWhereThereIsEquality)
{
    std::vector<std::string> skipped;
    kestrel::detail::ForEachMember<TypeParam>([&](const auto& member) {
        if (member.facts & kestrel::detail::kSkippedByEquality)
            skipped.push_back(member.name);
    });
    if (!HasEquality<TypeParam>::value) {
        EXPECT_TRUE(skipped.empty()) << skipped.size() << " members marked";
    }
}

// A member the table says an accessor reads is what that accessor returns: in a filled record,
// and in one where only that member is set back to its default.
TYPED_TEST(RecordTableTest, AccessorsReadTheMembersTheTableNames)
{
    TypeParam filled = RecordTraits<TypeParam>::Filled();
    TypeParam defaults;
    kestrel::detail::ForEachMember<TypeParam>([&](const auto& member) {
        if constexpr (!std::is_same_v<decltype(member.getter), std::nullptr_t>) {
            SCOPED_TRACE(member.name);
            EXPECT_NE(member.accessor, nullptr);
            EXPECT_TRUE(member.facts & kestrel::detail::kBehindAccessor);
            EXPECT_NE(filled.*member.pointer, defaults.*member.pointer) << "Filled() holds the default";
            EXPECT_EQ(member.getter(filled), filled.*member.pointer);
            TypeParam changed = filled;
            changed.*member.pointer = defaults.*member.pointer;
            EXPECT_EQ(member.getter(changed), defaults.*member.pointer);
        }
    });
}

// A filled sample equal to itself: Filled(), but for the specifications, whose parameters without
// a definition make them unequal to everything, themselves included; those parameters are left out.
template <typename T>
T EqualSample()
{
    return RecordTraits<T>::Filled();
}

kestrel::ISpecification WithDefinedParameters(const kestrel::ISpecification& specification)
{
    kestrel::ISpecification defined = specification;
    for (auto entry = defined.Parameters.begin(); entry != defined.Parameters.end();) {
        if (entry->second && !entry->second->ParameterDefinition)
            entry = defined.Parameters.erase(entry);
        else
            ++entry;
    }
    return defined;
}

template <>
kestrel::ISpecification EqualSample()
{
    return WithDefinedParameters(RecordTraits<kestrel::ISpecification>::Filled());
}

template <>
kestrel::IEditingProjectComponent EqualSample()
{
    static const auto specifications = [] {
        auto defined = RecordTraits<kestrel::IEditingProjectComponent>::Filled().Specifications;
        for (auto& entry : defined)
            if (entry.second)
                entry.second = std::make_shared<kestrel::ISpecification>(WithDefinedParameters(*entry.second));
        return defined;
    }();
    auto component = RecordTraits<kestrel::IEditingProjectComponent>::Filled();
    component.Specifications = specifications;
    return component;
}

// The records with an operator==.
template <typename T>
class EqualityTest : public testing::Test {
};

using RecordsWithEquality = testing::Types<kestrel::IParameterDefinition, kestrel::IParameter, kestrel::ISpecification,
                                           kestrel::IEditingProjectComponent, kestrel::ILegend>;
TYPED_TEST_SUITE(EqualityTest, RecordsWithEquality);

// Each member in turn set back to its default in one of two equal samples: == still holds
// exactly for the members the table says it skips (the list the differences read as well).
TYPED_TEST(EqualityTest, IgnoresExactlyTheMembersTheTableMarksSkipped)
{
    using T = TypeParam;
    const T defaults;
    kestrel::detail::ForEachMember<T>([&](const auto& member) {
        SCOPED_TRACE(member.name);
        T left = EqualSample<T>();
        T right = EqualSample<T>();
        ASSERT_TRUE(left == right);
        right.*member.pointer = defaults.*member.pointer;
        ASSERT_NE(Tie(left), Tie(right)) << "the sample holds the default";
        const bool isSkipped = (member.facts & kestrel::detail::kSkippedByEquality) != 0;
        EXPECT_EQ(left == right, isSkipped);
        EXPECT_EQ(right == left, isSkipped);
        EXPECT_EQ(left != right, !isSkipped);
    });
}

} // namespace
} // namespace kestrel_test
