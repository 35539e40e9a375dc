/*
 * Runs a table of counts and gains through SaturatingCount::Add, which is expected to clamp at the
 * largest int and to ignore gains of zero or less.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/saturating_count.h"

namespace bh::test {
namespace {

constexpr int kTop = std::numeric_limits<int>::max();
constexpr int kBottom = std::numeric_limits<int>::min();

TEST(SaturatingCountTest, GainsStopAtTheTopAndNeverLower) {
    // 2147483600 plus 100 would be 53 past the top, so the top is expected, while plus 5 still
    // fits. The last row adds the two extremes, -2147483648 and 2147483647, and reaches -1 with no
    // clamping.
    const struct {
        int count;
        int gain;
        int expected;
        const char* what;
    } cases[] = {
        {0, 5, 5, "a coin on an empty purse"},
        {2147483600, 5, 2147483605, "a coin just below the top"},
        {2147483600, 100, kTop, "a reward past the top"},
        {kTop - 5, 5, kTop, "a coin landing exactly on the top"},
        {kTop - 4, 5, kTop, "a coin one past the top"},
        {kTop, 1, kTop, "a show count already at the top"},
        {kTop, kTop, kTop, "the largest gain on the largest count"},
        {kTop - 1, 2, kTop, "the award count-up's last step"},
        {41, 0, 41, "a gain of nothing"},
        {41, -7, 41, "a negative gain does not take anything away"},
        {0, kBottom, 0, "the most negative gain"},
        {-10, 3, -7, "a count below zero still goes up"},
        {kBottom, kTop, -1, "from the bottom, the whole range up"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaturatingCount::Add(c.count, c.gain), c.expected) << c.what;
}

}  // namespace
}  // namespace bh::test
