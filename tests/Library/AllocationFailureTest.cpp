// Runs in the executable that replaces the global operator new: every operation that allocates is
// run once to count its allocations, then once for every N up to that count with the N-th failing.
// Each time std::bad_alloc must reach the caller, the source must be as it was, the target of an
// assignment must still be a record that can be read, copied and destroyed, and every block taken
// must be given back. Qt takes its text buffers from malloc, which is not counted.

#include <KestrelCore/KestrelCore.h>

#include "Categories/CategoryTraits.h"
#include "Components/ComponentTraits.h"
#include "Legends/LegendTraits.h"
#include "Paramters/ParameterTraits.h"
#include "PerformanceCurves/PerformanceCurveTraits.h"
#include "Projects/ProjectTraits.h"
#include "Specifications/SpecificationTraits.h"
#include "Support/FreshProcess.h"
#include "Support/LiveAllocations.h"
#include "Support/StoredRecords.h"
#include "Support/ValueRecordTest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kestrel_test {

// Runs an operation with the `failAt`-th of its allocations failing (none for 0) and keeps
// whether std::bad_alloc came out and how many allocations were asked for.
class AllocationTrap {
public:
    explicit AllocationTrap(long long failAt) : m_failAt(failAt) {}

    template <typename Operation>
    void Run(Operation&& operation)
    {
        StartFailingAllocation(m_failAt);
        try {
            operation();
        } catch (const std::bad_alloc&) {
            m_threw = true;
        }
        m_allocations = StopFailingAllocation();
    }

    bool Threw() const { return m_threw; }
    long long Allocations() const { return m_allocations; }

private:
    long long m_failAt;
    bool m_threw = false;
    long long m_allocations = 0;
};

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

// Each first fill is made to fail at its first, second, ... allocation until it succeeds: every
// failed fill must let std::bad_alloc through, leak nothing and leave the next call to fill the
// table. It runs in a fresh process, so the static tables are still empty whatever ran before.
void ExpectFailedFirstFillsAreMadeAgain()
{
    const Rows valueTypes = {{L"String", L"文本"}, {L"Int", L"整数"}, {L"Number", L"数值"}, {L"Logic", L"是/否"}};
    const Rows logicValues = {{L"true", L"是"}, {L"false", L"否"}};
    // Calls that allocate nothing once the table is filled, so that a failure can only hit the fill
    // or what comes before it.
    const struct {
        const char* table;
        void (*firstCall)();
    } tables[] = {
        {"value types, through IsValidValueType",
         [] { static_cast<void>(kestrel::IParameterDefinition::IsValidValueType(L"Logic")); }},
        {"logic values, through GetDisplayValue",
         [] {
             IParameter parameter;
             parameter.ParameterDefinition = std::make_shared<IParameterDefinition>();
             parameter.ParameterDefinition->ValueType = L"Logic";
             parameter.Value = L"true";
             static_cast<void>(parameter.GetDisplayValue());
         }},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const long long live = LiveAllocations();
        long long failAt = 1;
        for (;; ++failAt) {
            ASSERT_LT(failAt, 1000) << "the call keeps failing";
            AllocationTrap trap(failAt);
            trap.Run(t.firstCall);
            if (!trap.Threw())
                break;
            EXPECT_EQ(LiveAllocations(), live) << "allocation " << failAt << " failed";
        }
        EXPECT_GT(failAt, 1) << "the first fill allocates";
        std::cout << "[ allocation points ] first fill of the " << t.table << ": " << failAt - 1 << std::endl;
    }
    EXPECT_EQ(kestrel::IParameterDefinition::GetAvailableValueTypes(), valueTypes);
    EXPECT_TRUE(kestrel::IParameterDefinition::IsValidValueType(L"Logic"));
    EXPECT_EQ(IParameter::GetLogicValues(), logicValues);
}

TEST(StaticTableFailureTest, AFirstFillThatFailsIsMadeAgainByTheNextCall)
{
    ExpectPassesInFreshProcess(ExpectFailedFirstFillsAreMadeAgain);
}

