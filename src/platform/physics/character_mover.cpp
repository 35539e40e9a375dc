/*
 * Moves an upright-by-default capsule through nearby colliders in short steps, pushing it out of
 * overlaps and sliding what is left of the motion along the surfaces. CollectBlockers must run
 * first: it fills blockers_, which the stepping, dropping and ground checks then read. The work
 * happens on a Walk, so the owner's position changes once, at the end of Move, before hits are
 * reported. PathClear and ProbeMove reuse the same blockers to answer questions without moving the
 * owner.
 */
#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// Caps the steps of one sweep. At radius 0.5 a step is at most 0.25, so 256 steps cover 64 units;
// a longer motion gets longer steps, not more of them.
constexpr int kMaxSubsteps = 256;
// Leaving one blocker can push the capsule into another, as in a corner, so the whole list is gone
// over again up to this many times.
constexpr int kResolveIterations = 4;
constexpr float kMinDepth = 1e-5f;      // shallower overlaps are rounding, not contact
constexpr float kGroundProbe = 0.02f;   // how far below the mover still counts as standing on
constexpr float kFloorNormalY = 0.05f;  // contacts facing up more than this are below the mover
constexpr float kProbeSlack = 0.005f;   // a probe resting against a surface is not blocked by it

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A body that moves when pushed: a walk shoves it aside rather than going round it.
bool Loose(const Collider& c) {
    // A collider without an owner or a RigidBody counts as fixed, as does one whose body is
    // kinematic.
    const RigidBody* body = c.Owner() ? c.Owner()->Get<RigidBody>() : nullptr;
    return body && !body->isKinematic;
}

std::string Where(const Component& c) {
    return c.Owner() ? c.Owner()->Path() : std::string("?");
}

}  // namespace

WorldShape CharacterMover::MakeShape() const {
    if (!Owner()) {
        float half = std::max(0.5f * height - radius, 0.0f);
        return MakeCapsule(center - glm::vec3(0, half, 0), center + glm::vec3(0, half, 0), radius);
    }
    glm::vec3 s = glm::abs(Owner()->LossyScale());
    // The wider horizontal scale sets the radius, because a capsule stays round. Height 2 and
    // radius 0.5 at scale (1, 2, 3) give r = 1.5 and half = 2 - 1.5 = 0.5.
    float r = radius * std::max(s.x, s.z);
    // Half is the distance from the middle to each end's centre; at zero the capsule is a sphere,
    // which is what a height below twice the radius gives.
    float half = std::max(0.5f * height * s.y - r, 0.0f);
    glm::vec3 up = Owner()->Up();
    // An up vector of almost no length cannot be normalized, so world up stands in.
    up = glm::dot(up, up) > 1e-12f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    glm::vec3 c = Owner()->TransformPoint(center);
    return MakeCapsule(c - up * half, c + up * half, r);
}

void CharacterMover::SizeKey(glm::vec4* a, glm::vec4* b) const {
    *a = glm::vec4(center, radius);
    *b = glm::vec4(height, 0.0f, 0.0f, 0.0f);
}

int CharacterMover::Move(const glm::vec3& motion) {
    if (!InWorld()) {
        Log::Warning("CharacterMover.Move on " + Where(*this) +
                     ": the mover is not active, so it does not move");
        return kMoverNone;
    }
    if (!Finite(motion)) {
        Log::Warning("CharacterMover.Move on " + Where(*this) +
                     " was given a motion that is not a number");
        return kMoverNone;
    }
    const glm::vec3 start = Owner()->Position();
    Walk walk;
    walk.capsule = Shape();
    walk.position = start;
    float length = glm::length(motion);
    if (length > 0.0f) walk.direction = motion / length;
    // A Move made from inside OnMoverHit must keep the list, because the outer ReportHits is still
    // going through it.
    if (!reporting_) hits_.clear();
    CollectBlockers(walk, motion);

    glm::vec3 across(motion.x, 0.0f, motion.z);
    // Stepping needs ground under the mover at the end of the previous Move, some sideways motion
    // and no upward motion, so a jump takes the plain path.
    bool canStep =
        grounded_ && stepOffset > 0.0f && motion.y <= 0.0f && glm::dot(across, across) > 1e-10f;
    if (canStep)
        StepUpMove(walk, motion);
    else
        Pass(walk, motion);

    Owner()->SetPosition(walk.position);
    // Uses the blockers gathered for this move, so it must come before ReportHits, whose callbacks
    // may call Move and refill them.
    grounded_ = (walk.contacts & kMoverBelow) != 0 || GroundBelow(walk);
    float dt = Time::DeltaTime();
    // Speed comes from the distance really covered, so a mover held by a wall reads zero however
    // large its motion was. A zero time step also gives zero.
    velocity_ = dt > 0.0f ? (walk.position - start) / dt : glm::vec3(0.0f);
    // Comes last so that callbacks see the final position, ground state and velocity.
    if (!reporting_) ReportHits();
    return walk.contacts;
}

