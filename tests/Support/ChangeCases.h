#pragma once

// One table shape for equality tests: a named change made to one of two equal samples, and
// whether the two still compare equal afterwards.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace kestrel_test {

template <typename Record>
struct ChangeCase {
    const char* what;
    std::function<void(Record&)> change;
    bool stillEqual;
};

// For each case: two fresh samples, the change made to the second; ==, the reversed == and !=
// must all agree with `stillEqual`.
template <typename Record, std::size_t N>
void ExpectEqualityAfterEachChange(const ChangeCase<Record> (&cases)[N], Record (*sample)())
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Record left = sample();
        Record right = sample();
        c.change(right);
        EXPECT_EQ(left == right, c.stillEqual);
        EXPECT_EQ(right == left, c.stillEqual);
        EXPECT_EQ(left != right, !c.stillEqual);
    }
}

} // namespace kestrel_test