// The one harness. `attempt` runs an operation inside trap.Run and checks what it must leave
// behind; it is run once with no failure to count the allocations of the trapped part, then once
// for each N up to that count with the N-th failing. Gives the number of allocation points tried.
template <typename Attempt>
long long ExpectEveryAllocationFailureIsClean(const std::string& operation, Attempt attempt)
{
    SCOPED_TRACE(operation);
    long long live = LiveAllocations();
    AllocationTrap counting(0);
    attempt(counting);
    EXPECT_FALSE(counting.Threw());
    EXPECT_EQ(LiveAllocations(), live) << "the operation leaks when nothing fails";
    const long long points = counting.Allocations();
    for (long long n = 1; n <= points; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " of " << points << " fails");
        live = LiveAllocations();
        AllocationTrap trap(n);
        attempt(trap);
        EXPECT_TRUE(trap.Threw()) << "std::bad_alloc reaches the caller";
        EXPECT_EQ(LiveAllocations(), live) << "every block taken is given back";
        if (testing::Test::HasFailure())
            break; // one report per fault, not one per allocation point
    }
    std::cout << "[ allocation points ] " << operation << ": " << points << std::endl;
    return points;
}

// Whether one member of the target of a failed assignment holds no part of a copy: it is the
// target's own value or the source's, or, for a list or map, empty (a map being copied releases
// the entries it had already made).
template <typename Member>
bool IsWhole(const Member& after, const Member& own, const Member& copied)
{
    return after == own || after == copied;
}

template <typename Element>
bool IsWhole(const std::vector<Element>& after, const std::vector<Element>& own, const std::vector<Element>& copied)
{
    return after.empty() || after == own || after == copied;
}

template <typename Key, typename Value>
bool IsWhole(const std::map<Key, Value>& after, const std::map<Key, Value>& own, const std::map<Key, Value>& copied)
{
    return after.empty() || after == own || after == copied;
}

template <typename Member>
void ExpectWhole(const std::string& path, const Member& after, const Member& own, const Member& copied)
{
    EXPECT_TRUE(IsWhole(after, own, copied)) << "member " << path << " holds part of a copy";
}

template <typename... Members>
void ExpectWhole(const std::string& path, const std::tuple<Members...>& after, const std::tuple<Members...>& own,
                 const std::tuple<Members...>& copied);

template <typename First, typename Second>
void ExpectWhole(const std::string& path, const std::pair<First, Second>& after, const std::pair<First, Second>& own,
                 const std::pair<First, Second>& copied)
{
    ExpectWhole(path + ".0", after.first, own.first, copied.first);
    ExpectWhole(path + ".1", after.second, own.second, copied.second);
}

template <typename... Members, std::size_t... I>
void ExpectWholeMembers(const std::string& path, const std::tuple<Members...>& after, const std::tuple<Members...>& own,
                        const std::tuple<Members...>& copied, std::index_sequence<I...>)
{
    (ExpectWhole(path + std::to_string(I), std::get<I>(after), std::get<I>(own), std::get<I>(copied)), ...);
}

// A nested record (a tuple within the Tie) and a pair are judged member by member, as their own
// assignments go: each text, number, list and map must be whole.
template <typename... Members>
void ExpectWhole(const std::string& path, const std::tuple<Members...>& after, const std::tuple<Members...>& own,
                 const std::tuple<Members...>& copied)
{
    ExpectWholeMembers(path.empty() ? path : path + ".", after, own, copied, std::index_sequence_for<Members...>());
}

// Copy assignment of `source` over a copy of `target`.
template <typename T>
long long ExpectAssignmentFailsCleanly(const std::string& name, const T& source, const T& target)
{
    const auto before = Tie(source);
    const auto own = Tie(target);
    return ExpectEveryAllocationFailureIsClean(name, [&](AllocationTrap& trap) {
        T assigned(target);
        trap.Run([&] { assigned = source; });
        EXPECT_EQ(Tie(source), before);
        // The target must still be whole: every member readable and copyable, then destroyed.
        const T copy(assigned);
        EXPECT_EQ(Tie(copy), Tie(assigned));
        if (trap.Threw())
            ExpectWhole("", Tie(assigned), own, before);
        else
            EXPECT_EQ(Tie(assigned), before);
    });
}

