#pragma once
// The on-screen driving buttons: their presses and releases become the shared driving inputs
// Speed, LeftRight and IsReversing. A held accelerator or brake wins its input back every frame,
// whoever else wrote it; the two steering buttons share one value, so either release straightens.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class TruckControls : public Behaviour {
  public:
    bool speed = false;        // the accelerator is held
    bool ReverseBool = false;  // the brake is held

    void OnFrame() override;
    void OnDisable() override;

    void OnButtonDownPressed();
    void OnUpPressed();
    void OnLeftButtonDownPressed();
    void OnLeftUpPressed();
    void OnRightButtonDownPressed();
    void OnRightUpPressed();
    void OnBrakeButtonDownPressed();
    void OnBrakeUpPressed();

    static void Bind(ClassBinder<TruckControls>& b);
};

}  // namespace bh
