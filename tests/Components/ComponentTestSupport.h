#pragma once

// Builders and member-by-member checks shared by the suites of the component records.

#include <KestrelCore/Components/IComponent.h>
#include <KestrelCore/Components/IDetailedProjectComponent.h>
#include <KestrelCore/Components/IProjectComponent.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

inline void ExpectSameTexts(const kestrel::IComponent& a, const kestrel::IComponent& b)
{
    EXPECT_EQ(a.Text1, b.Text1);
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Text2, b.Text2);
    EXPECT_EQ(a.Text3, b.Text3);
    EXPECT_EQ(a.Text4, b.Text4);
    EXPECT_EQ(a.Text5, b.Text5);
    EXPECT_EQ(a.Text6, b.Text6);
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

// Every IComponent and IProjectComponent member, Value by its bits.
inline void ExpectSameProject(const kestrel::IProjectComponent& a,
                              const kestrel::IProjectComponent& b)
{
    ExpectSameTexts(a, b);
    EXPECT_EQ(a.Number1, b.Number1);
    EXPECT_EQ(a.Number2, b.Number2);
    EXPECT_EQ(a.Text7, b.Text7);
    EXPECT_EQ(a.Text8, b.Text8);
    EXPECT_EQ(a.Status, b.Status);
    EXPECT_EQ(a.Text9, b.Text9);
    EXPECT_EQ(BitsOf(a.Value), BitsOf(b.Value));
    EXPECT_EQ(a.IsSyncable, b.IsSyncable);
    EXPECT_EQ(a.IsUpdatable, b.IsUpdatable);
    EXPECT_EQ(a.VersionInLocalDb, b.VersionInLocalDb);
    EXPECT_EQ(a.VersionInDocument, b.VersionInDocument);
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

// Every member of two detailed project components.
inline void ExpectSameDetailed(const kestrel::IDetailedProjectComponent& a,
                               const kestrel::IDetailedProjectComponent& b)
{
    ExpectSameProject(a, b);
    EXPECT_EQ(a.TextList, b.TextList);
    EXPECT_EQ(a.TextListMap, b.TextListMap);
    EXPECT_EQ(a.TextPair1, b.TextPair1);
    EXPECT_EQ(a.TextPair2, b.TextPair2);
    EXPECT_EQ(a.TextPair3, b.TextPair3);
}

} // namespace kestrel_test