// Copy construction of `source`, and copy assignment over a default record (every member must be
// allocated) and over `target` (whose old members are released or reused).
template <typename T>
void ExpectCopiesFailCleanly(const std::string& record, const T& source, const T& target)
{
    const auto before = Tie(source);
    const long long constructionPoints =
        ExpectEveryAllocationFailureIsClean(record + " copy construction", [&](AllocationTrap& trap) {
            trap.Run([&] { const T copy(source); });
            EXPECT_EQ(Tie(source), before);
        });
    EXPECT_GT(constructionPoints, 0) << "the fixture has members that allocate";
    EXPECT_GT(ExpectAssignmentFailsCleanly(record + " copy assignment over a default record", source, T()), 0);
    ExpectAssignmentFailsCleanly(record + " copy assignment over another record", source, target);
}

// Fills the two static tables and the per-thread pattern, which are built on first use and kept.
void WarmUpStaticTables()
{
    kestrel::IParameterDefinition::GetAvailableValueTypes();
    IParameter::GetLogicValues();
    const Definitions d;
    for (const auto& entry : SpecificationOf(d, L"warm-up").Parameters)
        if (entry.second)
            entry.second->GetDisplayValue();
    // A number with blanks around it is read through Qt, with a C locale made on first use.
    Bound(d.angle, L" 0.5 ").GetDisplayValue();
}

template <typename T>
class CopyFailureTest : public testing::Test {
protected:
    void SetUp() override { WarmUpStaticTables(); }
};

using RecordsThatAllocate =
    testing::Types<IComponent, IPublicComponent, IProjectComponent, IDetailedProjectComponent, IEditingProjectComponent,
                   IParameterDefinition, IParameter, ISpecification, ILegend, kestrel::ICategory,
                   kestrel::ICategoryMapping, kestrel::ICategoryProperty, kestrel::IAxis,
                   kestrel::ICoefficientDefinition, kestrel::ICoefficient, kestrel::IConditionDefinition,
                   kestrel::ICondition, kestrel::IPerformanceCurveDefinition, kestrel::IPerformanceCurve,
                   kestrel::IProject>;

class RecordName {
public:
    template <typename T>
    static std::string GetName(int)
    {
        const std::string name = testing::internal::GetTypeName<T>();
        return name.substr(name.rfind(':') + 1);
    }
};

TYPED_TEST_SUITE(CopyFailureTest, RecordsThatAllocate, RecordName);

TYPED_TEST(CopyFailureTest, EveryAllocationOfACopyCanFailCleanly)
{
    using Traits = RecordTraits<TypeParam>;
    const TypeParam source = Traits::Filled();
    const TypeParam target = Traits::Other();
    ExpectCopiesFailCleanly(RecordName::GetName<TypeParam>(0), source, target);
}

// std::vector's assignment copies over the target's own elements only when it already holds at
// least as many, and only then can a failure leave a mix of old and new ones; a map may reuse its
// nodes. So every list and map is assigned over as many entries as the source's, and more, and fewer.
template <typename T>
class SizedCopyFailureTest : public testing::Test {
protected:
    void SetUp() override { WarmUpStaticTables(); }
};

using RecordsWithListsOrMaps =
    testing::Types<IDetailedProjectComponent, IEditingProjectComponent, IParameterDefinition, ISpecification,
                   kestrel::ICategory, kestrel::ICategoryMapping, kestrel::ICategoryProperty,
                   kestrel::IPerformanceCurveDefinition, kestrel::IPerformanceCurve>;

TYPED_TEST_SUITE(SizedCopyFailureTest, RecordsWithListsOrMaps, RecordName);

TYPED_TEST(SizedCopyFailureTest, AssignmentsOverListsOfEveryLengthCanFailCleanly)
{
    using Traits = RecordTraits<TypeParam>;
    const TypeParam source = Traits::Filled();
    const struct {
        int extra;
        const char* entries;
    } sizes[] = {{0, "as many entries"}, {1, "one entry more"}, {-1, "one entry fewer"}};
    for (const auto& size : sizes) {
        const std::string name =
            RecordName::GetName<TypeParam>(0) + " copy assignment over lists and maps of " + size.entries;
        EXPECT_GT(ExpectAssignmentFailsCleanly(name, source, Traits::Sized(size.extra)), 0);
    }
}

