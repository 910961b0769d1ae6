#pragma once

// Runs part of a test in a process of its own, started afresh from the test executable, so that
// what it sees of the library's static state does not depend on which tests ran before it, in
// which order, or under which filter: the static tables are still empty there.

#include <functional>

namespace kestrel_test {

// Runs `body` in a new process and expects it to record no failure. The child is this program
// again, running only the current test up to this call (the n-th call of the test runs the n-th
// body); so the code of the test before the call runs again in the child, and must not touch the
// state `body` relies on. The child's output is shown with its failures, and a child that fails
// or crashes is one failure here.
//
// A child that never reached `body` (the system could not start it: wine now and then fails to
// map a new process's memory) is no failure of the code under test: it is started again, up to
// five times, and each such start is counted, printed and recorded as the test property
// "children_not_started". Only a child that reached `body` gives the verdict.
void ExpectPassesInFreshProcess(const std::function<void()>& body);

// How many children of this test program never started and were started again.
int ChildrenNotStarted();

// Whether this process is a child that ExpectPassesInFreshProcess started.
bool InFreshProcess();

// Makes the first `starts` starts of every child end before its body, with exit code 3, as when
// the system fails to start it; 0 turns that off. For the tests of this runner.
void SetFailingStarts(int starts);

} // namespace kestrel_test
