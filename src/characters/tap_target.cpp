/*
 * Turns a screen point into a run of event bindings: a ray from the main camera finds a collider,
 * a walk up through its parents finds the target, and that target's bindings are fired.
 */
#include "characters/tap_target.h"

#include "engine/physics.h"
#include "engine/reflection.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace bh {

static TapTarget* TargetAbove(SceneObject* object) {
    // A disabled target does not end the walk; an enabled one further up still takes the tap.
    for (SceneObject* o = object; o; o = o->Parent())
        if (TapTarget* t = o->Get<TapTarget>(); t && t->IsActiveAndEnabled()) return t;
    return nullptr;
}

bool TapTarget::TapAt(glm::vec2 screenPixel) {
    Camera* camera = Camera::Main();
    if (!camera) return false;
    ScreenRay ray = camera->ScreenPointToRay(screenPixel);
    RaycastHit hit;
    if (!PhysicsWorld::Raycast(ray.origin, ray.direction, camera->farClip, &hit, true))
        return false;
    TapTarget* target = TargetAbove(hit.collider->Owner());
    if (!target) return false;
    // The bindings may destroy or hide the target; they run from a copy.
    std::vector<EventBinding> bindings = target->onTap;
    FireAll(bindings);
    return true;
}

void TapTarget::Bind(ClassBinder<TapTarget>& b) {
    b.Field("onTap", &TapTarget::onTap);
}

}  // namespace bh
