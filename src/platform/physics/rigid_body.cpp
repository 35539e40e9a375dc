#include "platform/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr float kMinMass = 1e-4f;
constexpr float kFriction = 0.4f;     // tangential slowdown per unit of speed stopped by a surface
constexpr float kSpinDamping = 0.9f;  // contact takes a tenth of the spin each time
constexpr int kMaxSubsteps = 16;
constexpr float kMinDepth = 1e-5f;
constexpr float kRegionSlack = 0.1f;  // room for pushes around a step's travel

bool Inside(const Bounds& inner, const Bounds& outer) {
    return glm::all(glm::greaterThanEqual(inner.lo, outer.lo)) &&
           glm::all(glm::lessThanEqual(inner.hi, outer.hi));
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string Where(const Component& c) {
    return c.Owner() ? c.Owner()->Path() : std::string("?");
}

// The body's own solid colliders, the ones it collides through.
template <class F>
void ForEachOwnCollider(SceneObject* object, F&& f) {
    for (const auto& c : object->Components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (collider && !collider->IsTriggerVolume() && collider->InWorld()) f(*collider);
    }
}

}  // namespace

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Warning("RigidBody.AddForce on " + Where(*this) +
                     " was given a force that is not a number");
        return;
    }
    if (isKinematic) return;  // moved only by code
    float m = std::max(mass, kMinMass);
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void RigidBody::Integrate(float dt) {
    if (isKinematic || !Owner()) {
        pendingAcceleration_ = glm::vec3(0.0f);
        return;
    }
    if (useGravity) velocity.y += PhysicsWorld::kGravity * dt;
    velocity += pendingAcceleration_ * dt;
    pendingAcceleration_ = glm::vec3(0.0f);
    if (drag > 0.0f) velocity *= 1.0f / (1.0f + drag * dt);
    Turn(dt);

    float extent = SmallestExtent();
    if (extent <= 0.0f) {
        Owner()->SetPosition(Owner()->Position() + velocity * dt);
        return;
    }
    // Steps no longer than half the body's thinnest side, so a fast body cannot skip a wall.
    float wanted = std::ceil(glm::length(velocity * dt) / (0.5f * extent));
    int steps = wanted >= float(kMaxSubsteps) ? kMaxSubsteps : std::max(1, int(wanted));
    GatherNearby(glm::length(velocity * dt));
    for (int i = 0; i < steps; ++i) {
        Owner()->SetPosition(Owner()->Position() + velocity * (dt / float(steps)));
        Collide();
    }
}

void RigidBody::GatherNearby(float travel) {
    // Nothing but this body moves while it integrates, so the colliders near where it can get
    // to this step are found once; Collide checks the body is still inside the region.
    bool first = true;
    ForEachOwnCollider(Owner(), [&](Collider& own) {
        const Bounds& b = own.Posed().bounds;
        region_ = first ? b : Bounds{glm::min(region_.lo, b.lo), glm::max(region_.hi, b.hi)};
        first = false;
    });
    region_.lo -= glm::vec3(travel + kRegionSlack);
    region_.hi += glm::vec3(travel + kRegionSlack);
    PhysicsWorld& physics = PhysicsWorld::Get();
    const auto& world = physics.Colliders();
    if (nearby_.capacity() < world.size()) nearby_.reserve(world.size());
    nearby_.clear();
    // The grid gives, in scene order, every collider whose box can meet the region.
    const glm::vec2 lo(region_.lo.x - kBoundsMargin, region_.lo.z - kBoundsMargin);
    const glm::vec2 hi(region_.hi.x + kBoundsMargin, region_.hi.z + kBoundsMargin);
    for (std::uint32_t i : physics.CollidersNear(lo, hi)) {
        const Collider* other = world[i];
        if (other->IsActiveAndEnabled() && !other->IsTriggerVolume() &&
            BoundsOverlap(region_, other->Posed().bounds))
            nearby_.push_back(i);
    }
}

void RigidBody::Turn(float dt) {
    float speed = glm::length(angularVelocity);
    if (!(speed > 0.0f)) return;
    glm::quat turn = glm::angleAxis(glm::radians(speed * dt), angularVelocity / speed);
    Owner()->SetRotation(glm::normalize(turn * Owner()->Rotation()));
}

void RigidBody::Collide() {
    const auto& world = PhysicsWorld::Get().Colliders();
    ForEachOwnCollider(Owner(), [&](Collider& own) {
        WorldShape mine = own.Shape();
        Bounds around = BoundsOf(mine);
        // The cheap flags and the boxes first; the walks up the hierarchy only for what is near.
        auto touch = [&](Collider* other) {
            if (!other->IsActiveAndEnabled() || other->IsTriggerVolume()) return;
            const Collider::PosedShape& theirs = other->Posed();
            if (!BoundsOverlap(around, theirs.bounds) || !other->InWorld() || own.SameBody(*other))
                return;
            ShapeContact contact;
            if (!ShapeContactOf(mine, theirs.shape, &contact) || contact.depth <= kMinDepth) return;
            PushOut(contact.normal, contact.depth);
            Translate(mine, contact.normal * contact.depth);
            around = BoundsOf(mine);
        };
        // Inside the region only the nearby colliders can touch; pushed out of it, every
        // collider after the last one looked at is, in the same order as always.
        std::size_t from = 0;
        for (std::size_t k = 0; k < nearby_.size() && Inside(around, region_); ++k) {
            touch(world[nearby_[k]]);
            from = nearby_[k] + 1;
        }
        if (Inside(around, region_)) return;
        for (std::size_t i = from; i < world.size(); ++i)
            touch(world[i]);
    });
}

void RigidBody::PushOut(const glm::vec3& normal, float depth) {
    Owner()->SetPosition(Owner()->Position() + normal * depth);
    float into = glm::dot(velocity, normal);
    if (into >= 0.0f) return;
    velocity -= normal * into;
    // Friction takes off tangential speed in proportion to the speed the surface stopped.
    float slide = glm::length(velocity);
    float slow = kFriction * -into;
    velocity = slide > slow ? velocity * (1.0f - slow / slide) : glm::vec3(0.0f);
    angularVelocity *= kSpinDamping;
}

float RigidBody::SmallestExtent() const {
    float smallest = 0.0f;
    ForEachOwnCollider(Owner(), [&](Collider& own) {
        WorldShape s = own.Shape();
        float e = s.kind == ShapeKind::Box ? std::min({s.half.x, s.half.y, s.half.z}) : s.radius;
        if (e > 0.0f && (smallest == 0.0f || e < smallest)) smallest = e;
    });
    return smallest;
}

void RigidBody::Bind(ClassBinder<RigidBody>& b) {
    b.Property<float>(
        "mass", [](const RigidBody& r) { return r.mass; },
        [](RigidBody& r, const float& v) {
            if (std::isfinite(v) && v > 0.0f) {
                r.mass = v;
                return;
            }
            Log::Warning("RigidBody.mass on " + Where(r) + " must be above 0, got " +
                         std::to_string(v) + "; keeping " + std::to_string(r.mass));
        });
    b.Field("useGravity", &RigidBody::useGravity);
    b.Field("isKinematic", &RigidBody::isKinematic);
    b.Property<float>(
        "drag", [](const RigidBody& r) { return r.drag; },
        [](RigidBody& r, const float& v) { r.drag = CheckedExtent(v, "drag", r); });
    b.Field("velocity", &RigidBody::velocity);
    b.Field("angularVelocity", &RigidBody::angularVelocity);
    b.Operation("AddForce", &RigidBody::AddForce);
}

}  // namespace bh
