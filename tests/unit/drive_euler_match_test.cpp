// The driver's rotation check: a rotation written either way passes, a different one fails,
// straight up or down included, with the tolerance in degrees.
#include <gtest/gtest.h>

#include "app/euler_match.h"

namespace bh {
namespace {

struct Case {
    glm::vec3 actual;    // the rotation, as scene data writes it
    glm::vec3 expected;  // the angles a script checks against
    float tolerance;
    bool within;
};

TEST(DriveEulerMatch, ComparesRotationsNotNumbers) {
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}, 0.01f, true},
        {{10, 20, 30}, {10, 380, -330}, 0.01f, true},    // modulo 360
        {{10, 20, 30}, {10.02f, 20, 30}, 0.01f, false},  // just outside the tolerance
        {{10, 20, 30}, {10.02f, 20, 30}, 0.05f, true},
        {{120, 30, 0}, {60, 210, 180}, 0.01f, true},  // the other Euler reading
        {{120, 30, 0}, {120, 30, 180}, 0.01f, false},
        {{90, 40, 0}, {90, 0, -40}, 0.01f, true},  // straight up: yaw - roll counts
        {{90, 40, 0}, {90, 20, -20}, 0.01f, true},
        {{90, 40, 0}, {90, 0, 40}, 0.01f, false},
        {{-90, 40, 0}, {-90, 0, 40}, 0.01f, true},  // straight down: yaw + roll counts
        {{-90, 40, 0}, {-90, 0, -40}, 0.01f, false},
        {{0, 179.995f, 0}, {0, -179.995f, 0}, 0.02f, true},  // across the wrap
        {{0, 0, 0}, {0, 180, 0}, 1.0f, false},
    };
    for (const Case& c : cases) {
        const glm::quat q = EulerMatch::FromDegrees(c.actual);
        EXPECT_EQ(EulerMatch::Within(q, c.expected, c.tolerance), c.within)
            << "actual (" << c.actual.x << ", " << c.actual.y << ", " << c.actual.z
            << ") expected (" << c.expected.x << ", " << c.expected.y << ", " << c.expected.z
            << ") within " << c.tolerance;
    }
}

TEST(DriveEulerMatch, NamesTheReadingNearestTheExpectation) {
    const glm::quat q = EulerMatch::FromDegrees({120, 30, 0});
    const glm::vec3 near = EulerMatch::Nearest(q, {60, 200, 170});
    EXPECT_NEAR(near.x, 60.0f, 1e-3f);
    EXPECT_NEAR(near.y, -150.0f, 1e-3f);
    EXPECT_NEAR(std::abs(near.z), 180.0f, 1e-3f);
}

}  // namespace
}  // namespace bh
