/*
 * Copies the shared FeederFound flag to the bottle's active state each frame, calling SetActive
 * only on a change.
 */
#include "tasks/held_bottle.h"

#include "core/static_variables.h"

namespace bh {

void HeldBottle::OnFrame() {
    if (!Bottle) return;
    const bool carried = StaticVariables::FeederFound;
    if (Bottle->ActiveSelf() != carried) Bottle->SetActive(carried);
}

void HeldBottle::Bind(ClassBinder<HeldBottle>& b) {
    b.Field("Bottle", &HeldBottle::Bottle);
}

}  // namespace bh
