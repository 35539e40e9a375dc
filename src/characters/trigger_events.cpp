/*
 * Fires one list of bindings on entry and another on exit. Both callbacks use the same tag test,
 * so a collider that is ignored on the way in is ignored on the way out while its tag is
 * unchanged.
 */
#include "characters/trigger_events.h"

#include "engine/physics.h"
#include "engine/reflection.h"

namespace bh {

bool TriggerEvents::Accepts(const Collider& other) const {
    return otherTag.empty() || other.Tag() == otherTag;
}

void TriggerEvents::OnTriggerEnter(const Collider& other) {
    if (Accepts(other)) FireAll(onEnter);
}

void TriggerEvents::OnTriggerExit(const Collider& other) {
    if (Accepts(other)) FireAll(onExit);
}

void TriggerEvents::Bind(ClassBinder<TriggerEvents>& b) {
    b.Field("otherTag", &TriggerEvents::otherTag)
        .Field("onEnter", &TriggerEvents::onEnter)
        .Field("onExit", &TriggerEvents::onExit);
}

}  // namespace bh
