/*
 * When it is disabled, it fires four release operations of TruckControls on the AccelerateButton
 * object; without that object it logs a warning and releases nothing.
 */
#include "menus/on_disable_button.h"

#include "engine/log.h"
#include "engine/reflection.h"

namespace bh {

void OnDisableButton::OnDisable() {
    Log::Info("inside ondisable method");
    if (!AccelerateButton) {
        Log::Warning("OnDisableButton on " + Owner()->Path() +
                     ": no AccelerateButton to release the driving buttons on");
        return;
    }
    // The driving buttons are reached by name, as their widgets reach them.
    for (const char* release :
         {"TruckControls.OnUpPressed", "TruckControls.OnRightUpPressed",
          "TruckControls.OnLeftUpPressed", "TruckControls.OnBrakeUpPressed"}) {
        // The part before the dot names the class and the rest its operation, so renaming either
        // means changing these strings.
        EventBinding call;
        call.target = AccelerateButton;
        call.call = release;
        call.Fire();
    }
}

void OnDisableButton::Bind(ClassBinder<OnDisableButton>& b) {
    b.Field("AccelerateButton", &OnDisableButton::AccelerateButton);
}

}  // namespace bh
