/*
 * Computes overlaps, push-outs, closest points and ray hits for oriented boxes, spheres and
 * capsules, and caches each collider's world shape. Spheres and capsules are reduced to a core
 * segment plus a radius, which leaves three pair cases: box against box by separating axes, core
 * against box, and core against core. Pair queries first drop pairs whose bounding spheres are
 * apart, then choose a case by kind. The collider methods rebuild a shape on demand when its pose
 * stamp or size key differs, and pass edits and destruction on to the physics world.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/golden_section.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kGoldenIterations = 32;  // shrinks the search to ~2e-7 of the segment
constexpr float kCoreTouch = 1e-5f;    // cores closer than this are taken as crossing

bool IsRound(const WorldShape& s) {
    return s.kind != ShapeKind::Box;
}

// The segment at the heart of a sphere (a point) or a capsule.
void Core(const WorldShape& s, glm::vec3* a, glm::vec3* b) {
    if (s.kind == ShapeKind::Sphere) {
        *a = *b = s.center;
    } else {
        *a = s.a;
        *b = s.b;
    }
}

// Bounding-sphere rejection on squared lengths, which avoids a square root. slack must be at least
// the tolerance of the exact test that follows, or pairs that test would accept are dropped here.
bool FarApart(const WorldShape& s, const WorldShape& t, float slack) {
    float reach = BoundingRadius(s) + BoundingRadius(t) + slack;
    glm::vec3 d = s.center - t.center;
    return glm::dot(d, d) > reach * reach;
}

// Separating axes of two boxes. False when an axis separates them by more than tolerance;
// otherwise *axis (unit, from a toward b) and *depth give the smallest overlap. Face axes win
// ties with edge axes, so resting boxes get face normals.
bool BoxBoxSat(const WorldShape& a, const WorldShape& b, float tolerance, glm::vec3* axis,
               float* depth) {
    const glm::vec3 d = b.center - a.center;
    float best = kInfinity;
    glm::vec3 bestAxis(0.0f, 1.0f, 0.0f);
    // Tests one candidate axis and returns false as soon as it separates the boxes. The axis is
    // scaled to unit length first, so that overlaps along different axes compare as real
    // distances.
    auto test = [&](glm::vec3 l, bool edge) {
        float len2 = glm::dot(l, l);
        if (len2 < 1e-6f) return true;  // parallel edges: the face axes cover this case
        l *= 1.0f / std::sqrt(len2);
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Half the length of each box's shadow on the axis: every half extent counts by how
            // far its own axis leans along l.
            ra += a.half[i] * std::fabs(glm::dot(a.axes[i], l));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[i], l));
        }
        float dist = glm::dot(d, l);
        float overlap = ra + rb - std::fabs(dist);
        if (overlap < -tolerance) return false;
        // An edge axis must beat the best so far by 5% and a little more: with a best of 0.1 it
        // needs an overlap below 0.0949. Without this margin, rounding could give a flat contact a
        // tilted normal.
        bool better = edge ? overlap < best * 0.95f - 1e-4f : overlap < best;
        if (better) {
            best = overlap;
            bestAxis = dist < 0.0f ? -l : l;
        }
        return true;
    };
    // The face axes go first because the margin for edge axes is measured against the best overlap
    // found so far.
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], false) || !test(b.axes[i], false)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axes[i], b.axes[j]), true)) return false;
    if (axis) *axis = bestAxis;
    if (depth) *depth = best;
    return true;
}

// A segment with radius (sphere or capsule) pushed out of a box.
bool RoundBoxContact(const glm::vec3& a, const glm::vec3& b, float r, const WorldShape& box,
                     ShapeContact* out) {
    // With the core outside the box, the push runs from the nearest box point to the core, and the
    // depth is whatever part of the radius the gap does not cover.
    glm::vec3 p, q;
    ClosestSegmentBox(a, b, box, &p, &q);
    glm::vec3 gap = p - q;
    float dist = glm::length(gap);
    if (dist > kCoreTouch) {
        out->normal = gap / dist;
        out->depth = r - dist;
        out->point = q;
        return out->depth > 0.0f;
    }
    // The core is inside the box: leave through the face that needs the shortest push.
    float best = kInfinity;
    for (int i = 0; i < 3; ++i) {
        glm::vec3 n = box.axes[i];
        float pa = glm::dot(a - box.center, n), pb = glm::dot(b - box.center, n);
        // Each push is measured from the core end furthest from that face, so the whole shape
        // clears it. With a half extent of 1, ends at 0.2 and 0.5 and radius 0.3, up is 1 - 0.2 +
        // 0.3 = 1.1 and down is 0.5 + 1 + 0.3 = 1.8, so up wins.
        float up = box.half[i] - std::min(pa, pb) + r;
        float down = std::max(pa, pb) + box.half[i] + r;
        if (up < best) {
            best = up;
            out->normal = n;
        }
        if (down < best) {
            best = down;
            out->normal = -n;
        }
    }
    out->depth = best;
    out->point = p;
    return true;
}

bool RoundRoundContact(const WorldShape& moving, const WorldShape& fixed, ShapeContact* out) {
    glm::vec3 a1, b1, a2, b2, p, q;
    Core(moving, &a1, &b1);
    Core(fixed, &a2, &b2);
    ClosestSegmentSegment(a1, b1, a2, b2, &p, &q);
    glm::vec3 gap = p - q;
    float dist = glm::length(gap);
    // Crossing cores have no usable gap direction, so the push falls back to world up, and
    // dividing by a length near zero is avoided.
    out->normal = dist > kCoreTouch ? gap / dist : glm::vec3(0.0f, 1.0f, 0.0f);
    out->depth = moving.radius + fixed.radius - dist;
    out->point = q + out->normal * fixed.radius;
    return out->depth > 0.0f;
}

// Clips the ray against the box's three pairs of faces in the box's own frame. The hit is the
// latest entry, provided it comes no later than the earliest exit. With a half extent of 1, an
// origin at -3 and a direction of +1 on one axis, the ray enters at 2 and leaves at 4.
bool RayBox(const WorldShape& box, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
            float* distance, glm::vec3* normal) {
    glm::vec3 o = glm::transpose(box.axes) * (origin - box.center);
    glm::vec3 d = glm::transpose(box.axes) * dir;
    float tEnter = -kInfinity, tExit = kInfinity;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a pair of faces never crosses them: it misses if it starts outside
        // them, and otherwise this axis sets no limit. Skipping it also avoids dividing by zero.
        if (std::fabs(d[i]) < 1e-8f) {
            if (std::fabs(o[i]) > box.half[i]) return false;
            continue;
        }
        float t1 = (-box.half[i] - o[i]) / d[i], t2 = (box.half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry means that the ray starts inside the box or that the box lies behind it. An
    // origin exactly on the face it enters by still hits, at distance 0.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    *distance = tEnter;
    *normal = box.axes[enterAxis] * (d[enterAxis] > 0.0f ? -1.0f : 1.0f);
    return true;
}

bool RaySphere(const WorldShape& sphere, const glm::vec3& origin, const glm::vec3& dir,
               float maxDistance, float* distance, glm::vec3* normal) {
    glm::vec3 m = origin - sphere.center;
    float c = glm::dot(m, m) - sphere.radius * sphere.radius;
    if (c <= 0.0f) return false;  // starts inside
    float b = glm::dot(m, dir);
    if (b > 0.0f) return false;  // pointing away
    // With a unit direction the quadratic loses its leading factor, so b is half the usual linear
    // term. From 5 units away, aimed at the centre of a sphere of radius 1, c is 24, b is -5 and
    // disc is 1, which gives t = 4.
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    *distance = std::max(t, 0.0f);
    *normal = glm::normalize(origin + dir * *distance - sphere.center);
    return true;
}

}  // namespace

WorldShape MakeBox(const glm::vec3& center, const glm::quat& rotation,
                   const glm::vec3& halfExtents) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.axes = glm::mat3_cast(glm::normalize(rotation));
    // Half extents must not be negative: the closest-point code clamps between -half and half, and
    // the overlap sums count them as lengths.
    s.half = glm::abs(halfExtents);
    return s;
}

WorldShape MakeSphere(const glm::vec3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = s.a = s.b = center;
    s.radius = std::fabs(radius);
    return s;
}

WorldShape MakeCapsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.center = 0.5f * (a + b);
    s.radius = std::fabs(radius);
    return s;
}

void Translate(WorldShape& shape, const glm::vec3& delta) {
    shape.center += delta;
    shape.a += delta;
    shape.b += delta;
}

float BoundingRadius(const WorldShape& shape) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return glm::length(shape.half);
        case ShapeKind::Sphere:
            return shape.radius;
        case ShapeKind::Capsule:
            return 0.5f * glm::length(shape.b - shape.a) + shape.radius;
    }
    return 0.0f;
}

Bounds BoundsOf(const WorldShape& shape) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            // The absolute axes add up how far each half extent reaches along every world axis. A
            // cube with half extents of 0.5 turned 45 degrees about y reaches 0.5 * 0.707 twice
            // along x, so its extent there is about 0.707.
            const glm::mat3 spread(glm::abs(shape.axes[0]), glm::abs(shape.axes[1]),
                                   glm::abs(shape.axes[2]));
            const glm::vec3 extent = spread * shape.half;
            return Bounds{shape.center - extent, shape.center + extent};
        }
        case ShapeKind::Sphere:
            return Bounds{shape.center - glm::vec3(shape.radius),
                          shape.center + glm::vec3(shape.radius)};
        case ShapeKind::Capsule:
            return Bounds{glm::min(shape.a, shape.b) - glm::vec3(shape.radius),
                          glm::max(shape.a, shape.b) + glm::vec3(shape.radius)};
    }
    return Bounds{shape.center, shape.center};
}

// A point inside the box is left alone by the clamp and comes back unchanged, not moved to the
// surface.
glm::vec3 ClosestPointOnBox(const WorldShape& box, const glm::vec3& p) {
    glm::vec3 local = glm::transpose(box.axes) * (p - box.center);
    return box.center + box.axes * glm::clamp(local, -box.half, box.half);
}

glm::vec3 ClosestPointOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    if (len2 < 1e-12f) return a;
    float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

void ClosestSegmentBox(const glm::vec3& a, const glm::vec3& b, const WorldShape& box,
                       glm::vec3* onSegment, glm::vec3* onBox) {
    // In the box's frame the closest box point is a clamp, and the squared distance along the
    // segment is convex, so a golden-section search finds its minimum.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 la = toLocal * (a - box.center), lb = toLocal * (b - box.center);
    auto dist2 = [&](float t) {
        glm::vec3 p = glm::mix(la, lb, t);
        glm::vec3 g = p - glm::clamp(p, -box.half, box.half);
        return glm::dot(g, g);
    };
    float t = 0.0f;
    // A segment of almost no length, such as a sphere's core, skips the search and uses its start
    // point.
    if (glm::dot(lb - la, lb - la) > 1e-12f) {
        const GoldenSection search = GoldenSectionSearch(dist2, kGoldenIterations);
        t = 0.5f * (search.lo + search.hi);
        // The search never evaluates the very ends; they win when the minimum sits there.
        if (dist2(0.0f) <= dist2(t)) t = 0.0f;
        if (dist2(1.0f) < dist2(t)) t = 1.0f;
    }
    glm::vec3 p = glm::mix(la, lb, t);
    *onSegment = box.center + box.axes * p;
    *onBox = box.center + box.axes * glm::clamp(p, -box.half, box.half);
}

// Minimises the distance over both segment parameters: s is solved on the infinite lines and
// clamped, t follows from s, and if t has to be clamped, s is solved again for that end. Segments
// shorter than the epsilon are treated as points, which keeps a and e out of the divisions.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, glm::vec3* on1, glm::vec3* on2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kEps = 1e-12f;
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) {
        // both are points
    } else if (a <= kEps) {
        t = glm::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEps) {
            s = glm::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have a denom near zero and many equally close pairs, so s starts
            // at 0. For (0,0,0)-(4,0,0) and (1,1,-1)-(1,1,1), s is 16 / 64 = 0.25 and t is 2 / 4 =
            // 0.5, giving (1,0,0) and (1,1,0).
            s = denom > kEps ? glm::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = glm::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = glm::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    *on1 = p1 + d1 * s;
    *on2 = p2 + d2 * t;
}

bool ShapesOverlap(const WorldShape& s, const WorldShape& t) {
    // The rejection takes the same tolerance as the exact tests, so that shapes that only just
    // touch get through to them.
    if (FarApart(s, t, kTouchTolerance)) return false;
    if (s.kind == ShapeKind::Box && t.kind == ShapeKind::Box)
        return BoxBoxSat(s, t, kTouchTolerance, nullptr, nullptr);
    if (s.kind == ShapeKind::Box || t.kind == ShapeKind::Box) {
        const WorldShape& box = s.kind == ShapeKind::Box ? s : t;
        const WorldShape& round = s.kind == ShapeKind::Box ? t : s;
        glm::vec3 a, b, p, q;
        Core(round, &a, &b);
        ClosestSegmentBox(a, b, box, &p, &q);
        float reach = round.radius + kTouchTolerance;
        return glm::dot(p - q, p - q) <= reach * reach;
    }
    glm::vec3 a1, b1, a2, b2, p, q;
    Core(s, &a1, &b1);
    Core(t, &a2, &b2);
    ClosestSegmentSegment(a1, b1, a2, b2, &p, &q);
    float reach = s.radius + t.radius + kTouchTolerance;
    return glm::dot(p - q, p - q) <= reach * reach;
}

// Unlike ShapesOverlap, this needs real penetration: shapes that merely touch have a depth of 0
// and return false. Read *out only after a true result, since the round cases may fill it in
// before returning false.
bool ShapeContactOf(const WorldShape& moving, const WorldShape& fixed, ShapeContact* out) {
    if (FarApart(moving, fixed, 0.0f)) return false;
    if (!IsRound(moving) && !IsRound(fixed)) {
        glm::vec3 axis;
        float depth;
        // The fixed box goes first because the axis points from the first box to the second, which
        // is the way the moving one must be pushed.
        if (!BoxBoxSat(fixed, moving, 0.0f, &axis, &depth) || depth <= 0.0f) return false;
        out->normal = axis;
        out->depth = depth;
        out->point = ClosestPointOnBox(fixed, moving.center);
        return true;
    }
    if (IsRound(moving) && IsRound(fixed)) return RoundRoundContact(moving, fixed, out);
    glm::vec3 a, b;
    if (IsRound(moving)) {
        Core(moving, &a, &b);
        return RoundBoxContact(a, b, moving.radius, fixed, out);
    }
    // A box pushed out of a round shape: the round shape's push, turned around.
    Core(fixed, &a, &b);
    if (!RoundBoxContact(a, b, fixed.radius, moving, out)) return false;
    out->normal = -out->normal;
    return true;
}

// Distances are in world units only while direction has unit length. *distance and *normal are
// written only when there is a hit, so a caller's earlier values survive a miss.
bool RayShape(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction,
              float maxDistance, float* distance, glm::vec3* normal) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return RayBox(shape, origin, direction, maxDistance, distance, normal);
        case ShapeKind::Sphere:
            return RaySphere(shape, origin, direction, maxDistance, distance, normal);
        case ShapeKind::Capsule:
            return false;
    }
    return false;
}

// Reuses the cached shape while the pose stamp and both size vectors match. SizeKey must fill both
// vectors completely and cover every field MakeShape reads, or a change could go unnoticed.
const Collider::PosedShape& Collider::Posed() const {
    glm::vec4 a, b;
    SizeKey(&a, &b);
    const std::uint64_t stamp = Owner() ? Owner()->PoseStamp() : 0;
    // A stamp of 0, as for a collider without an object, is never taken as a match, so the shape
    // is remade on each call.
    if (stamp == 0 || stamp != cache_.stamp || !SameBits(a, cache_.a) || !SameBits(b, cache_.b)) {
        PosedShape& posed = cache_.posed;
        posed.shape = MakeShape();
        posed.bounds = BoundsOf(posed.shape);
        posed.reach = BoundingRadius(posed.shape);
        cache_.stamp = stamp;
        cache_.a = a;
        cache_.b = b;
    }
    return cache_.posed;
}

const std::string& Collider::Tag() const {
    // A lasting empty string, so that a collider without an object can still return a reference.
    static const std::string none;
    return Owner() ? Owner()->tag : none;
}

bool Collider::InWorld() const {
    if (!IsActiveAndEnabled() || !Owner()) return false;
    // Checks the ancestors too, because a destroy may be pending on a parent and not on this
    // object itself.
    for (const SceneObject* o = Owner(); o; o = o->Parent())
        if (o->IsDestroyPending()) return false;
    return true;
}

// Walks up from each object looking for the other, so it holds in both directions and for two
// colliders on one object. Two children of the same parent are not the same body, and neither is a
// collider without an object.
bool Collider::SameBody(const Collider& other) const {
    const SceneObject* mine = Owner();
    const SceneObject* theirs = other.Owner();
    if (!mine || !theirs) return false;
    for (const SceneObject* o = theirs; o; o = o->Parent())
        if (o == mine) return true;
    for (const SceneObject* o = mine; o; o = o->Parent())
        if (o == theirs) return true;
    return false;
}

void Collider::ShapeEdited() {
    PhysicsWorld::Get().ColliderEdited(*this);
}

// A subclass that overrides this must call it as well, or the physics world is not told to forget
// the collider.
void Collider::OnDestroying() {
    PhysicsWorld::Get().ForgetCollider(*this);
}

float CheckedExtent(float value, const char* field, const Component& owner) {
    if (std::isfinite(value) && value >= 0.0f) return value;
    std::string where = owner.Owner() ? owner.Owner()->Path() : std::string("?");
    // A negative size keeps its magnitude, so -2 becomes 2, while NaN and infinity become 0.
    float fixed = std::isfinite(value) ? -value : 0.0f;
    Log::Warning(owner.ClassName() + "." + field + " on " + where +
                 " must be a number of at least 0, got " + std::to_string(value) + "; using " +
                 std::to_string(fixed));
    return fixed;
}

}  // namespace bh
