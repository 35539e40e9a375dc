#pragma once
// Compares a rotation with Euler angles written as in scene data (degrees; yaw about Y, then pitch
// about X, then roll about Z). One rotation has two Euler triples (and endless ones when the pitch
// is straight up or down), so a check on the numbers alone would reject correct rotations: this
// accepts a triple that matches either reading, or one whose rotation is within the tolerance.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bh {

class EulerMatch {
  public:
    // The rotation scene data means by these angles (x pitch, y yaw, z roll, in degrees).
    static glm::quat FromDegrees(glm::vec3 degrees);
    // Whether `actual` is within `toleranceDegrees` of `expected`, angles compared modulo 360.
    static bool Within(const glm::quat& actual, glm::vec3 expected, float toleranceDegrees);
    // The Euler reading of `actual` nearest `expected`, each angle in (-180, 180] (for messages).
    static glm::vec3 Nearest(const glm::quat& actual, glm::vec3 expected);

  private:
    static float AngleApart(float a, float b);  // degrees, 0..180, modulo 360
    static float Farthest(glm::vec3 a, glm::vec3 b);
};

}  // namespace bh
