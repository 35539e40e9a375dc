#pragma once
// Player input that is not a touch on a widget: virtual axes (written by an on-screen stick or the
// driver), keyboard keys and mouse buttons. "Down" edges last one frame: from the moment a key goes
// down until the end of the next frame that runs (so OnFrame of that frame sees it).
//
// Keyboard axes: "Horizontal" (Left/A -1, Right/D +1) and "Vertical" (Down/S -1, Up/W +1). A
// virtual axis of the same name wins while it is non-zero; at zero (or absent) the keyboard's value
// shows. Key names are the window system's names ("Escape", "Left", "W"), matched without regard to
// case.
//
// Captured (a full-screen ad over the game): the game reads no keys, axes or mouse buttons, keys
// that go down are not taken, and the keys held when the capture began are let go, so nothing the
// player does on the ad reaches the game behind it.

#include <map>
#include <set>
#include <string>

namespace bh {

// What Input holds, owned by the engine context (a fresh one per context).
struct InputState {
    std::map<std::string, float> axes_;
    std::set<std::string> keys_, keysDown_, keysUp_;
    std::set<int> buttons_, buttonsDown_, buttonsUp_, queuedClicks_, releaseAtEnd_;
    bool captured_ = false;
};

class Input {
  public:
    // Virtual axes
    static void RegisterAxis(const std::string& name);
    static void UnregisterAxis(const std::string& name);
    static bool HasAxis(const std::string& name);
    // Writes a virtual axis, registering it when it is new.
    static void SetAxis(const std::string& name, float value);
    static float GetAxis(const std::string& name);
    static float KeyboardAxis(const std::string& name);  // 0 for a name with no keys

    // Keys
    static void SetKey(const std::string& name, bool down);
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    // Some key went down this frame (and the game may read it).
    static bool AnyKeyDown() { return !S().captured_ && !S().keysDown_.empty(); }

    // Mouse buttons: 0 primary, 1 secondary, 2 middle. The UI's pointer 0 drives them too.
    static void SetMouseButton(int button, bool down);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // A click: the button goes down in the next frame's input step and up at that frame's end.
    static void QueueMouseClick(int button);

    // Frame hooks (installed by RegisterUi)
    static void BeginFrameInput();  // input step: queued clicks go down
    static void EndFrame();         // end of the frame: edges are over

    static void SetCaptured(bool captured);
    static bool Captured() { return S().captured_; }

    static void Reset();  // nothing held, no axes (tests)

  private:
    static InputState& S();
    static std::string KeyOf(const std::string& name);
    static bool ValidButton(int button);
};

}  // namespace bh
