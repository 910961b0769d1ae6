// The first calls that fill the value-type table and the logic table, made by many threads at once.
// Each round runs in a fresh process, so that the tables are still empty when its threads start,
// however the tests are run. An unguarded fill (a plain "fill if empty") shows as a thread that
// reads a half-made table: wrong rows or a crash. It does so only in some rounds, since the
// threads must meet inside the fill; the many rounds make a miss by all of them unlikely, and
// ThreadSanitizer reports the race in every round.

#include <KestrelCore/Paramters/IParameter.h>
#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using kestrel::IParameter;
using kestrel::IParameterDefinition;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

const Rows kValueTypes = {{L"String", L"文本"}, {L"Int", L"整数"}, {L"Number", L"数值"}, {L"Logic", L"是/否"}};
const Rows kLogicValues = {{L"true", L"是"}, {L"false", L"否"}};

// One first call and the check of what it gives; each gives the number of rows it found wrong.
using Call = std::function<int()>;

int GetAvailableValueTypes()
{
    return IParameterDefinition::GetAvailableValueTypes() == kValueTypes ? 0 : 1;
}

int IsValidValueType()
{
    int wrong = 0;
    for (const auto& row : kValueTypes) {
        wrong += IParameterDefinition::IsValidValueType(row.first) ? 0 : 1;
        wrong += IParameterDefinition::IsValidValueType(row.second) ? 1 : 0;
    }
    return wrong + (IParameterDefinition::IsValidValueType(L"Enum") ? 1 : 0);
}

int GetLogicValues()
{
    return IParameter::GetLogicValues() == kLogicValues ? 0 : 1;
}

// A logic parameter of this thread's own, bound to a definition that every thread reads.
int GetDisplayValue(const std::shared_ptr<IParameterDefinition>& logic)
{
    IParameter parameter;
    parameter.ParameterDefinition = logic;
    int wrong = 0;
    for (const auto& row : kLogicValues) {
        parameter.Value = L" " + row.first + L" ";
        wrong += parameter.GetDisplayValue() == row.second ? 0 : 1;
    }
    return wrong;
}

// Starts `threads` threads that wait for one another, then each makes calls[i % calls.size()]
// first and the others after it; gives the wrong rows found over all threads.
int RunAtOnce(int threads, const std::vector<Call>& calls)
{
    std::atomic<int> waiting{threads};
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            --waiting;
            while (waiting.load() > 0)
                std::this_thread::yield();
            for (std::size_t i = 0; i < calls.size(); ++i)
                wrong += calls[(t + i) % calls.size()]();
        });
    }
    for (auto& thread : pool)
        thread.join();
    return wrong.load();
}

std::shared_ptr<IParameterDefinition> LogicDefinition()
{
    auto logic = std::make_shared<IParameterDefinition>();
    logic->Name = L"Open";
    logic->ValueType = L"Logic";
    return logic;
}

constexpr int kThreads = 16;
constexpr int kRounds = 200;

// Runs the first calls at once in each of kRounds fresh processes; stops at the first round
// that fails.
void ExpectEveryRoundSeesTheFilledTables(const std::function<std::vector<Call>()>& calls)
{
    for (int round = 1; round <= kRounds && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << " of " << kRounds);
        kestrel_test::ExpectPassesInFreshProcess([&calls] { EXPECT_EQ(RunAtOnce(kThreads, calls()), 0); });
    }
}

TEST(StaticTablesThreadTest, FirstCallsOfEveryKindAtOnceAllSeeTheFilledTables)
{
    const auto logic = LogicDefinition();
    ExpectEveryRoundSeesTheFilledTables([&logic] {
        return std::vector<Call>{GetAvailableValueTypes, IsValidValueType, GetLogicValues,
                                 [&logic] { return GetDisplayValue(logic); }};
    });
}

TEST(StaticTablesThreadTest, FirstValueTypeChecksAtOnceSeeTheFilledTable)
{
    ExpectEveryRoundSeesTheFilledTables([] { return std::vector<Call>{IsValidValueType}; });
}

TEST(StaticTablesThreadTest, FirstLogicDisplaysAtOnceSeeTheFilledTable)
{
    const auto logic = LogicDefinition();
    ExpectEveryRoundSeesTheFilledTables(
        [&logic] { return std::vector<Call>{[&logic] { return GetDisplayValue(logic); }}; });
}

} // namespace
