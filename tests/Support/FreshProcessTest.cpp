// The fresh-process runner itself: a child that never reaches its body is started again and
// counted, and gives no verdict; one that reached its body and failed fails the test at once.

#include <KestrelCore/Paramters/IParameterDefinition.h>

#include "Support/FreshProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kestrel::IParameterDefinition;
using kestrel_test::ChildrenNotStarted;
using kestrel_test::ExpectPassesInFreshProcess;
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

// A body that fails as the child's failures end it, with exit code 1. (A failed expectation would
// not do: in the child, EXPECT_NONFATAL_FAILURE around the call takes it.)
void ExpectAFailureInAFreshProcess()
{
    ExpectPassesInFreshProcess([] { std::_Exit(1); });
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

TEST(FreshProcessTest, AChildThatFailedIsNotStartedAgain)
{
    const int before = ChildrenNotStarted();
    EXPECT_NONFATAL_FAILURE(ExpectAFailureInAFreshProcess(), "the fresh process exited with code 1");
    EXPECT_EQ(ChildrenNotStarted(), before);
}

} // namespace
