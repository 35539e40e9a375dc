#pragma once
// Buttons of a HUD with separate pause screens for walking and for driving: pause and resume for
// each, the award notice's OK, the scene changes, and a release of every car pedal and steering
// button at once.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ButtonController : public Behaviour {
  public:
    Ref<SceneObject> PauseScreenOnFoot;
    Ref<SceneObject> PauseScreenInCar;
    Ref<SceneObject> CommonControls;
    Ref<SceneObject> CarControls;
    Ref<SceneObject> JoystickBackGround;  // its image component is switched
    Ref<SceneObject> JoyStickKnob;        // its image component is switched
    Ref<SceneObject> JumpStick;           // its image component is switched
    Ref<SceneObject> Timer;
    Ref<SceneObject> CashDisplay;
    Ref<SceneObject> LevelCompleteScreen;
    Ref<SceneObject> CashAwardedInst;
    Ref<SceneObject> Accelerator;  // carries the car's TruckControls

    void OnFirstFrame() override;

    void PauseButtonOnFoot();
    void ResumeButtonOnFoot();
    void PauseButtonInCar();
    void ResumeButtonInCar();
    void ResetCar();
    void CashAwardedInstOkPressed();
    void NextLevelButtonPressed();
    void RestartButton();
    void HomeButton();

    static void Bind(ClassBinder<ButtonController>& b);

  private:
    void SwitchWalkingImages(bool on) const;
};

}  // namespace bh
