#include "platform/physics/physics_world.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/system/log.h"

namespace bh {
namespace {

template <class T>
bool HasLive(const SceneObject* object) {
    for (const auto& c : object->Components())
        if (dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // The context ends it after the engine: colliders tell it they are going as their scenes end.
    return EngineContext::Current().physics();
}

const std::vector<Collider*>& PhysicsWorld::Colliders() {
    RefreshLists();
    return colliders_;
}

void PhysicsWorld::RefreshLists() {
    if (listVersion_ == StructureVersion()) return;
    colliders_ = Engine::Get().AllOf<Collider>();
    bodies_ = Engine::Get().AllOf<RigidBody>();
    // Components are only added with a structure change, so an object without a mover or body
    // now has none until the lists are made again.
    movable_.assign(colliders_.size(), 0);
    carried_.assign(colliders_.size(), 0);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const SceneObject* o = colliders_[i]->Owner();
        movable_[i] = o && (o->Get<CharacterMover>() || o->Get<RigidBody>());
        for (const SceneObject* up = o; up && !carried_[i]; up = up->Parent())
            carried_[i] = up->Get<RigidBody>() != nullptr;
    }
    listVersion_ = StructureVersion();
}

void PhysicsWorld::Step() {
    RefreshLists();
    solids_.clear();
    if (solids_.capacity() < colliders_.size()) solids_.reserve(colliders_.size());
    std::optional<SceneObject::ReadOnlyPass> reading(std::in_place);  // until the bodies move
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (!c->IsActiveAndEnabled() || c->IsTriggerVolume()) continue;
        const bool carried = carried_[i] != 0;
        solids_.push_back(StepSolid{c, i, carried, carried ? Bounds{} : c->Posed().bounds});
    }
    reading.reset();
    const float dt = Time::FixedDeltaTime();
    stepping_ = true;
    for (RigidBody* body : bodies_)
        if (body->IsActiveAndEnabled()) body->Integrate(dt);
    stepping_ = false;
}

bool PhysicsWorld::IsDynamic(const Collider& collider, bool movable) {
    if (!movable || collider.IsTriggerVolume() || !collider.InWorld()) return false;
    if (dynamic_cast<const CharacterMover*>(&collider)) return true;
    const SceneObject* o = collider.Owner();
    return HasLive<CharacterMover>(o) || HasLive<RigidBody>(o);
}

void PhysicsWorld::GatherParticipants() {
    RefreshLists();
    triggers_.clear();
    triggerShapes_.clear();
    dynamics_.clear();
    dynamicShapes_.clear();
    const SceneObject::ReadOnlyPass reading;  // only shapes and flags are read below
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (c->IsTriggerVolume()) {
            if (!c->InWorld()) continue;
            triggers_.push_back(c);
            triggerShapes_.push_back(c->Posed());
        } else if (IsDynamic(*c, movable_[i] != 0)) {
            dynamics_.push_back(c);
            dynamicShapes_.push_back(c->Posed());
        }
    }
}

PhysicsWorld::Contact* PhysicsWorld::FindContact(const Collider* trigger, const Collider* other) {
    for (Contact& c : contacts_)
        if (c.trigger.get() == trigger && c.other.get() == other) return &c;
    return nullptr;
}

void PhysicsWorld::CollectExits() {
    if (exits_.capacity() < contacts_.size()) exits_.reserve(contacts_.capacity());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        Contact& c = contacts_[i];
        if (c.seenTick == tick_) {
            if (kept != i) contacts_[kept] = std::move(c);
            ++kept;
        } else if (c.trigger && c.other) {
            exits_.push_back(Event{EventKind::Exit, c.trigger, c.other});
        }
    }
    contacts_.resize(kept);
}

