#pragma once

// Builders and member-by-member checks shared by the suites of the component records.

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <tuple>

namespace kestrel_test {

// A component record of type T with its seven IComponent texts filled, one of them long enough
// to live outside the short-string buffer.
template <typename T>
T Filled()
{
    T c;
    c.Text1 = L"id-0001";
    c.Name = L"离心风机 Fan.qcx";
    c.Text2 = L"a";
    c.Text3 = L"b";
    c.Text4 = L"c";
    c.Text5 = L"d";
    c.Text6 = L"a text long enough to live outside the short-string buffer";
    return c;
}

inline std::uint64_t BitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A quiet NaN with a payload: equal to nothing, so only its bits show that it was copied as is.
inline double NaNWithPayload()
{
    const std::uint64_t bits = 0x7ff800000000beefULL;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A project component of type T with every IComponent and IProjectComponent member away from
// its default.
template <typename T>
T FilledProject()
{
    T c = Filled<T>();
    c.Number1 = 7;
    c.Number2 = -42;
    c.Text7 = L"seven";
    c.Text8 = L"八";
    c.Status = L"RELEASED";
    c.Text9 = L"nine, long enough to live outside the short-string buffer";
    c.Value = NaNWithPayload();
    c.IsSyncable = true;
    c.IsUpdatable = true;
    c.VersionInLocalDb = L"2.0.1";
    c.VersionInDocument = L"1.9.0-a version text long enough for the heap";
    return c;
}

// A detailed project component with every member filled: texts short and long, a map whose keys
// were inserted out of order, an entry with an empty list, and pairs with one empty side.
inline kestrel::IDetailedProjectComponent FilledDetailed()
{
    auto c = FilledProject<kestrel::IDetailedProjectComponent>();
    c.TextList = {L"first", L"a second text long enough to live outside the short-string buffer",
                  L"第三"};
    c.TextListMap = {{L"b", {L"b1", L"b2"}},
                     {L"a", {}},
                     {L"长", {L"a mapped text long enough to live outside the short buffer"}}};
    c.TextPair1 = {L"k1", L"v1, a text long enough to live outside the short-string buffer"};
    c.TextPair2 = {L"", L"v2"};
    c.TextPair3 = {L"k3", L""};
    return c;
}

// Every member of a component record as a comparable tuple, inherited ones first; Value by its
// bits, so that a NaN compares equal to its copy.
inline auto TieTexts(const kestrel::IComponent& c)
{
    return std::make_tuple(c.Text1, c.Name, c.Text2, c.Text3, c.Text4, c.Text5, c.Text6);
}

inline auto TieProject(const kestrel::IProjectComponent& c)
{
    return std::tuple_cat(TieTexts(c),
                          std::make_tuple(c.Number1, c.Number2, c.Text7, c.Text8, c.Status, c.Text9,
                                          BitsOf(c.Value), c.IsSyncable, c.IsUpdatable, c.VersionInLocalDb,
                                          c.VersionInDocument));
}

inline auto TieDetailed(const kestrel::IDetailedProjectComponent& c)
{
    return std::tuple_cat(TieProject(c), std::make_tuple(c.TextList, c.TextListMap, c.TextPair1, c.TextPair2,
                                                         c.TextPair3));
}

inline void ExpectSameTexts(const kestrel::IComponent& a, const kestrel::IComponent& b)
{
    EXPECT_EQ(TieTexts(a), TieTexts(b));
}

inline void ExpectSameProject(const kestrel::IProjectComponent& a, const kestrel::IProjectComponent& b)
{
    EXPECT_EQ(TieProject(a), TieProject(b));
}

inline void ExpectSameDetailed(const kestrel::IDetailedProjectComponent& a,
                               const kestrel::IDetailedProjectComponent& b)
{
    EXPECT_EQ(TieDetailed(a), TieDetailed(b));
}

} // namespace kestrel_test
