/*
 * Hands the held calls and the action's name to the shared parental gate, and makes none of the
 * calls itself.
 */
#include "services/gated_action.h"

#include "engine/log.h"
#include "services/parental_gate.h"

namespace bh {

void GatedAction::Request() {
    if (onPassed.empty()) {
        Log::Warning("GatedAction for " + what + " has nothing behind it");
        return;
    }
    // Without a gate, the request ends here and nothing runs.
    if (ParentalGate* gate = ParentalGate::Shared()) gate->Ask(onPassed, what);
}

void GatedAction::Bind(ClassBinder<GatedAction>& b) {
    b.Field("onPassed", &GatedAction::onPassed)
        .Field("what", &GatedAction::what)
        .Operation("Request", &GatedAction::Request);
}

}  // namespace bh
