/*
 * Turns controller events into keys, virtual axes and focus moves. Button changes pass through
 * SetButton, which drops repeats and calls Press or Release; Press either acts on UiFocus or sets
 * a key through Input and records it in heldKeys_, where Release finds it. Left stick changes go
 * through the dead zone and are written as two virtual axes. The Inject methods feed this same
 * path unless an injector hook takes the call.
 */
#include "platform/input/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/engine_context.h"
#include "platform/ui/ui_focus.h"

namespace bh {
namespace {

struct Named {
    const char* name;
    int value;
};

constexpr Named kButtons[] = {{"a", int(Gamepad::Button::A)},
                              {"b", int(Gamepad::Button::B)},
                              {"x", int(Gamepad::Button::X)},
                              {"y", int(Gamepad::Button::Y)},
                              {"back", int(Gamepad::Button::Back)},
                              {"start", int(Gamepad::Button::Start)},
                              {"leftshoulder", int(Gamepad::Button::LeftShoulder)},
                              {"rightshoulder", int(Gamepad::Button::RightShoulder)},
                              {"dpup", int(Gamepad::Button::DpadUp)},
                              {"dpdown", int(Gamepad::Button::DpadDown)},
                              {"dpleft", int(Gamepad::Button::DpadLeft)},
                              {"dpright", int(Gamepad::Button::DpadRight)}};
constexpr Named kAxes[] = {{"leftx", int(Gamepad::Axis::LeftX)},
                           {"lefty", int(Gamepad::Axis::LeftY)},
                           {"rightx", int(Gamepad::Axis::RightX)},
                           {"righty", int(Gamepad::Axis::RightY)},
                           {"lefttrigger", int(Gamepad::Axis::TriggerLeft)},
                           {"righttrigger", int(Gamepad::Axis::TriggerRight)}};

// Matches the whole name in its exact case; on a miss *out keeps what the caller put there.
template <class E, std::size_t N>
bool Lookup(const Named (&table)[N], const std::string& name, E* out) {
    for (const Named& n : table)
        if (name == n.name) {
            *out = E(n.value);
            return true;
        }
    return false;
}

float DeadZoned(float v) {
    if (std::fabs(v) < Gamepad::kDeadZone) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

Gamepad& Gamepad::Get() {
    return EngineContext::Current().gamepad();
}

bool Gamepad::ButtonNamed(const std::string& name, Button* out) {
    return Lookup(kButtons, name, out);
}

bool Gamepad::AxisNamed(const std::string& name, Axis* out) {
    return Lookup(kAxes, name, out);
}

void Gamepad::Connected(int id) {
    pads_.try_emplace(id);
}

void Gamepad::Disconnected(int id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    // The loop walks a copy while SetButton changes the stored pad. The entry is erased last,
    // because SetButton reaches the pad with pads_[id] and would create it anew.
    Pad pad = it->second;
    for (auto& [button, down] : pad.buttons)
        if (down) SetButton(id, button, false);
    // A centred stick writes nothing, so unplugging an idle pad keeps an axis value that another
    // source wrote.
    if (pad.leftX != 0.0f || pad.leftY != 0.0f) {
        it->second.leftX = it->second.leftY = 0.0f;
        WriteStick(it->second);
    }
    pads_.erase(id);
}

void Gamepad::SetButton(int id, Button button, bool down) {
    Pad& pad = pads_[id];
    bool& held = pad.buttons[button];
    // Only a change gets past here, so a repeated down event can't press the focused widget twice.
    if (held == down) return;
    held = down;
    if (down)
        Press(button);
    else
        Release(button);
}

// Each press either acts on the focus ring at once or holds a key down until its release.
void Gamepad::Press(Button button) {
    UiFocus& focus = UiFocus::Get();
    std::string key;
    switch (button) {
        case Button::A:
            // When the focus takes the press no key is recorded, and the later release finds
            // nothing to undo.
            if (focus.Allowed() && focus.Press()) return;
            key = "Space";
            break;
        case Button::B:
        case Button::Back:
        case Button::Start:
            key = "Escape";
            break;
        case Button::X:
        case Button::Y:
            key = "E";
            break;
        case Button::LeftShoulder:
            focus.Navigate(UiFocus::Move::Previous);
            return;
        case Button::RightShoulder:
            focus.Navigate(UiFocus::Move::Next);
            return;
        case Button::DpadUp:
            // A move the ring accepts ends here; otherwise the arrow key goes down, and
            // Input::KeyboardAxis turns Up into Vertical +1.
            if (focus.Navigate(UiFocus::Move::Up)) return;
            key = "Up";
            break;
        case Button::DpadDown:
            if (focus.Navigate(UiFocus::Move::Down)) return;
            key = "Down";
            break;
        case Button::DpadLeft:
            if (focus.Navigate(UiFocus::Move::Left)) return;
            key = "Left";
            break;
        case Button::DpadRight:
            if (focus.Navigate(UiFocus::Move::Right)) return;
            key = "Right";
            break;
    }
    // Release reads the key back from here instead of choosing again, so it lifts the right one
    // even if the focus state changed while the button was down.
    heldKeys_[button] = key;
    Input::SetKey(key, true);
}

void Gamepad::Release(Button button) {
    auto it = heldKeys_.find(button);
    if (it == heldKeys_.end()) return;
    Input::SetKey(it->second, false);
    heldKeys_.erase(it);
}

void Gamepad::SetAxis(int id, Axis axis, float value) {
    Pad& pad = pads_[id];
    // Right stick and trigger values go unused, though the lookup above has already created the
    // pad's entry.
    if (axis != Axis::LeftX && axis != Axis::LeftY) return;
    float& slot = axis == Axis::LeftX ? pad.leftX : pad.leftY;
    const float shaped = DeadZoned(value);
    if (shaped == slot) return;  // resting pads leave the on-screen stick alone
    slot = shaped;
    WriteStick(pad);
}

// The controller's y grows downwards and Vertical grows upwards, hence the sign: a stick pushed
// fully up reports -1 and writes +1.
void Gamepad::WriteStick(const Pad& pad) {
    Input::SetAxis("Horizontal", pad.leftX);
    Input::SetAxis("Vertical", -pad.leftY);
}

// Each hook is tested on its own, and a call goes either to its hook or to the pad kInjectedPad,
// never to both.
void Gamepad::InjectPlug(bool connected) {
    if (injector_.plug) return injector_.plug(connected);
    if (connected)
        Connected(kInjectedPad);
    else
        Disconnected(kInjectedPad);
}

void Gamepad::InjectButton(Button button, bool down) {
    if (injector_.button) return injector_.button(button, down);
    SetButton(kInjectedPad, button, down);
}

void Gamepad::InjectAxis(Axis axis, float value) {
    if (injector_.axis) return injector_.axis(axis, value);
    SetAxis(kInjectedPad, axis, value);
}

// Lifts the keys before forgetting them, since Input would otherwise keep them held with no
// release to follow. The injector stays installed.
void Gamepad::Reset() {
    for (auto& [button, key] : heldKeys_)
        Input::SetKey(key, false);
    heldKeys_.clear();
    pads_.clear();
}

}  // namespace bh
