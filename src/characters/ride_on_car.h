#pragma once
// The baby's ride-on toy car. Near it a "Get in" button shows; getting in seats the baby, swaps
// the walking controls for the car's pedals and steering, and points the follow camera at the
// car. While the baby drives, the shared driving inputs steer the car's VehicleController. Getting
// out (by the button, or by itself when the level ends or the scene goes) lets go of every
// input, puts the baby on free floor beside the car and gives back the walking controls.

#include <glm/glm.hpp>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ButtonController;
class CharacterMover;
class GameController;
class PlayerMovement;
class SmoothFollow;
class TireRotation;
class VehicleController;

class RideOnCar : public Behaviour {
  public:
    float getInDistance = 2.0f;      // from the baby to the car, over the floor
    Ref<VehicleController> vehicle;  // the car's; found on this object when not set
    Ref<SceneObject> seat;           // where the baby sits
    Ref<SceneObject> camTarget;      // what the follow camera looks at while driving
    Ref<SmoothFollow> followCamera;  // found in the scene when not set
    Ref<ButtonController> buttons;   // the car's HUD: controls, pause screen, accelerator
    Ref<SceneObject> getInButton;    // shown while the baby may get in
    std::vector<Ref<SceneObject>> footControls;  // hidden while driving

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDisable() override;

    void GetIn();
    void GetOut();
    bool InCar() const { return inCar_; }
    // The baby is close, the level runs and nobody drives yet.
    bool CanGetIn() const;

    static void Bind(ClassBinder<RideOnCar>& b);

  private:
    SceneObject* Baby() const;
    bool LevelRunning() const;
    void Leave(bool stepOut);
    void SeatBaby() const;
    void KeepDrivingHud() const;
    void SpinWheels(bool on) const;
    void ReleaseInputs() const;
    void SwitchBabyWalking(bool on) const;
    void ShowFootControls(bool on) const;
    void HideWalkingControls() const;
    glm::vec3 ExitSpot() const;
    bool FreeFloorAt(const glm::vec3& spot) const;

    bool inCar_ = false;
    Ref<SceneObject> rider_;          // the baby that got in
    Ref<SceneObject> walkingTarget_;  // the camera's target before getting in
    glm::vec3 boardedAt_{0.0f};       // where the baby stood when it got in
    std::vector<Ref<TireRotation>> wheels_;
};

}  // namespace bh
