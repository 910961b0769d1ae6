#pragma once

// One set of special-member tests for every value record. A record's RecordTraits<T> lives in
// the *Traits.h beside its tests, whose test file instantiates the suites below with it; the
// allocation suite uses the same traits.
//
// Tie(record) gives every member of a record as a comparable tuple and Defaults<T>() the tuple a
// default-constructed T must give, both from the tests' list of members (Support/RecordMembers.h).
//
// RecordTraits<T> provides:
//   Filled()        a T with every member away from its default (texts too long for a
//                   short-string buffer, so that their storage can be followed);
//   Other()         a different filled T, to assign over;
//   MovedFrom()     the T that Filled() must leave behind once moved from;
//   Change(T&)      changes a deeply held member (a nested text, a list element);
//   Sized(extra)    (records with a list or map) a T to assign over whose every list and map
//                   holds `extra` more entries than Filled()'s (fewer when negative), with other
//                   contents: short texts where Filled()'s are long, so that a copy over it
//                   allocates part way through a list;
//   Storage(const T&) (moving records only) the buffers of its texts and lists.

#include "Support/RecordMembers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrel_test {

// `tag` lengthened past any short-string buffer, so the text lives on the heap.
inline std::wstring LongText(const std::wstring& tag)
{
    return tag + L" 一段足够长的文本 long enough to live outside the short-string buffer";
}

template <typename T>
struct RecordTraits;

inline std::uint64_t BitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A double as Tie holds it: compared by its bits, so that a NaN equals its copy and -0.0 is not 0.0.
struct ExactDouble {
    ExactDouble(double number) : value(number) {}
    double value;
    friend bool operator==(ExactDouble a, ExactDouble b) { return BitsOf(a.value) == BitsOf(b.value); }
    friend bool operator!=(ExactDouble a, ExactDouble b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& out, ExactDouble number) { return out << number.value; }
};

template <typename T, typename = void>
struct IsListedRecord : std::false_type {
};
template <typename T>
struct IsListedRecord<T, std::void_t<decltype(RecordMembers<T>::List())>> : std::true_type {
};

template <typename T>
auto Tie(const T& record);
template <typename T>
auto Defaults();

// The Tie of every element, in order.
template <typename T>
auto Tie(const std::vector<T>& records)
{
    std::vector<decltype(Tie(records.front()))> ties;
    for (const auto& record : records)
        ties.push_back(Tie(record));
    return ties;
}

// A shared element as its address and, when set, the Tie of what it points at: a comparison sees
// both a pointer replaced and an element changed in place.
template <typename T>
auto TiePointer(const std::shared_ptr<T>& element)
{
    using Tied = decltype(Tie(*element));
    return std::make_pair(static_cast<const void*>(element.get()),
                          element ? std::vector<Tied>{Tie(*element)} : std::vector<Tied>{});
}

// A map of shared elements as its keys, each with the TiePointer of its element.
template <typename Map>
auto TieEntries(const Map& entries)
{
    std::vector<std::pair<typename Map::key_type, decltype(TiePointer(entries.begin()->second))>> tied;
    for (const auto& entry : entries)
        tied.emplace_back(entry.first, TiePointer(entry.second));
    return tied;
}

template <typename T>
struct IsShared : std::false_type {
};
template <typename T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
};

template <typename T>
struct IsMapOfShared : std::false_type {
};
template <typename Key, typename T>
struct IsMapOfShared<std::map<Key, std::shared_ptr<T>>> : std::true_type {
};

template <typename T>
struct IsListOfRecords : std::false_type {
};
template <typename T>
struct IsListOfRecords<std::vector<T>> : IsListedRecord<T> {
};

// One member as Tie holds it: a record by its own Tie, a double by its bits, a shared object by its address and content, a map of them entry by
// entry; anything else as it is.
template <typename M>
auto TieMember(const M& member)
{
    if constexpr (IsListedRecord<M>::value || IsListOfRecords<M>::value)
        return Tie(member);
    else if constexpr (std::is_same_v<M, double>)
        return ExactDouble(member);
    else if constexpr (IsShared<M>::value)
        return TiePointer(member);
    else if constexpr (IsMapOfShared<M>::value)
        return TieEntries(member);
    else
        return member;
}

// Every member of `record`, the base's first.
template <typename T>
auto Tie(const T& record)
{
    auto own =
        std::apply([&record](const auto&... member) { return std::make_tuple(TieMember(record.*member.pointer)...); },
                   RecordMembers<T>::List());
    using Base = typename RecordMembers<T>::Base;
    if constexpr (std::is_void_v<Base>)
        return own;
    else
        return std::tuple_cat(Tie<Base>(record), own);
}

