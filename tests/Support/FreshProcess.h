#pragma once

// Runs part of a test in a process of its own, started afresh from the test executable, so that
// what it sees of the library's static state does not depend on which tests ran before it, in
// which order, or under which filter: the static tables are still empty there.

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestrel_test {

// Runs `body` in a new process and expects it to record no failure. GoogleTest's "threadsafe"
// death-test style starts the child by executing this program again, running only the current
// test up to this call; so the code of the test before the call runs again in the child, and
// must not touch the state `body` relies on. The child reports its own failures; the parent sees
// a non-zero exit (or a crash) as one failure here.
template <typename Body>
void ExpectPassesInFreshProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            std::_Exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << "the fresh process failed or crashed; its failures are printed above";
}

} // namespace kestrel_test
