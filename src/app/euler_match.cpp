#include "app/euler_match.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace bh {
namespace {

float Wrap180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The two Euler readings of a rotation: as extracted, and the same rotation with the pitch
// mirrored past straight up or down.
void Readings(const glm::quat& q, glm::vec3* first, glm::vec3* second) {
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), yaw, pitch, roll);
    *first = glm::degrees(glm::vec3(pitch, yaw, roll));
    *second = glm::vec3(180.0f - first->x, first->y + 180.0f, first->z + 180.0f);
}

}  // namespace

glm::quat EulerMatch::FromDegrees(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

float EulerMatch::AngleApart(float a, float b) {
    return std::abs(Wrap180(a - b));
}

float EulerMatch::Farthest(glm::vec3 a, glm::vec3 b) {
    return std::max({AngleApart(a.x, b.x), AngleApart(a.y, b.y), AngleApart(a.z, b.z)});
}

bool EulerMatch::Within(const glm::quat& actual, glm::vec3 expected, float toleranceDegrees) {
    glm::vec3 first, second;
    Readings(actual, &first, &second);
    if (Farthest(first, expected) <= toleranceDegrees) return true;
    if (Farthest(second, expected) <= toleranceDegrees) return true;
    // Near straight up or down yaw and roll trade places: compare the rotations themselves.
    glm::quat want = FromDegrees(expected);
    float cosHalf = std::min(1.0f, std::abs(glm::dot(glm::normalize(actual), want)));
    // acos loses precision near 1; the half angle from the sine side keeps small angles exact.
    glm::quat diff = glm::normalize(actual) * glm::conjugate(want);
    float sinHalf = glm::length(glm::vec3(diff.x, diff.y, diff.z));
    float apart = glm::degrees(2.0f * std::atan2(sinHalf, cosHalf));
    return apart <= toleranceDegrees;
}

glm::vec3 EulerMatch::Nearest(const glm::quat& actual, glm::vec3 expected) {
    glm::vec3 first, second;
    Readings(actual, &first, &second);
    glm::vec3 best = Farthest(second, expected) < Farthest(first, expected) ? second : first;
    return glm::vec3(Wrap180(best.x), Wrap180(best.y), Wrap180(best.z));
}

}  // namespace bh
