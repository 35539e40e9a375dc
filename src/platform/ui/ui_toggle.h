#pragma once
// A toggle: a click flips isOn, shows its graphic while on and runs onValueChanged with the new
// state (appended to a binding's arguments when the operation wants one more).

#include <vector>

#include "../scene/component.h"
#include "../scene/event_binding.h"
#include "../scene/object.h"
#include "../scene/registry.h"

namespace bh {

class Toggle : public Component {
  public:
    bool interactable = true;
    std::vector<EventBinding> onValueChanged;
    Ref<SceneObject> graphic;  // active while on

    bool IsOn() const { return isOn_; }
    // Sets the state and shows or hides the graphic; notify runs onValueChanged when it changed.
    void SetIsOn(bool on, bool notify);
    // What a click does: flips the state and notifies; nothing when not interactable or not live.
    void Flip();

    static void Bind(ClassBinder<Toggle>& b);

  protected:
    void OnLive() override { ShowGraphic(); }

  private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace bh
