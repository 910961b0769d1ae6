// The fresh-process runner itself: a child that never reaches its body is started again and
// counted, and gives no verdict; one that reached its body and failed, crashed or exited with a
// failure fails the test at once, with the child's own output, and is not started again.

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "Support/FreshProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using kestrel::IParameterDefinition;
using kestrel_test::ChildrenNotStarted;
using kestrel_test::ExpectPassesInFreshProcess;
using kestrel_test::InFreshProcess;
using kestrel_test::SetFailingStarts;

// Turns the failing starts off again however the test ends.
struct FailingStarts {
    explicit FailingStarts(int starts) { SetFailingStarts(starts); }
    ~FailingStarts() { SetFailingStarts(0); }
};

void ExpectTheValueTypesInAFreshProcess()
{
    ExpectPassesInFreshProcess([] { EXPECT_EQ(IParameterDefinition::GetAvailableValueTypes().size(), 4u); });
}

// The failures that running `body` in a fresh process records here, taken rather than failing
// the test. The child runs `body` with nothing taken, so that its own failures end it as they end
// any child.
std::vector<std::string> FailuresOfAFreshProcess(const std::function<void()>& body)
{
    testing::TestPartResultArray results;
    {
        std::optional<testing::ScopedFakeTestPartResultReporter> taken;
        if (!InFreshProcess())
            taken.emplace(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        ExpectPassesInFreshProcess(body);
    }
    std::vector<std::string> failures;
    for (int i = 0; i < results.size(); ++i)
        failures.push_back(results.GetTestPartResult(i).message());
    return failures;
}

// How a child's body fails, and what the one failure of the parent then says of the child's end.
struct ChildFailure {
    const char* how;
    std::function<void()> body;
    std::string ending;
};

std::vector<ChildFailure> ChildFailures()
{
    std::vector<ChildFailure> failures = {
        {"an expectation fails in it", [] { ADD_FAILURE() << "the child's own failure"; },
         "the fresh process exited with code 1"},
        {"it exits with 1", [] { std::_Exit(1); }, "the fresh process exited with code 1"},
        {"it exits with 2", [] { std::_Exit(2); }, "the fresh process exited with code 2"},
    };
#if defined(_WIN32)
    failures.push_back({"it aborts", [] { std::abort(); }, "the fresh process exited with code 3"}); // abort's code
#else
    failures.push_back({"it aborts", [] { std::abort(); }, "the fresh process was killed by signal 6"});
    failures.push_back({"it is killed", [] { std::raise(SIGKILL); }, "the fresh process was killed by signal 9"});
#endif
    return failures;
}

TEST(FreshProcessTest, AChildThatNeverStartedIsStartedAgainAndCounted)
{
    const int before = ChildrenNotStarted();
    FailingStarts failing(2);
    ExpectTheValueTypesInAFreshProcess();
    EXPECT_EQ(ChildrenNotStarted() - before, 2);
}

TEST(FreshProcessTest, AChildThatNeverStartedInFiveStartsFails)
{
    const int before = ChildrenNotStarted();
    FailingStarts failing(5);
    EXPECT_NONFATAL_FAILURE(ExpectTheValueTypesInAFreshProcess(), "never reached its body in 5 starts");
    EXPECT_EQ(ChildrenNotStarted() - before, 5);
}

TEST(FreshProcessTest, AChildThatPassesGivesNoFailure)
{
    const int before = ChildrenNotStarted();
    EXPECT_TRUE(
        FailuresOfAFreshProcess([] { EXPECT_EQ(IParameterDefinition::GetAvailableValueTypes().size(), 4u); }).empty());
    EXPECT_EQ(ChildrenNotStarted(), before);
}

TEST(FreshProcessTest, AChildThatFailedOrCrashedIsOneFailureAndIsNotStartedAgain)
{
    // Each case runs in a fresh process of its own: the n-th child runs the n-th case's body and
    // ends there, and the checks are the parent's.
    for (const ChildFailure& failure : ChildFailures()) {
        SCOPED_TRACE(failure.how);
        const int before = ChildrenNotStarted();
        const std::vector<std::string> failures = FailuresOfAFreshProcess(failure.body);
        if (InFreshProcess())
            continue;
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(failure.ending), std::string::npos) << failures[0];
        EXPECT_EQ(ChildrenNotStarted(), before);
    }
    // The child's output comes with the failure.
    const std::vector<std::string> failures = FailuresOfAFreshProcess(ChildFailures()[0].body);
    if (InFreshProcess())
        return;
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("the child's own failure"), std::string::npos) << failures[0];
}

} // namespace