// Tests the straight path at evenly spaced points, both ends included, without pushing or sliding.
// A motion of 1 at radius 0.5 is tested at 0, 0.25, 0.5, 0.75 and 1. Bad numbers or a mover
// outside the world count as blocked. It refills blockers_.
bool CharacterMover::PathClear(const glm::vec3& offset, const glm::vec3& motion, float lift,
                               bool skipLoose) {
    if (!InWorld() || !Finite(offset) || !Finite(motion) || !std::isfinite(lift)) return false;
    Walk walk;
    walk.capsule = Shape();
    Translate(walk.capsule, offset + glm::vec3(0.0f, lift, 0.0f));
    walk.position = Owner()->Position() + offset;
    CollectBlockers(walk, motion);
    const float maxStep = std::max(0.5f * walk.capsule.radius, 0.01f);
    const float wanted = std::ceil(glm::length(motion) / maxStep);
    const int steps = wanted >= float(kMaxSubsteps) ? kMaxSubsteps : std::max(1, int(wanted));
    for (int i = 0; i <= steps; ++i) {
        WorldShape probe = walk.capsule;
        Translate(probe, motion * (float(i) / float(steps)));
        const Bounds around = BoundsOf(probe);
        for (const Blocker& blocker : blockers_) {
            ShapeContact contact;
            if (skipLoose && Loose(*blocker.collider)) continue;
            if (BoundsOverlap(around, blocker.bounds) &&
                ShapeContactOf(probe, blocker.shape, &contact) && contact.depth > kProbeSlack)
                return false;
        }
    }
    return true;
}

// Runs the same sliding pass as a plain move and returns the displacement. Only the capsule is
// lifted, not the starting position, so the lift is not part of the result. The owner, grounded_
// and velocity_ stay as they were.
glm::vec3 CharacterMover::ProbeMove(const glm::vec3& motion, float lift) {
    if (!InWorld() || !Finite(motion) || !std::isfinite(lift)) return glm::vec3(0.0f);
    Walk walk;
    walk.capsule = Shape();
    Translate(walk.capsule, glm::vec3(0.0f, lift, 0.0f));
    walk.position = Owner()->Position();
    CollectBlockers(walk, motion);
    const bool wasReporting = reporting_;
    reporting_ = true;  // records nothing
    Pass(walk, motion);
    // Restored, not cleared, since this may be called from a hit callback while reporting is still
    // on.
    reporting_ = wasReporting;
    return walk.position - Owner()->Position();
}

// Keeps its own fall speed between calls and ignores velocity.y. Gravity is multiplied by the time
// step twice, once to get speed and once to get distance.
bool CharacterMover::SimpleMove(const glm::vec3& velocity) {
    float dt = Time::DeltaTime();
    fallSpeed_ += PhysicsWorld::kGravity * dt;
    Move(glm::vec3(velocity.x * dt, fallSpeed_ * dt, velocity.z * dt));
    // Without this reset, the fall speed would keep building while standing and be released at the
    // next ledge.
    if (grounded_) fallSpeed_ = 0.0f;
    return grounded_;
}

