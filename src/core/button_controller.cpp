/*
 * Reacts to HUD buttons by showing and hiding screen groups, stopping and restarting game time
 * through the time scale, and requesting scene loads. Each pause method has a resume method that
 * reverses its switches, with one pair for walking and one for driving. The car reset takes
 * another path: it finds the truck controls by their registered name and invokes their release
 * operations through reflection.
 */
#include "core/button_controller.h"

#include <string>

#include "engine/log.h"
#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/timing.h"
#include "engine/ui.h"

namespace bh {
namespace {

// The car's button behaviour belongs to the driving controls; it is reached by its registered
// name so this HUD works in scenes without a car.
constexpr const char* kTruckControls = "TruckControls";

// An unset reference is ignored, so a scene can leave out panels it does not have.
void Show(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the image component alone; the object stays active, so its other components are not
// turned off with the picture.
void SwitchImage(const Ref<SceneObject>& object, bool on) {
    if (!object) return;
    if (Image* image = object->Get<Image>()) image->SetEnabled(on);
}

}  // namespace

void ButtonController::OnFirstFrame() {
    // The pause methods leave the global time scale at 0; setting it here starts the HUD with time
    // running, whatever the scale was before.
    Time::SetScale(1.0f);
}

void ButtonController::SwitchWalkingImages(bool on) const {
    SwitchImage(JoystickBackGround, on);
    SwitchImage(JoyStickKnob, on);
    SwitchImage(JumpStick, on);
}

void ButtonController::PauseButtonOnFoot() {
    Show(PauseScreenOnFoot, true);
    Show(Timer, false);
    Show(CashDisplay, false);
    // Resuming puts 1 back, not the scale that was in force before the pause.
    Time::SetScale(0.0f);
    SwitchWalkingImages(false);
    Show(CommonControls, false);
}

void ButtonController::ResumeButtonOnFoot() {
    Show(PauseScreenOnFoot, false);
    Show(Timer, true);
    Show(CashDisplay, true);
    Time::SetScale(1.0f);
    SwitchWalkingImages(true);
    Show(CommonControls, true);
}

void ButtonController::PauseButtonInCar() {
    Show(Timer, false);
    Show(CashDisplay, false);
    Show(PauseScreenInCar, true);
    Time::SetScale(0.0f);
    // The driving controls are one group, so no separate joystick images need switching as they do
    // on foot.
    Show(CarControls, false);
}

void ButtonController::ResumeButtonInCar() {
    Show(Timer, true);
    Show(CashDisplay, true);
    Time::SetScale(1.0f);
    Show(PauseScreenInCar, false);
    Show(CarControls, true);
}

// Brake, throttle, right, left: every driving input is let go.
void ButtonController::ResetCar() {
    // Both parts are needed below: the class record describes the operations and the component
    // receives them. The component stays null when the accelerator is not set or the class is not
    // registered.
    const ClassInfo* info = Registry::Find(kTruckControls);
    Component* truck =
        Accelerator && info ? FindComponentByClass(Accelerator.get(), kTruckControls) : nullptr;
    if (!truck) {
        Log::Warning("ButtonController: no TruckControls on the accelerator; nothing to reset");
        return;
    }
    try {
        // Each name must match an operation bound in TruckControls::Bind. Together they clear both
        // held flags and leave IsReversing false, Speed 0 and LeftRight 0. The two steering
        // releases write the same value, so their order does not matter.
        for (const char* release :
             {"OnBrakeUpPressed", "OnUpPressed", "OnRightUpPressed", "OnLeftUpPressed"})
            InvokeOperation(truck, *info, release, {}, nullptr);
    } catch (const FieldError& e) {
        // An exception from one release skips those after it; it is logged and goes no further.
        Log::Error(std::string("ButtonController: could not reset the car: ") + e.what());
    }
}

void ButtonController::CashAwardedInstOkPressed() {
    // Closing the award notice is what brings up the level-complete screen.
    Show(CashAwardedInst, false);
    Show(LevelCompleteScreen, true);
}

void ButtonController::NextLevelButtonPressed() {
    // Scenes are requested by name, so the spelling of this string matters.
    Engine::Get().RequestLoad("CharachterSelection");
}
void ButtonController::RestartButton() {
    Engine::Get().RequestLoad("GamePlay");
}
void ButtonController::HomeButton() {
    Engine::Get().RequestLoad("MainMenu");
}

void ButtonController::Bind(ClassBinder<ButtonController>& b) {
    b.Field("PauseScreenOnFoot", &ButtonController::PauseScreenOnFoot)
        .Field("PauseScreenInCar", &ButtonController::PauseScreenInCar)
        .Field("CommonControls", &ButtonController::CommonControls)
        .Field("CarControls", &ButtonController::CarControls)
        .Field("JoystickBackGround", &ButtonController::JoystickBackGround)
        .Field("JoyStickKnob", &ButtonController::JoyStickKnob)
        .Field("JumpStick", &ButtonController::JumpStick)
        .Field("Timer", &ButtonController::Timer)
        .Field("CashDisplay", &ButtonController::CashDisplay)
        .Field("LevelCompleteScreen", &ButtonController::LevelCompleteScreen)
        .Field("CashAwardedInst", &ButtonController::CashAwardedInst)
        .Field("Accelerator", &ButtonController::Accelerator)
        .Operation("PauseButtonOnFoot", &ButtonController::PauseButtonOnFoot)
        .Operation("ResumeButtonOnFoot", &ButtonController::ResumeButtonOnFoot)
        .Operation("PauseButtonInCar", &ButtonController::PauseButtonInCar)
        .Operation("ResumeButtonInCar", &ButtonController::ResumeButtonInCar)
        .Operation("ResetCar", &ButtonController::ResetCar)
        .Operation("CashAwardedInstOkPressed", &ButtonController::CashAwardedInstOkPressed)
        .Operation("NextLevelButtonPressed", &ButtonController::NextLevelButtonPressed)
        .Operation("RestartButton", &ButtonController::RestartButton)
        .Operation("HomeButton", &ButtonController::HomeButton);
}

}  // namespace bh
