#pragma once
// Sits on the driving controls: when they are hidden (or the scene ends) it releases every
// pedal and steering button, so none stays held while nobody can see it.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class OnDisableButton : public Behaviour {
  public:
    Ref<SceneObject> AccelerateButton;  // carries the TruckControls of the driving buttons

    void OnDisable() override;

    static void Bind(ClassBinder<OnDisableButton>& b);
};

}  // namespace bh
