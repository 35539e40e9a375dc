#include <gtest/gtest.h>

#include "core/first_run_help.h"

namespace bh::test {
namespace {

// The hand's pull over one loop of 1.6 s and 110 units: it starts at the centre, slows as it
// reaches the top, holds there, and starts again.
TEST(FirstRunHelpTest, HandPullsUpHoldsAndStartsAgain) {
    const struct {
        double seconds;
        float expected;
        const char* when;
    } cases[] = {
        {0.0, 0.0f, "at the start"},
        {0.48, 82.5f, "half way through the pull, past half way up"},
        {0.96, 110.0f, "at the top"},
        {1.5, 110.0f, "held at the top"},
        {1.7, 21.72f, "a tenth of a second into the next pull"},
        {3.68, 82.5f, "half way through a later pull"},
        {-1.0, 0.0f, "before it is shown"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FirstRunHelp::PullAt(c.seconds, 1.6f, 110.0f), c.expected, 0.01f) << c.when;
    EXPECT_EQ(FirstRunHelp::PullAt(1.0, 0.0f, 110.0f), 0.0f) << "a zero period stays still";
}

}  // namespace
}  // namespace bh::test
