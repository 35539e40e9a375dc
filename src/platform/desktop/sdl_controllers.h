#pragma once
// Game controllers in the window: opens each one as it is plugged in, closes it when pulled out,
// and passes its buttons and axes to the platform's Gamepad. A virtual controller stands in for
// the driver's `pad` commands, so they travel the same event path a real pad's do.

#include <map>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace bh {

class SdlControllers {
  public:
    SdlControllers() = default;
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Starts SDL's controller subsystem; false (and the game plays without pads) when it fails.
    bool Open();
    // True when the event was a controller's.
    bool HandleEvent(const SDL_Event& e);
    void Close();

  private:
    void PlugVirtual(bool connected);
    void SetVirtualButton(int button, bool down);
    void SetVirtualAxis(int axis, float value);

    bool open_ = false;
    std::map<int, _SDL_GameController*> controllers_;  // by joystick instance id
    int virtualIndex_ = -1;
    _SDL_Joystick* virtual_ = nullptr;
};

}  // namespace bh