// The Tie of a default-constructed T, from the defaults the list writes out.
template <typename T>
auto Defaults()
{
    const auto tied = [](const auto& member) {
        using Listed = std::decay_t<decltype(member)>;
        using M = typename Listed::Type;
        if constexpr (std::is_same_v<typename Listed::Initial, NestedDefaults>)
            return Defaults<M>();
        else
            return TieMember(M(member.initial));
    };
    auto own = std::apply([&tied](const auto&... member) { return std::make_tuple(tied(member)...); },
                          RecordMembers<T>::List());
    using Base = typename RecordMembers<T>::Base;
    if constexpr (std::is_void_v<Base>)
        return own;
    else
        return std::tuple_cat(Defaults<Base>(), own);
}

// `count` short texts, "o0", "o1", ...: a longer text copied over one of them allocates.
inline std::vector<std::wstring> ShortTexts(std::size_t count)
{
    std::vector<std::wstring> texts;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(L"o" + std::to_wstring(i));
    return texts;
}

// Filled()'s count of entries `filled` with `extra` more, for a Sized() target.
inline std::size_t SizedCount(std::size_t filled, int extra)
{
    return static_cast<std::size_t>(static_cast<long long>(filled) + extra);
}

// The addresses of a record's text and list buffers, as RecordTraits<T>::Storage gives them.
using Buffers = std::vector<const void*>;

template <typename T>
class ValueRecordTest : public testing::Test {
protected:
    using Traits = RecordTraits<T>;
};

TYPED_TEST_SUITE_P(ValueRecordTest);

TYPED_TEST_P(ValueRecordTest, DefaultConstructionGivesTheDocumentedDefaults)
{
    const TypeParam record;
    EXPECT_EQ(Tie(record), Defaults<TypeParam>());
    EXPECT_NE(Tie(TestFixture::Traits::Filled()), Defaults<TypeParam>());
}

TYPED_TEST_P(ValueRecordTest, CopiesAreEqualAndIndependent)
{
    const TypeParam source = TestFixture::Traits::Filled();

    TypeParam constructed(source);
    EXPECT_EQ(Tie(constructed), Tie(source));
    TestFixture::Traits::Change(constructed);
    EXPECT_NE(Tie(constructed), Tie(source));
    EXPECT_EQ(Tie(source), Tie(TestFixture::Traits::Filled()));

    TypeParam assigned = TestFixture::Traits::Other();
    assigned = source;
    EXPECT_EQ(Tie(assigned), Tie(source));
    TestFixture::Traits::Change(assigned);
    EXPECT_EQ(Tie(source), Tie(TestFixture::Traits::Filled()));
}

TYPED_TEST_P(ValueRecordTest, MovesLeaveTheDocumentedSource)
{
    const auto filled = Tie(TestFixture::Traits::Filled());
    const auto movedFrom = Tie(TestFixture::Traits::MovedFrom());

    TypeParam source = TestFixture::Traits::Filled();
    TypeParam constructed(std::move(source));
    EXPECT_EQ(Tie(constructed), filled);
    EXPECT_EQ(Tie(source), movedFrom);

    source = TestFixture::Traits::Filled();
    TypeParam assigned = TestFixture::Traits::Other();
    assigned = std::move(source);
    EXPECT_EQ(Tie(assigned), filled);
    EXPECT_EQ(Tie(source), movedFrom);
}

TYPED_TEST_P(ValueRecordTest, SelfAssignmentByCopyOrMoveChangesNothing)
{
    const auto filled = Tie(TestFixture::Traits::Filled());
    TypeParam record = TestFixture::Traits::Filled();
    TypeParam& alias = record;
    record = alias;
    EXPECT_EQ(Tie(record), filled);
    record = std::move(alias);
    EXPECT_EQ(Tie(record), filled);
}

REGISTER_TYPED_TEST_SUITE_P(ValueRecordTest, DefaultConstructionGivesTheDocumentedDefaults,
                            CopiesAreEqualAndIndependent, MovesLeaveTheDocumentedSource,
                            SelfAssignmentByCopyOrMoveChangesNothing);

// Records with real move operations: a move hands its buffers over, so it neither allocates
// nor throws, and containers of the record move their elements when they grow.
template <typename T>
class MovingRecordTest : public testing::Test {
protected:
    using Traits = RecordTraits<T>;
};

TYPED_TEST_SUITE_P(MovingRecordTest);

TYPED_TEST_P(MovingRecordTest, MovesTakeOverTheSourceBuffers)
{
    static_assert(std::is_nothrow_move_constructible<TypeParam>::value, "moves cannot throw");
    static_assert(std::is_nothrow_move_assignable<TypeParam>::value, "moves cannot throw");
    static_assert(!std::is_polymorphic<TypeParam>::value, "no virtual table");

    TypeParam source = TestFixture::Traits::Filled();
    const auto buffers = TestFixture::Traits::Storage(source);
    TypeParam constructed(std::move(source));
    EXPECT_EQ(TestFixture::Traits::Storage(constructed), buffers);

    TypeParam assigned = TestFixture::Traits::Other();
    assigned = std::move(constructed);
    EXPECT_EQ(TestFixture::Traits::Storage(assigned), buffers);
}

REGISTER_TYPED_TEST_SUITE_P(MovingRecordTest, MovesTakeOverTheSourceBuffers);

} // namespace kestrel_test
