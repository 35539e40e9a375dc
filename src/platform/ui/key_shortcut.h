#pragma once
// A keyboard key that taps a widget: Escape on a pause or back button. The tap goes through the
// UI's pointer path at the widget's centre, so a hidden, covered or non-interactable button is not
// pressed. With bindings of its own (`onPress`) the key calls those instead and needs no widget:
// a developer panel opened with F9 has no button a child could find.

#include <string>
#include <vector>

#include "../scene/component.h"
#include "../scene/event_binding.h"
#include "../scene/registry.h"

namespace bh {

class KeyShortcut : public Component {
  public:
    std::string key = "Escape";
    std::vector<EventBinding> onPress;

    static void Bind(ClassBinder<KeyShortcut>& b);
};

// Registers the component and its input-step hook.
void RegisterKeyShortcuts();

}  // namespace bh
