// The library's record table against what the tests know of every record: the same members in
// the same order as the tests' own list, a list that covers each record's layout, the members
// that == skips exactly those the table marks, and every member of the table carried by each
// clone and seen by ==.

#include <KestrelCore/Library/Internal/RecordTable.h>
#include <KestrelCore/Storage/Json.h>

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
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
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

template <typename T, typename = void>
struct HasClone : std::false_type {
};
template <typename T>
struct HasClone<T, std::void_t<decltype(std::declval<T&>().Clone())>> : std::true_type {
};

template <typename T, typename = void>
struct HasBoundClone : std::false_type {
};
template <typename T>
struct HasBoundClone<T, std::void_t<decltype(std::declval<T&>().CloneWithExternalParameterDefinition(
                            std::declval<const kestrel::ParameterDefinitionMap&>()))>> : std::true_type {
};

// The stored records for which Keep<R> holds, in their order.
template <template <typename...> class Keep, typename Records>
struct Kept;
template <template <typename...> class Keep, typename... Records>
struct Kept<Keep, testing::Types<Records...>> {
    template <typename Tuple>
    struct AsTypes;
    template <typename... Left>
    struct AsTypes<std::tuple<Left...>> {
        using Types = testing::Types<Left...>;
    };
    using Types = typename AsTypes<decltype(std::tuple_cat(
        std::declval<std::conditional_t<Keep<Records>::value, std::tuple<Records>, std::tuple<>>>()...))>::Types;
};

template <typename T>
struct ClonedOrCompared : std::bool_constant<HasClone<T>::value || HasEquality<T>::value> {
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

// ==, the reversed == and != of two records that differ in `member` alone: equal exactly when the
// table marks the member skipped.
template <typename T, typename Member>
void ExpectComparedUnlessSkipped(T& left, T& right, const Member& member)
{
    const bool isSkipped = (member.facts & kestrel::detail::kSkippedByEquality) != 0;
    EXPECT_EQ(left == right, isSkipped);
    EXPECT_EQ(right == left, isSkipped);
    EXPECT_EQ(left != right, !isSkipped);
}

// The records with an operator==.
template <typename T>
class EqualityTest : public testing::Test {
};

using RecordsWithEquality = Kept<HasEquality, StoredRecords>::Types;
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
        ExpectComparedUnlessSkipped(left, right, member);
    });
}

template <typename M>
M Apart(const M& value, int depth);

// `record` with every member apart, each as Apart gives it.
template <typename T>
T AllApart(const T& record, int depth)
{
    T apart = record;
    kestrel::detail::ForEachMember<T>(
        [&](const auto& member) { apart.*member.pointer = Apart(record.*member.pointer, depth); });
    return apart;
}

template <typename M>
struct IsPair : std::false_type {
};
template <typename First, typename Second>
struct IsPair<std::pair<First, Second>> : std::true_type {
};

template <typename M>
struct IsMap : std::false_type {
};
template <typename Key, typename Value>
struct IsMap<std::map<Key, Value>> : std::true_type {
};

template <typename M>
struct IsVector : std::false_type {
};
template <typename Element>
struct IsVector<std::vector<Element>> : std::true_type {
};

template <typename M>
struct UnknownKind : std::false_type {
};

