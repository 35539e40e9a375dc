#pragma once
// The game's small physics: each physics tick it integrates rigid bodies, then works out which
// trigger volumes touch which moving colliders and tells the behaviours of both objects
// (enter on the first tick, stay on every later tick, exit when they part or either side goes
// away). It also answers ray queries.
//
// A pair (trigger volume T, collider D) is in contact when they overlap, both are live, and D is
// a character mover or sits on an object with a live character mover or rigid body. Two trigger
// volumes never touch each other; solid colliders only block.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "../scene/behaviour.h"
#include "../scene/object.h"
#include "collider.h"
#include "collider_grid.h"

namespace bh {

class RigidBody;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
  public:
    static constexpr float kGravity = -9.81f;  // along world y

    static PhysicsWorld& Get();

    // The nearest box or sphere collider the ray meets within maxDistance (character movers are
    // not hit, so a mover can look down from inside itself). Triggers only when asked.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        RaycastHit* hit, bool includeTriggers = false);

    // Every collider in scene order, live or not (cached until objects or components change).
    const std::vector<Collider*>& Colliders();
    // The numbers in Colliders(), ascending, of the colliders that may reach into the floor
    // rectangle lo..hi (x, z): every collider whose bounding sphere or world box meets it is
    // among them (the broad phase; callers still test each). Holds until the next query.
    const std::vector<std::uint32_t>& CollidersNear(const glm::vec2& lo, const glm::vec2& hi);
    // A collider's size fields changed: the broad phase links it again by its new shape.
    void ColliderEdited(Collider& collider);

    // Frame hooks
    void Step();            // integrates the rigid bodies by one fixed step
    void UpdateContacts();  // trigger contacts after the step

    // A collider is going away: its contacts end now, with exit sent to whoever is still live.
    void ForgetCollider(Collider& collider);
    std::size_t ContactCount() const { return contacts_.size(); }

  private:
    friend class EngineContext;  // the one owner makes it
    PhysicsWorld() = default;

    enum class EventKind { Enter, Stay, Exit };
    struct Contact {
        Ref<Collider> trigger;
        Ref<Collider> other;
        std::uint64_t seenTick = 0;
    };
    struct Event {
        EventKind kind;
        Ref<Collider> trigger;
        Ref<Collider> other;
    };

    void RefreshLists();
    void RelinkMoved();  // colliders whose object moved or whose size was edited
    void GatherParticipants();
    Contact* FindContact(const Collider* trigger, const Collider* other);
    void CollectExits();
    static bool IsDynamic(const Collider& collider, bool movable);
    static void Send(EventKind kind, Collider& trigger, Collider& other);
    static void SendTo(SceneObject* object, EventKind kind, const Collider& with);

    std::uint64_t listVersion_ = 0;
    std::vector<Collider*> colliders_;
    std::vector<unsigned char> movable_;   // per collider: its object has a mover or a body
    std::vector<std::uint32_t> movables_;  // the colliders with movable_ set, ascending
    ColliderGrid grid_;
    std::vector<SceneObject*> moved_;
    std::vector<Ref<Collider>> edited_;
    std::vector<RigidBody*> bodies_;
    // Reused every tick, so a steady frame allocates nothing.
    struct Pair {
        std::uint32_t trigger;  // in Colliders()
        std::uint32_t dynamic;  // in dynamics_
        bool operator<(const Pair& o) const {
            return trigger != o.trigger ? trigger < o.trigger : dynamic < o.dynamic;
        }
    };
    std::vector<Pair> pairs_;  // trigger and moving collider whose boxes may meet, scan order
    std::vector<Collider*> dynamics_;
    std::vector<Collider::PosedShape> dynamicShapes_;
    std::vector<Contact> contacts_;
    std::vector<Event> events_;
    std::vector<Event> exits_;
    std::uint64_t tick_ = 0;
};

// Calls f(behaviour) for each live behaviour of the object that has had its first frame, in
// component order. Index loop: a hook may add components.
template <class F>
void ForEachStartedBehaviour(SceneObject* object, F&& f) {
    if (!object) return;
    for (std::size_t i = 0; i < object->Components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object->Components()[i].get());
        if (b && b->IsActiveAndEnabled() && b->Started()) f(*b);
    }
}

// Registers the colliders, the character mover and the rigid body, and adds the physics frame
// hooks. A second call does nothing.
void RegisterPhysics();

}  // namespace bh
