/*
 * Translates button callbacks into shared static driving inputs. The accelerator and the brake
 * also keep a held flag, which the frame callback turns back into input, while steering is written
 * once per press or release and has no flag.
 */
#include "characters/truck_controls.h"

#include "core/static_variables.h"
#include "engine/log.h"

namespace bh {

using SV = StaticVariables;

void TruckControls::OnFrame() {
    // A flag that is false writes nothing here, so a value set elsewhere stands while the button
    // is up.
    if (speed) SV::Speed = 1;
    if (ReverseBool) SV::IsReversing = true;
}

// Hidden buttons cannot be released by a finger: the accelerator lets go by itself.
void TruckControls::OnDisable() {
    Log::Info("inside ondisable method");
    OnUpPressed();
}

void TruckControls::OnButtonDownPressed() {
    SV::Speed = 1;
    speed = true;
}

void TruckControls::OnUpPressed() {
    // The flag has to go as well as the input: left true, it would set Speed back to 1 at the next
    // frame.
    speed = false;
    SV::Speed = 0;
}

void TruckControls::OnLeftButtonDownPressed() {
    SV::LeftRight = -1;
}

void TruckControls::OnLeftUpPressed() {
    SV::LeftRight = 0;
}

void TruckControls::OnRightButtonDownPressed() {
    SV::LeftRight = 1;
}

void TruckControls::OnRightUpPressed() {
    SV::LeftRight = 0;
}

// The press only marks the brake held; the reversing input follows at the next frame.
void TruckControls::OnBrakeButtonDownPressed() {
    Log::Info("BackPressed");
    ReverseBool = true;
}

void TruckControls::OnBrakeUpPressed() {
    // Clearing IsReversing alone would not last, because OnFrame sets it again while the flag is
    // true.
    ReverseBool = false;
    SV::IsReversing = false;
}

void TruckControls::Bind(ClassBinder<TruckControls>& b) {
    b.Field("speed", &TruckControls::speed)
        .Field("ReverseBool", &TruckControls::ReverseBool)
        .Operation("OnButtonDownPressed", &TruckControls::OnButtonDownPressed)
        .Operation("OnUpPressed", &TruckControls::OnUpPressed)
        .Operation("OnLeftButtonDownPressed", &TruckControls::OnLeftButtonDownPressed)
        .Operation("OnLeftUpPressed", &TruckControls::OnLeftUpPressed)
        .Operation("OnRightButtonDownPressed", &TruckControls::OnRightButtonDownPressed)
        .Operation("OnRightUpPressed", &TruckControls::OnRightUpPressed)
        .Operation("OnBrakeButtonDownPressed", &TruckControls::OnBrakeButtonDownPressed)
        .Operation("OnBrakeUpPressed", &TruckControls::OnBrakeUpPressed);
}

}  // namespace bh
