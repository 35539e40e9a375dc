/*
 * Integrates rigid bodies, turns overlaps between trigger volumes and moving colliders into enter,
 * stay and exit calls, and casts rays. UpdateContacts is the centre: GatherParticipants brings the
 * lists and grid up to date and yields candidate pairs, exact tests stamp the touching contacts
 * with tick_, and CollectExits removes those left unstamped. Hooks run after that, from queued
 * events, because they may change the contacts. The collider and body lists are rebuilt when the
 * structure version changes; otherwise moved or edited colliders are relinked before the grid is
 * queried.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/engine.h"
#include "platform/context/engine_context.h"
#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// Goes through the component list because a component counts when it is live, not merely present.
// The object must not be null.
template <class T>
bool HasLive(const SceneObject* object) {
    for (const auto& c : object->Components())
        if (dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// Room each grid cell keeps beyond the colliders that can be pushed about, for ones animated.
constexpr std::size_t kSpareGridRoom = 8;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // The context ends it after the engine: colliders tell it they are going as their scenes end.
    return EngineContext::Current().physics();
}

const std::vector<Collider*>& PhysicsWorld::Colliders() {
    // A later refresh can refill the list, so a caller should not keep iterating over it across a
    // structure change.
    RefreshLists();
    return colliders_;
}

const std::vector<std::uint32_t>& PhysicsWorld::CollidersNear(const glm::vec2& lo,
                                                              const glm::vec2& hi) {
    // Refresh comes first: a rebuild renumbers the colliders, and relinking works with the numbers
    // of the current grid.
    RefreshLists();
    RelinkMoved();
    return grid_.Near(lo, hi);
}

void PhysicsWorld::ColliderEdited(Collider& collider) {
    // Only noted here and relinked before the next grid query. Held as a Ref because the collider
    // may be gone by then, which RelinkMoved checks; a second entry for the same collider finds
    // its span unchanged.
    edited_.emplace_back(&collider);
}

void PhysicsWorld::RelinkMoved() {
    SceneObject::TakeMoved(&moved_);
    std::uint32_t index = 0;
    for (SceneObject* o : moved_)
        for (const auto& c : o->Components())
            if (auto* collider = dynamic_cast<Collider*>(c.get()))
                if (grid_.IndexOf(collider, &index)) grid_.Relink(index);
    for (const Ref<Collider>& c : edited_)
        if (c && grid_.IndexOf(c.get(), &index)) grid_.Relink(index);
    edited_.clear();
}

void PhysicsWorld::RefreshLists() {
    if (listVersion_ == StructureVersion()) return;
    colliders_ = Engine::Get().AllOf<Collider>();
    bodies_ = Engine::Get().AllOf<RigidBody>();
    // Components are only added with a structure change, so an object without a mover or body
    // now has none until the lists are made again.
    movable_.assign(colliders_.size(), 0);
    movables_.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        SceneObject* o = colliders_[i]->Owner();
        // Records presence only; IsDynamic checks each tick whether the mover or body is live.
        movable_[i] = o && (o->Get<CharacterMover>() || o->Get<RigidBody>());
        if (movable_[i]) movables_.push_back(std::uint32_t(i));
        if (o) o->WatchPose();
    }
    // Built from every pose as it is now, so what moved before counts as seen.
    grid_.Build(colliders_, movables_.size() + kSpareGridRoom);
    SceneObject::TakeMoved(&moved_);
    edited_.clear();
    listVersion_ = StructureVersion();
}

void PhysicsWorld::Step() {
    RefreshLists();
    const float dt = Time::FixedDeltaTime();
    for (RigidBody* body : bodies_)
        if (body->IsActiveAndEnabled()) body->Integrate(dt);
}

// A set `movable` flag also implies an owner, since RefreshLists sets it only for colliders that
// have one; HasLive below depends on that.
bool PhysicsWorld::IsDynamic(const Collider& collider, bool movable) {
    if (!movable || collider.IsTriggerVolume() || !collider.InWorld()) return false;
    if (dynamic_cast<const CharacterMover*>(&collider)) return true;
    const SceneObject* o = collider.Owner();
    return HasLive<CharacterMover>(o) || HasLive<RigidBody>(o);
}

void PhysicsWorld::GatherParticipants() {
    RefreshLists();
    RelinkMoved();
    pairs_.clear();
    dynamics_.clear();
    dynamicShapes_.clear();
    const SceneObject::ReadOnlyPass reading;  // only shapes and flags are read below
    for (std::uint32_t i : movables_) {
        Collider* c = colliders_[i];
        if (IsDynamic(*c, true)) {
            dynamics_.push_back(c);
            // Pushed together with dynamics_, so one index serves both. The shape is a copy, which
            // UpdateContacts later tests against.
            dynamicShapes_.push_back(c->Posed());
        }
    }
    // Only triggers whose boxes can meet a moving collider's, in the order of a scan of every
    // trigger against every moving collider.
    for (std::uint32_t j = 0; j < dynamics_.size(); ++j) {
        const Bounds& b = dynamicShapes_[j].bounds;
        const glm::vec2 lo(b.lo.x - kBoundsMargin, b.lo.z - kBoundsMargin);
        const glm::vec2 hi(b.hi.x + kBoundsMargin, b.hi.z + kBoundsMargin);
        // Near reuses its result list, so nothing in this loop may query the grid again.
        for (std::uint32_t i : grid_.Near(lo, hi)) {
            Collider* t = colliders_[i];
            if (t->IsTriggerVolume() && t->InWorld()) pairs_.push_back(Pair{i, j});
        }
    }
    // Pairs were gathered by moving collider and are now ordered by trigger first: (5,0), (2,1),
    // (5,1) becomes (2,1), (5,0), (5,1). Events are queued in this order.
    std::sort(pairs_.begin(), pairs_.end());
}

// The pointer leads into contacts_, so it must be used before a contact is added or removed.
PhysicsWorld::Contact* PhysicsWorld::FindContact(const Collider* trigger, const Collider* other) {
    for (Contact& c : contacts_)
        if (c.trigger.get() == trigger && c.other.get() == other) return &c;
    return nullptr;
}

void PhysicsWorld::CollectExits() {
    if (exits_.capacity() < contacts_.size()) exits_.reserve(contacts_.capacity());
    // Closes the gaps in place: of A, B, C with B unseen, C moves to slot 1 and two remain. Order
    // is kept.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        Contact& c = contacts_[i];
        if (c.seenTick == tick_) {
            if (kept != i) contacts_[kept] = std::move(c);
            ++kept;
        } else if (c.trigger && c.other) {
            // A contact with either side already gone is dropped without an event, as there is no
            // pair left to report.
            exits_.push_back(Event{EventKind::Exit, c.trigger, c.other});
        }
    }
    contacts_.resize(kept);
}

void PhysicsWorld::UpdateContacts() {
    // Raised before the tests, so that contacts from earlier ticks count as unseen until a pair
    // stamps them again.
    ++tick_;
    GatherParticipants();
    events_.clear();
    exits_.clear();
    for (const Pair& pair : pairs_) {
        Collider* t = colliders_[pair.trigger];
        Collider* d = dynamics_[pair.dynamic];
        const Collider::PosedShape& ts = t->Posed();
        const Collider::PosedShape& ds = dynamicShapes_[pair.dynamic];
        // The box test runs first and spares most of the work for pairs that are merely near; the
        // exact shape test comes last.
        if (!BoundsOverlap(ts.bounds, ds.bounds) || t->SameBody(*d) ||
            !ShapesOverlap(ts.shape, ds.shape))
            continue;
        if (Contact* known = FindContact(t, d)) {
            known->seenTick = tick_;
            events_.push_back(Event{EventKind::Stay, t, d});
        } else {
            // Stamped with the current tick, or CollectExits would end the contact in the tick it
            // began.
            contacts_.push_back(Contact{t, d, tick_});
            events_.push_back(Event{EventKind::Enter, t, d});
        }
    }
    // Has to follow the last stamp and precede the first hook: hooks can end contacts through
    // ForgetCollider.
    CollectExits();
    // Leaving comes before arriving, so a behaviour tracking "the zone I am in" ends on the new
    // one. Index loops: a hook may start other work, but nothing here is freed before the frame
    // ends.
    for (std::size_t i = 0; i < exits_.size(); ++i) {
        Collider* t = exits_[i].trigger.get();
        Collider* o = exits_[i].other.get();
        // Checked again per event, since an earlier hook may have ended either collider.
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
        // Taken out of the list before the hooks run, so a nested call cannot find the same
        // contact and send its exit twice. The search then restarts, because indices may have
        // shifted.
        Contact gone = std::move(contacts_[found]);
        contacts_.erase(contacts_.begin() + std::ptrdiff_t(found));
        Collider* t = gone.trigger.get();
        Collider* o = gone.other.get();
        if (t && o) Send(EventKind::Exit, *t, *o);
    }
}

// Both objects are told, the trigger's first, and each receives the other side's collider.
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
    // The negated comparisons also reject NaN, for which a plain `length <= 1e-8f` would be false.
    // An infinite maxDistance passes.
    if (!Finite(origin) || !Finite(direction) || !(length > 1e-8f) || !(maxDistance >= 0.0f)) {
        Log::Warning(
            "Raycast needs a finite origin, a non-zero direction and a distance of at least 0");
        return false;
    }
    const glm::vec3 dir = direction / length;
    // Shrinks with each nearer hit, so later shapes are tested against a shorter ray.
    float best = maxDistance;
    Collider* nearest = nullptr;
    glm::vec3 nearestNormal(0.0f);
    const std::vector<Collider*>& colliders = Get().Colliders();
    const SceneObject::ReadOnlyPass reading;  // only shapes are read below
    for (Collider* c : colliders) {
        if (!c->InWorld() || (c->IsTriggerVolume() && !includeTriggers)) continue;
        float distance;
        glm::vec3 normal;
        // Without a hit so far, one at exactly maxDistance still counts. After that only a
        // strictly nearer one replaces it, so on a tie the earlier collider in scene order stays.
        if (RayShape(c->Shape(), origin, dir, best, &distance, &normal) &&
            (!nearest || distance < best)) {
            best = distance;
            nearest = c;
            nearestNormal = normal;
        }
    }
    if (!nearest) return false;
    // `hit` may be null when only the yes or no matters; on a miss it is left untouched.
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
    // The hooks look the world up when they run instead of capturing it, so they act on the
    // physics of the context current at that moment.
    EngineContext::Wire([] {
        Engine& engine = Engine::Get();
        engine.AddFrameHook(FramePhase::PhysicsStep, [] { PhysicsWorld::Get().Step(); });
        engine.AddFrameHook(FramePhase::PhysicsContacts,
                            [] { PhysicsWorld::Get().UpdateContacts(); });
    });
}

}  // namespace bh