void PhysicsWorld::UpdateContacts() {
    ++tick_;
    GatherParticipants();
    events_.clear();
    exits_.clear();
    for (std::size_t i = 0; i < triggers_.size(); ++i) {
        Collider* t = triggers_[i];
        for (std::size_t j = 0; j < dynamics_.size(); ++j) {
            Collider* d = dynamics_[j];
            const Collider::PosedShape& ts = triggerShapes_[i];
            const Collider::PosedShape& ds = dynamicShapes_[j];
            if (!BoundsOverlap(ts.bounds, ds.bounds) || t->SameBody(*d) ||
                !ShapesOverlap(ts.shape, ds.shape))
                continue;
            if (Contact* known = FindContact(t, d)) {
                known->seenTick = tick_;
                events_.push_back(Event{EventKind::Stay, t, d});
            } else {
                contacts_.push_back(Contact{t, d, tick_});
                events_.push_back(Event{EventKind::Enter, t, d});
            }
        }
    }
    CollectExits();
    // Leaving comes before arriving, so a behaviour tracking "the zone I am in" ends on the new
    // one. Index loops: a hook may start other work, but nothing here is freed before the frame
    // ends.
    for (std::size_t i = 0; i < exits_.size(); ++i) {
        Collider* t = exits_[i].trigger.get();
        Collider* o = exits_[i].other.get();
        if (t && o) Send(EventKind::Exit, *t, *o);
    }
    for (std::size_t i = 0; i < events_.size(); ++i) {
        Collider* t = events_[i].trigger.get();
        Collider* o = events_[i].other.get();
        if (t && o) Send(events_[i].kind, *t, *o);
    }
}

void PhysicsWorld::ForgetCollider(Collider& collider) {
    // One contact at a time: the exit hooks may end other contacts while we go.
    for (;;) {
        std::size_t found = contacts_.size();
        for (std::size_t i = 0; i < contacts_.size(); ++i)
            if (contacts_[i].trigger.get() == &collider || contacts_[i].other.get() == &collider) {
                found = i;
                break;
            }
        if (found == contacts_.size()) return;
        Contact gone = std::move(contacts_[found]);
        contacts_.erase(contacts_.begin() + std::ptrdiff_t(found));
        Collider* t = gone.trigger.get();
        Collider* o = gone.other.get();
        if (t && o) Send(EventKind::Exit, *t, *o);
    }
}

void PhysicsWorld::Send(EventKind kind, Collider& trigger, Collider& other) {
    SendTo(trigger.Owner(), kind, other);
    SendTo(other.Owner(), kind, trigger);
}

void PhysicsWorld::SendTo(SceneObject* object, EventKind kind, const Collider& with) {
    ForEachStartedBehaviour(object, [&](Behaviour& b) {
        switch (kind) {
            case EventKind::Enter:
                b.Guarded("OnTriggerEnter", [&] { b.OnTriggerEnter(with); });
                break;
            case EventKind::Stay:
                b.Guarded("OnTriggerStay", [&] { b.OnTriggerStay(with); });
                break;
            case EventKind::Exit:
                b.Guarded("OnTriggerExit", [&] { b.OnTriggerExit(with); });
                break;
        }
    });
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit* hit, bool includeTriggers) {
    float length = glm::length(direction);
    if (!Finite(origin) || !Finite(direction) || !(length > 1e-8f) || !(maxDistance >= 0.0f)) {
        Log::Warning(
            "Raycast needs a finite origin, a non-zero direction and a distance of at least 0");
        return false;
    }
    const glm::vec3 dir = direction / length;
    float best = maxDistance;
    Collider* nearest = nullptr;
    glm::vec3 nearestNormal(0.0f);
    const std::vector<Collider*>& colliders = Get().Colliders();
    const SceneObject::ReadOnlyPass reading;  // only shapes are read below
    for (Collider* c : colliders) {
        if (!c->InWorld() || (c->IsTriggerVolume() && !includeTriggers)) continue;
        float distance;
        glm::vec3 normal;
        if (RayShape(c->Shape(), origin, dir, best, &distance, &normal) &&
            (!nearest || distance < best)) {
            best = distance;
            nearest = c;
            nearestNormal = normal;
        }
    }
    if (!nearest) return false;
    if (hit) *hit = RaycastHit{nearest, origin + dir * best, nearestNormal, best};
    return true;
}

void RegisterPhysics() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Registry::RegisterEnum<ForceMode>("ForceMode",
                                      {{"Force", int(ForceMode::Force)},
                                       {"Impulse", int(ForceMode::Impulse)},
                                       {"VelocityChange", int(ForceMode::VelocityChange)},
                                       {"Acceleration", int(ForceMode::Acceleration)}});
    Registry::Register<BoxCollider>("BoxCollider");
    Registry::Register<SphereCollider>("SphereCollider");
    Registry::Register<CharacterMover>("CharacterMover");
    Registry::Register<RigidBody>("RigidBody");
    EngineContext::Wire([] {
        Engine& engine = Engine::Get();
        engine.AddFrameHook(FramePhase::PhysicsStep, [] { PhysicsWorld::Get().Step(); });
        engine.AddFrameHook(FramePhase::PhysicsContacts,
                            [] { PhysicsWorld::Get().UpdateContacts(); });
    });
}

}  // namespace bh
