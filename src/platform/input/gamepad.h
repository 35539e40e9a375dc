#pragma once
// Game controllers, hot-plugged: the window feeds their buttons and axes here (and the driver
// does the same headless), and the pad plays the game through the paths a player's other hands
// use. The left stick writes the "Horizontal" and "Vertical" axes, as the on-screen stick does;
// the d-pad moves the focus ring where it works (else it walks, as the arrow keys do) and the
// shoulders step it back and on; A presses the focused widget, or jumps in a level; B, Back and
// Start are Escape (pause and back); X is the in-level action key E.

#include <functional>
#include <map>
#include <string>

namespace bh {

class Gamepad {
  public:
    enum class Button {
        A,
        B,
        X,
        Y,
        Back,
        Start,
        LeftShoulder,
        RightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight
    };
    enum class Axis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };

    static constexpr float kDeadZone = 0.25f;

    static Gamepad& Get();

    // Names as the controller database spells them: "a", "dpleft", "leftshoulder", "leftx" ...
    static bool ButtonNamed(const std::string& name, Button* out);
    static bool AxisNamed(const std::string& name, Axis* out);

    void Connected(int id);
    // Lets go of everything the pad held: a pad pulled out mid-walk must not keep walking.
    void Disconnected(int id);
    int ConnectedCount() const { return int(pads_.size()); }

    void SetButton(int id, Button button, bool down);
    // -1..1; the stick's y grows downwards, as the controller reports it.
    void SetAxis(int id, Axis axis, float value);

    // The driver's pad. Headless it acts here at once, on a pad of its own; a window puts a
    // virtual controller in the way, so the presses come back as the window's controller events.
    static constexpr int kInjectedPad = -100;
    struct Injector {
        std::function<void(bool connected)> plug;
        std::function<void(Button, bool down)> button;
        std::function<void(Axis, float value)> axis;
    };
    void SetInjector(Injector injector) { injector_ = std::move(injector); }
    void InjectPlug(bool connected);
    void InjectButton(Button button, bool down);
    void InjectAxis(Axis axis, float value);

    void Reset();

  private:
    friend class EngineContext;  // the one owner makes it
    Gamepad() = default;
    struct Pad {
        std::map<Button, bool> buttons;
        float leftX = 0.0f, leftY = 0.0f;
    };
    void Press(Button button);
    void Release(Button button);
    void WriteStick(const Pad& pad);
    std::map<int, Pad> pads_;
    std::map<Button, std::string> heldKeys_;
    Injector injector_;  // the key each held button is holding down
};

}  // namespace bh