class OperationFailureTest : public testing::Test {
protected:
    void SetUp() override { WarmUpStaticTables(); }

    // Runs `operation` on `record` under the harness; the record must be unchanged afterwards.
    template <typename T, typename Operation>
    void ExpectOperationFailsCleanly(const std::string& name, T& record, Operation operation)
    {
        const auto before = Tie(record);
        ExpectEveryAllocationFailureIsClean(name, [&](AllocationTrap& trap) {
            trap.Run([&] { operation(record); });
            EXPECT_EQ(Tie(record), before);
        });
    }
};

TEST_F(OperationFailureTest, ClonesOfEveryRecordCanFailAtEveryAllocation)
{
    auto component = RecordTraits<IEditingProjectComponent>::Filled();
    ExpectOperationFailsCleanly("IEditingProjectComponent::Clone", component,
                                [](IEditingProjectComponent& c) { c.Clone(); });

    auto specification = RecordTraits<ISpecification>::Filled();
    const ParameterDefinitionMap definitions = component.ParameterDefinitions;
    ExpectOperationFailsCleanly("ISpecification::Clone", specification, [](ISpecification& s) { s.Clone(); });
    ExpectOperationFailsCleanly("ISpecification::CloneWithExternalParameterDefinition", specification,
                                [&](ISpecification& s) { s.CloneWithExternalParameterDefinition(definitions); });
    ExpectOperationFailsCleanly("ISpecification::GetDefinitions", specification,
                                [](const ISpecification& s) { s.GetDefinitions(); });

    auto parameter = RecordTraits<IParameter>::Filled();
    ExpectOperationFailsCleanly("IParameter::Clone", parameter, [](IParameter& p) { p.Clone(); });
    // Bound through the map under its definition's Name.
    const ParameterDefinitionMap byName = {{parameter.ParameterDefinition->Name, parameter.ParameterDefinition}};
    ExpectOperationFailsCleanly("IParameter::CloneWithExternalParameterDefinition", parameter,
                                [&](IParameter& p) { p.CloneWithExternalParameterDefinition(byName); });

    auto definition = RecordTraits<IParameterDefinition>::Filled();
    ExpectOperationFailsCleanly("IParameterDefinition::Clone", definition, [](IParameterDefinition& d) { d.Clone(); });

    auto legend = RecordTraits<ILegend>::Filled();
    ExpectOperationFailsCleanly("ILegend::Clone", legend, [](ILegend& l) { l.Clone(); });
}

TEST_F(OperationFailureTest, TheCloneOfAComponentWithManyDefinitionsCanFailAtEveryAllocation)
{
    // Enough definitions that the clone keeps its index of them in a heap block of its own; the
    // elements are the component's own, as the definitions are added to one of its specifications.
    auto component = RecordTraits<IEditingProjectComponent>::Make(Definitions());
    auto& parameters = component.Specifications.at(L"S")->Parameters;
    for (int i = 0; i < 130; ++i) {
        auto definition = std::make_shared<IParameterDefinition>();
        definition->Name = L"d" + std::to_wstring(i);
        component.ParameterDefinitions[definition->Name] = definition;
        parameters[definition->Name] = Parameter(definition, L"1");
    }
    ExpectOperationFailsCleanly("IEditingProjectComponent::Clone of 135 definitions", component,
                                [](IEditingProjectComponent& c) { c.Clone(); });
}

TEST_F(OperationFailureTest, DisplayValuesCanFailAtEveryAllocation)
{
    // One parameter of each rule: an enumeration label, yes/no, an angle, an enumeration value not
    // found shown as an angle, and a value shown as it is, with and without a definition.
    const Definitions d;
    const struct {
        const char* rule;
        std::shared_ptr<IParameterDefinition> definition;
        std::wstring value;
    } cases[] = {
        {"enumeration label", d.kind, L"1"},
        {"enumeration value shown as an angle", d.kind, L"0.5"},
        {"logic", d.logic, L" TRUE "},
        {"angle", d.angle, L"1.5707963267948966"},
        {"angle that is no number", d.angle, LongText(L"x")},
        {"integer", d.count, LongText(L"12")},
        {"no definition", nullptr, LongText(L"free")},
    };
    for (const auto& c : cases) {
        auto parameter = Bound(c.definition, c.value);
        ExpectOperationFailsCleanly(std::string("IParameter::GetDisplayValue, ") + c.rule, parameter,
                                    [](const IParameter& p) { p.GetDisplayValue(); });
    }
}