void CharacterMover::CollectBlockers(const Walk& walk, const glm::vec3& motion) {
    // Only what the whole move could reach, step-up and ground probe included.
    const glm::vec3 middle = walk.capsule.center + 0.5f * motion;
    // Radius of a sphere around the middle of the motion. A motion of length 1, a bounding radius
    // of 1 and a step of 0.3 give 0.5 + 1 + 0.3 + 0.02 = 1.82.
    const float reach =
        0.5f * glm::length(motion) + BoundingRadius(walk.capsule) + stepOffset + kGroundProbe;
    PhysicsWorld& world = PhysicsWorld::Get();
    const auto& colliders = world.Colliders();
    // Room for every collider at once, so the lists never grow in the middle of play.
    if (blockers_.capacity() < colliders.size()) blockers_.reserve(colliders.size());
    // Record keeps one hit per collider, so the collider count is room enough.
    if (hits_.capacity() < colliders.size()) hits_.reserve(colliders.size());
    blockers_.clear();
    // The grid gives what can be that near, in scene order; the cheap flags and the distance
    // first, the walks up the hierarchy only for what is near.
    const std::vector<std::uint32_t>& near =
        world.CollidersNear(glm::vec2(middle.x - reach, middle.z - reach),
                            glm::vec2(middle.x + reach, middle.z + reach));
    const SceneObject::ReadOnlyPass reading;  // only shapes are read below
    for (std::uint32_t i : near) {
        Collider* c = colliders[i];
        if (c == this || !c->IsActiveAndEnabled() || c->IsTriggerVolume()) continue;
        const PosedShape& posed = c->Posed();
        float r = reach + posed.reach;
        glm::vec3 d = posed.shape.center - middle;
        // Compares squared distances between two bounding spheres, which needs no square root and
        // rejects far colliders before the costlier checks.
        if (glm::dot(d, d) > r * r || !c->InWorld() || SameBody(*c)) continue;
        blockers_.push_back(Blocker{c, posed.shape, posed.bounds});
    }
}

void CharacterMover::StepUpMove(Walk& walk, const glm::vec3& motion) {
    // Up by a step, across, then straight down onto whatever is there. The down part does not
    // slide, so the mover can perch on a ledge's edge and walk onto it; what it lands on must be
    // no higher than a step above where its feet were.
    const Walk from = walk;
    // Marks where this attempt's hits begin, so that they can be dropped if the step fails.
    const std::size_t hitsBefore = hits_.size();
    const float feet = std::min(walk.capsule.a.y, walk.capsule.b.y) - walk.capsule.radius;
    Pass(walk, glm::vec3(0.0f, stepOffset, 0.0f));
    // The real rise, which a low ceiling can make smaller than stepOffset.
    float climbed = walk.position.y - from.position.y;
    Pass(walk, glm::vec3(motion.x, 0.0f, motion.z));
    ShapeContact landing;
    // The drop undoes the climb and adds the downward motion asked for: a climb of 0.3 with
    // motion.y of -0.1 drops up to 0.4.
    if (DropOnto(walk, climbed - motion.y, &landing) &&
        landing.point.y <= feet + stepOffset + 1e-3f) {
        walk.contacts |= kMoverBelow;
        return;
    }
    // Too high to step onto, or nothing underfoot: a plain move instead.
    walk = from;
    // Position, contacts and distance go back with the copy, but hits_ lies outside the Walk and
    // is cut back here. While reporting, nothing was added.
    if (!reporting_) hits_.resize(hitsBefore);
    Pass(walk, motion);
}

// Lowers the capsule until it touches something and returns true with the contact in landing. On
// false the walk has already gone down the full distance, so the caller must restore it if that is
// not wanted.
bool CharacterMover::DropOnto(Walk& walk, float distance, ShapeContact* landing) {
    const float maxStep = std::max(0.5f * walk.capsule.radius, 0.01f);
    float wanted = std::ceil(distance / maxStep);
    int steps = wanted >= float(kMaxSubsteps) ? kMaxSubsteps : std::max(1, int(wanted));
    const float stepLength = distance / float(steps);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    for (int i = 0; i < steps; ++i) {
        WorldShape probe = walk.capsule;
        Translate(probe, down * stepLength);
        const Blocker* blocker = Penetrated(probe, landing);
        if (!blocker) {
            walk.capsule = probe;
            walk.position += down * stepLength;
            walk.travelled += stepLength;
            continue;
        }
        // Narrow down where the drop first touches: free at `low`, touching at `high`.
        float low = 0.0f, high = stepLength;
        // Sixteen halvings narrow a step of 0.25 to about 0.000004.
        for (int k = 0; k < 16; ++k) {
            float mid = 0.5f * (low + high);
            probe = walk.capsule;
            Translate(probe, down * mid);
            ShapeContact contact;
            if (const Blocker* b = Penetrated(probe, &contact)) {
                high = mid;
                // The shallower contact may be with another collider than the first one found, so
                // blocker and landing change together.
                blocker = b;
                *landing = contact;
            } else {
                low = mid;
            }
        }
        // Stops at the last height found free, so the capsule does not end inside what it lands
        // on.
        Translate(walk.capsule, down * low);
        walk.position += down * low;
        walk.travelled += low;
        Record(walk, blocker->collider, *landing);
        return true;
    }
    return false;
}

