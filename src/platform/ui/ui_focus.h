#pragma once
// Playing the menus without a pointer: a focus ring on one widget that the keyboard (arrows, Tab,
// Shift+Tab) or a gamepad's d-pad moves, and Enter (or the pad's A) presses, through the same tap
// path a finger takes. Focusable: live, interactable buttons and toggles that a tap at their
// centre would reach (so widgets under a dialog are out of reach while it shows).
//
// The ring shows from the first navigation key and hides when a pointer goes down. The game may
// close the ring off with a gate: in a level the arrows walk the baby, so there the ring only
// works while a panel or dialog is up.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "../scene/object.h"
#include "../scene/scene_object.h"

namespace bh {

class UiFocus {
  public:
    enum class Move { Next, Previous, Left, Right, Up, Down };

    static UiFocus& Get();

    // Whether the ring may show now (default: always).
    void SetGate(std::function<bool()> gate) { gate_ = std::move(gate); }
    bool Allowed() const { return !gate_ || gate_(); }

    // The focused widget while the ring shows, else nullptr.
    SceneObject* Focused() const;
    std::vector<SceneObject*> Focusable() const;  // scene order

    // Shows the ring (on the first widget when none is focused) or moves it. False when there
    // is nothing to focus or the gate is shut.
    bool Navigate(Move move);
    // Taps the focused widget; with no ring showing, shows it instead. False when nothing was
    // focused or pressed.
    bool Press();
    void Hide() { visible_ = false; }

    // Input step: the keyboard's navigation keys.
    void ReadKeys();
    void Reset();

  private:
    friend class EngineContext;  // the one owner makes it
    UiFocus() = default;
    bool IsFocusable(const SceneObject* o) const;
    SceneObject* Nearest(SceneObject* from, glm::vec2 direction) const;
    void FocusOn(SceneObject* o);

    std::function<bool()> gate_;
    Ref<SceneObject> focused_;
    bool visible_ = false;
};

// Registers the focus ring's input-step hook.
void RegisterUiFocus();

}  // namespace bh
