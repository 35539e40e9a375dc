#pragma once
// Colliders: the shapes the game's small physics sees. A collider is solid (it blocks character
// movers and rigid bodies) or a trigger volume (it reports contacts and blocks nothing). Its
// shape follows the object's world transform: position, rotation and lossy scale.
//
// The pure geometry lives here too, as free functions on world-space shapes, so it can be
// checked on its own.

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "../scene/component.h"
#include "../scene/scene_object.h"

namespace bh {

template <class T>
class ClassBinder;

enum class ShapeKind { Box, Sphere, Capsule };

// A shape in world space. Boxes use center, axes and half; spheres center and radius; capsules
// the segment a-b and radius (center is the middle of the segment).
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // unit axes of a box, as columns
    glm::vec3 half{0.5f};
    float radius = 0.0f;
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
};

// How far to push a moving shape out of a fixed one: along normal (pointing from the fixed shape
// toward the moving one) by depth. point lies on the fixed shape's surface.
struct ShapeContact {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
    glm::vec3 point{0.0f};
};

// Shapes closer than this count as touching, so touching volumes overlap despite rounding.
inline constexpr float kTouchTolerance = 1e-4f;

// The world axis-aligned box around a shape: the cheap first test before the exact ones.
struct Bounds {
    glm::vec3 lo{0.0f};
    glm::vec3 hi{0.0f};
};

// Shapes whose boxes are further apart than this never touch in any of the exact tests below
// (it is far above their tolerances and rounding), so a pair failing BoundsOverlap with this
// margin can be skipped without changing a result.
inline constexpr float kBoundsMargin = 1e-2f;

Bounds BoundsOf(const WorldShape& shape);
inline bool BoundsOverlap(const Bounds& p, const Bounds& q, float margin = kBoundsMargin) {
    return p.lo.x <= q.hi.x + margin && q.lo.x <= p.hi.x + margin && p.lo.y <= q.hi.y + margin &&
           q.lo.y <= p.hi.y + margin && p.lo.z <= q.hi.z + margin && q.lo.z <= p.hi.z + margin;
}

WorldShape MakeBox(const glm::vec3& center, const glm::quat& rotation,
                   const glm::vec3& halfExtents);
WorldShape MakeSphere(const glm::vec3& center, float radius);
WorldShape MakeCapsule(const glm::vec3& a, const glm::vec3& b, float radius);
void Translate(WorldShape& shape, const glm::vec3& delta);
float BoundingRadius(const WorldShape& shape);  // about shape.center

glm::vec3 ClosestPointOnBox(const WorldShape& box, const glm::vec3& p);
glm::vec3 ClosestPointOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
// Closest points of segment a-b (onSegment) and a box (onBox).
void ClosestSegmentBox(const glm::vec3& a, const glm::vec3& b, const WorldShape& box,
                       glm::vec3* onSegment, glm::vec3* onBox);
// Closest points of segments p1-q1 (on1) and p2-q2 (on2).
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, glm::vec3* on1, glm::vec3* on2);

// True when the shapes overlap or touch (within kTouchTolerance).
bool ShapesOverlap(const WorldShape& s, const WorldShape& t);
// True when moving penetrates fixed; *out says how to push it out.
bool ShapeContactOf(const WorldShape& moving, const WorldShape& fixed, ShapeContact* out);
// The first hit of a ray (unit direction) on a box or sphere within maxDistance. A ray that
// starts inside the shape does not hit it; capsules are not hit.
bool RayShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float* distance, glm::vec3* normal);

class Collider : public Component {
  public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's local space

    // The world shape with what the broad phase needs of it.
    struct PosedShape {
        WorldShape shape;
        Bounds bounds;
        float reach = 0.0f;  // BoundingRadius(shape)
    };

    WorldShape Shape() const { return Posed().shape; }
    // Kept while the object's world pose and the size fields are unchanged (bit for bit):
    // shapes are asked for many times a physics tick. The reference holds until the next call.
    const PosedShape& Posed() const;
    // A trigger volume reports contacts and blocks nothing (character movers are always solid).
    virtual bool IsTriggerVolume() const { return isTrigger; }
    // The tag of the collider's object, which is what contacts usually look at.
    const std::string& Tag() const;
    // Live, and not on an object waiting to be destroyed: physics sees it.
    bool InWorld() const;
    // True when other sits on this collider's object, or on one above or below it in the
    // hierarchy: such colliders move together and never push or touch each other.
    bool SameBody(const Collider& other) const;
    // A size field (center, size, radius, height) was changed after the scene went live: the
    // physics world's grid links the collider again by its new shape. The bound fields call it;
    // code that writes them directly calls it too.
    void ShapeEdited();

  protected:
    void OnDestroying() override;

    // The shape from the object's world pose (from local values alone without an object).
    virtual WorldShape MakeShape() const = 0;
    // The size fields the shape is made from, packed: a change remakes the cached shape.
    virtual void SizeKey(glm::vec4* a, glm::vec4* b) const = 0;

    // Binds the fields every shape shares.
    template <class T>
    static void BindCommon(ClassBinder<T>& b) {
        b.Field("isTrigger", static_cast<bool T::*>(&T::isTrigger));
        b.template Property<glm::vec3>(
            "center", [](const T& c) { return c.center; },
            [](T& c, const glm::vec3& v) {
                c.center = v;
                c.ShapeEdited();
            });
    }

  private:
    static bool SameBits(const glm::vec4& x, const glm::vec4& y) {
        return std::memcmp(&x, &y, sizeof(glm::vec4)) == 0;
    }
    struct ShapeCache {
        std::uint64_t stamp = 0;  // 0: not made from a pose
        glm::vec4 a{0.0f};
        glm::vec4 b{0.0f};
        PosedShape posed;
    };
    mutable ShapeCache cache_;
};

// A size read from scene data: negative or non-finite values are reported and made usable.
float CheckedExtent(float value, const char* field, const Component& owner);

}  // namespace bh