// A value of M other than `value`: a flag turned, a number one further, a text longer, a list one
// element longer and a map one entry more (the new one apart from its default), a pair with both
// halves apart, a record with every member apart, a pointer at a new object apart from the one
// pointed at (or from a default one). `depth` counts the objects between the member set apart and
// the value: a parameter's definition held below it stays empty, since a clone binds such a
// definition anew (to the definitions of the clone it is in), as the clones' own tests check.
template <typename M>
M Apart(const M& value, int depth)
{
    if constexpr (std::is_same_v<M, bool>) {
        return !value;
    } else if constexpr (std::is_integral_v<M>) {
        return value == std::numeric_limits<M>::max() ? value - 1 : value + 1;
    } else if constexpr (std::is_same_v<M, double>) {
        return value + 0.5;
    } else if constexpr (std::is_same_v<M, std::wstring>) {
        return value + L" set apart";
    } else if constexpr (IsPair<M>::value) {
        return M(Apart(value.first, depth), Apart(value.second, depth));
    } else if constexpr (IsVector<M>::value) {
        M apart = value;
        apart.push_back(Apart(typename M::value_type(), depth));
        return apart;
    } else if constexpr (IsMap<M>::value) {
        M apart = value;
        const typename M::key_type last = value.empty() ? typename M::key_type() : std::prev(value.end())->first;
        apart.emplace(Apart(last, depth), Apart(typename M::mapped_type(), depth));
        return apart;
    } else if constexpr (IsShared<M>::value) {
        using Object = typename M::element_type;
        if constexpr (std::is_same_v<Object, kestrel::IParameterDefinition>) {
            if (depth > 0)
                return nullptr;
        }
        return std::make_shared<Object>(AllApart(value ? *value : Object(), depth + 1));
    } else if constexpr (IsListedRecord<M>::value) {
        return AllApart(value, depth + 1);
    } else {
        static_assert(UnknownKind<M>::value, "a kind of member that Apart cannot set apart");
    }
}

// The plain record a member is set apart from: a default one, but for a parameter, which == finds
// equal to another only when both have a definition: a default one.
template <typename T>
T Plain()
{
    return T();
}
template <>
kestrel::IParameter Plain()
{
    kestrel::IParameter parameter;
    parameter.ParameterDefinition = std::make_shared<kestrel::IParameterDefinition>();
    return parameter;
}

// What CloneWithExternalParameterDefinition binds `record`'s parameters to: their own definitions.
kestrel::ParameterDefinitionMap OwnDefinitions(const kestrel::IParameter& parameter)
{
    if (!parameter.ParameterDefinition)
        return {};
    return {{parameter.ParameterDefinition->Name, parameter.ParameterDefinition}};
}
kestrel::ParameterDefinitionMap OwnDefinitions(const kestrel::ISpecification& specification)
{
    return specification.GetDefinitions();
}

// The stored form, which writes every member of the table.
template <typename T>
std::string Stored(const T& record)
{
    std::string document;
    EXPECT_TRUE(kestrel::WriteJson(record, document, kestrel::JsonLayout::Indented));
    return document;
}

// The records with a Clone or an operator==.
template <typename T>
class CloneAndEqualityTest : public testing::Test {
};

using ClonedOrComparedRecords = Kept<ClonedOrCompared, StoredRecords>::Types;
TYPED_TEST_SUITE(CloneAndEqualityTest, ClonedOrComparedRecords);

// Each member of the table in turn set apart in a plain record: Clone and
// CloneWithExternalParameterDefinition carry it (the clone's stored form is the record's), and ==
// sees the change unless the table marks the member skipped.
TYPED_TEST(CloneAndEqualityTest, CarryEveryMemberAndCompareItUnlessSkipped)
{
    using T = TypeParam;
    kestrel::detail::ForEachMember<T>([](const auto& member) {
        SCOPED_TRACE(member.name);
        T plain = Plain<T>();
        T apart = plain;
        apart.*member.pointer = Apart(plain.*member.pointer, 0);
        ASSERT_NE(Tie(plain), Tie(apart)) << "the member is not set apart";
        if constexpr (HasClone<T>::value) {
            const auto clone = apart.Clone();
            ASSERT_TRUE(clone);
            EXPECT_EQ(Stored(*clone), Stored(apart)) << "Clone";
        }
        if constexpr (HasBoundClone<T>::value) {
            const auto clone = apart.CloneWithExternalParameterDefinition(OwnDefinitions(apart));
            ASSERT_TRUE(clone);
            EXPECT_EQ(Stored(*clone), Stored(apart)) << "CloneWithExternalParameterDefinition";
        }
        if constexpr (HasEquality<T>::value) {
            T same = plain;
            ASSERT_TRUE(same == plain);
            ExpectComparedUnlessSkipped(plain, apart, member);
        }
    });
}

} // namespace
} // namespace kestrel_test