// The stored form, both ways, for every record: writing leaves the document it would replace as
// it was, reading leaves its target as it was (the same pointers, members and shared objects, as
// Tie sees them), and neither leaks, whichever allocation fails; where none fails, each gives
// what it gives with a working heap.
template <typename T>
class JsonFailureTest : public testing::Test {
protected:
    void SetUp() override { WarmUpStaticTables(); }
};

TYPED_TEST_SUITE(JsonFailureTest, StoredRecords, RecordName);

TYPED_TEST(JsonFailureTest, WritingCanFailAtEveryAllocation)
{
    const TypeParam source = RecordTraits<TypeParam>::Filled();
    const auto before = Tie(source);
    for (const auto layout : {kestrel::JsonLayout::Compact, kestrel::JsonLayout::Indented}) {
        std::string expected;
        ASSERT_TRUE(kestrel::WriteJson(source, expected, layout));
        const std::string previous = "a document written before, long enough to live on the heap";
        const long long points = ExpectEveryAllocationFailureIsClean(
            RecordName::GetName<TypeParam>(0) +
                (layout == kestrel::JsonLayout::Compact ? " written compact" : " written indented"),
            [&](AllocationTrap& trap) {
                std::string document = previous;
                bool written = false;
                trap.Run([&] { written = kestrel::WriteJson(source, document, layout); });
                EXPECT_EQ(Tie(source), before);
                EXPECT_EQ(document, trap.Threw() ? previous : expected);
                EXPECT_EQ(written, !trap.Threw());
            });
        EXPECT_GT(points, 0);
    }
}

// A document of several megabytes is written past its first megabyte in blocks gathered at the
// end: a failure at any of their allocations, or at the gathering, leaves the caller's document
// as it was.
TEST(JsonLargeFailureTest, WritingCanFailAtEveryAllocationInALargeDocument)
{
    WarmUpStaticTables();
    kestrel::ISpecification source;
    for (int i = 0; i < 40; ++i) {
        auto parameter = std::make_shared<kestrel::IParameter>();
        parameter->Value = std::wstring(i % 8 ? 20000 : 300000, L'值');
        source.Parameters[L"p" + std::to_wstring(i)] = parameter;
    }
    std::string expected;
    ASSERT_TRUE(kestrel::WriteJson(source, expected));
    ASSERT_GT(expected.size(), std::size_t(4) << 20);
    const std::string previous = "a document written before, long enough to live on the heap";
    const long long points = ExpectEveryAllocationFailureIsClean("a large document written", [&](AllocationTrap& trap) {
        std::string document = previous;
        bool written = false;
        trap.Run([&] { written = kestrel::WriteJson(source, document); });
        EXPECT_EQ(written, !trap.Threw());
        EXPECT_TRUE(document == (trap.Threw() ? previous : expected));
    });
    EXPECT_GT(points, 5);
}

TYPED_TEST(JsonFailureTest, ReadingCanFailAtEveryAllocation)
{
    std::string document;
    ASSERT_TRUE(kestrel::WriteJson(RecordTraits<TypeParam>::Filled(), document));
    const TypeParam other = RecordTraits<TypeParam>::Other();
    const auto own = Tie(other);
    const long long points =
        ExpectEveryAllocationFailureIsClean(RecordName::GetName<TypeParam>(0) + " read", [&](AllocationTrap& trap) {
            TypeParam target(other); // shares the elements of `other`, so Tie sees the same pointers
            bool read = false;
            trap.Run([&] { read = kestrel::ReadJson(document, target); });
            EXPECT_EQ(read, !trap.Threw());
            if (trap.Threw()) {
                EXPECT_EQ(Tie(target), own) << "the target is as it was";
            } else {
                std::string again;
                EXPECT_TRUE(kestrel::WriteJson(target, again));
                EXPECT_EQ(again, document) << "the record read is the one written";
            }
        });
    EXPECT_GT(points, 0);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ValueRecordTest);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MovingRecordTest);

} // namespace kestrel_test