// Returns the first blocker in list order, not the deepest. Read contact only when the result is
// not null; the pointer is good until CollectBlockers runs again.
const CharacterMover::Blocker* CharacterMover::Penetrated(const WorldShape& capsule,
                                                          ShapeContact* contact) const {
    const Bounds around = BoundsOf(capsule);
    for (const Blocker& blocker : blockers_)
        if (BoundsOverlap(around, blocker.bounds) &&
            ShapeContactOf(capsule, blocker.shape, contact) && contact->depth > kMinDepth)
            return &blocker;
    return nullptr;
}

void CharacterMover::Pass(Walk& walk, const glm::vec3& motion) {
    float length = glm::length(motion);
    glm::vec3 step(0.0f);
    if (length < 1e-7f) {
        Resolve(walk, step);  // still leave anything that moved into us
        return;
    }
    // Steps of at most half the radius: the capsule meets a wall before its middle can cross it.
    float maxStep = std::max(0.5f * walk.capsule.radius, 0.01f);
    float wanted = std::ceil(length / maxStep);
    // The cap is checked while the value is still a float, because converting one too large for an
    // int is undefined. A motion of 1 at radius 0.5 takes 4 steps.
    int steps = wanted >= float(kMaxSubsteps) ? kMaxSubsteps : std::max(1, int(wanted));
    step = motion / float(steps);
    for (int i = 0; i < steps; ++i) {
        Translate(walk.capsule, step);
        walk.position += step;
        // Added before Resolve shortens the step; the pushes out of blockers are not counted.
        walk.travelled += glm::length(step);
        // Resolve changes step itself, so a slide along a wall carries on through the remaining
        // steps.
        Resolve(walk, step);
        if (glm::dot(step, step) < 1e-14f) break;  // fully blocked
    }
}

// Pushes the capsule out along each contact normal and takes the blocked part out of step. Each
// push acts at once, so later blockers are tested against the new place. It ends at the first
// round without contact; after the last round some overlap may remain.
void CharacterMover::Resolve(Walk& walk, glm::vec3& step) {
    for (int iteration = 0; iteration < kResolveIterations; ++iteration) {
        bool pushed = false;
        Bounds around = BoundsOf(walk.capsule);
        for (const Blocker& blocker : blockers_) {
            ShapeContact contact;
            if (!BoundsOverlap(around, blocker.bounds) ||
                !ShapeContactOf(walk.capsule, blocker.shape, &contact) ||
                contact.depth <= kMinDepth)
                continue;
            glm::vec3 push = contact.normal * contact.depth;
            Translate(walk.capsule, push);
            around = BoundsOf(walk.capsule);
            walk.position += push;
            float up = contact.normal.y;
            // This does not look at slopeLimit: an 80 degree slope has a normal y of about 0.17
            // and still counts as below, though Slide may treat it as a wall.
            walk.contacts |= up > kFloorNormalY    ? kMoverBelow
                             : up < -kFloorNormalY ? kMoverAbove
                                                   : kMoverSides;
            Slide(step, contact.normal);
            Record(walk, blocker.collider, contact);
            pushed = true;
        }
        if (!pushed) return;
    }
}

void CharacterMover::Slide(glm::vec3& step, const glm::vec3& normal) const {
    // A surface too steep to walk on is treated as a wall, so pushing into it does not climb it.
    glm::vec3 n = normal;
    float limit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    glm::vec3 flat(n.x, 0.0f, n.z);
    // At a limit of 45 degrees the cosine is about 0.71, so a 60 degree slope, with normal y 0.5,
    // becomes a wall. The length check avoids normalizing a sideways part of almost zero.
    if (n.y > 0.0f && n.y < limit && glm::dot(flat, flat) > 1e-8f) n = glm::normalize(flat);
    float into = glm::dot(step, n);
    // Only motion into the surface is removed. On a floor, step (1, -1, 0) becomes (1, 0, 0),
    // while a step leading away is kept whole.
    if (into < 0.0f) step -= n * into;
}

void CharacterMover::Record(const Walk& walk, Collider* collider, const ShapeContact& contact) {
    if (reporting_) return;  // a move made from inside OnMoverHit reports nothing more
    // The first contact wins, so the point and distance reported are those of the earliest touch.
    for (const MoverHit& hit : hits_)
        if (hit.collider == collider) return;  // one report per collider per move
    hits_.push_back(
        MoverHit{collider, contact.point, contact.normal, walk.direction, walk.travelled});
}

// Lowers a copy of the capsule slightly and looks for an upward-facing contact, so a mover resting
// just above the floor still counts as grounded.
bool CharacterMover::GroundBelow(const Walk& walk) const {
    WorldShape probe = walk.capsule;
    Translate(probe, glm::vec3(0.0f, -kGroundProbe, 0.0f));
    const Bounds around = BoundsOf(probe);
    for (const Blocker& blocker : blockers_) {
        ShapeContact contact;
        if (BoundsOverlap(around, blocker.bounds) &&
            ShapeContactOf(probe, blocker.shape, &contact) && contact.depth > kMinDepth &&
            contact.normal.y > kFloorNormalY)
            return true;
    }
    return false;
}

void CharacterMover::ReportHits() {
    reporting_ = true;
    for (std::size_t h = 0; h < hits_.size(); ++h) {
        // Copied because a callback's Move can make CollectBlockers enlarge hits_, which would
        // leave a reference dangling.
        const MoverHit hit = hits_[h];
        ForEachStartedBehaviour(
            Owner(), [&](Behaviour& b) { b.Guarded("OnMoverHit", [&] { b.OnMoverHit(hit); }); });
    }
    reporting_ = false;
}

void CharacterMover::Bind(ClassBinder<CharacterMover>& b) {
    b.Property<glm::vec3>(
        "center", [](const CharacterMover& m) { return m.center; },
        [](CharacterMover& m, const glm::vec3& v) {
            m.center = v;
            // Centre, radius and height shape the capsule, so their setters announce the edit;
            // stepOffset and slopeLimit are only read while moving and do not.
            m.ShapeEdited();
        });
    b.Property<float>(
        "radius", [](const CharacterMover& m) { return m.radius; },
        [](CharacterMover& m, const float& v) {
            m.radius = CheckedExtent(v, "radius", m);
            m.ShapeEdited();
        });
    b.Property<float>(
        "height", [](const CharacterMover& m) { return m.height; },
        [](CharacterMover& m, const float& v) {
            m.height = CheckedExtent(v, "height", m);
            m.ShapeEdited();
        });
    b.Property<float>(
        "stepOffset", [](const CharacterMover& m) { return m.stepOffset; },
        [](CharacterMover& m, const float& v) {
            m.stepOffset = CheckedExtent(v, "stepOffset", m);
        });
    b.Property<float>(
        "slopeLimit", [](const CharacterMover& m) { return m.slopeLimit; },
        [](CharacterMover& m, const float& v) {
            m.slopeLimit = std::clamp(CheckedExtent(v, "slopeLimit", m), 0.0f, 90.0f);
            // Tests the value given, since the stored one is already clamped and could not exceed
            // 90.
            if (v > 90.0f)
                Log::Warning("CharacterMover.slopeLimit on " + Where(m) + " is at most 90 degrees");
        });
    b.Property<bool>(
        "isGrounded", [](const CharacterMover& m) { return m.IsGrounded(); },
        [](CharacterMover& m, const bool&) {
            Log::Warning("CharacterMover.isGrounded on " + Where(m) +
                         " is worked out by moving; it cannot be set");
        });
    b.Operation("Move", &CharacterMover::Move);
    b.Operation("SimpleMove", &CharacterMover::SimpleMove);
}

}  // namespace bh
