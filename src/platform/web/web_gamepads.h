#pragma once
// Game controllers in the browser: the page's Gamepad API read once a frame, each pad with the
// standard layout passed on to the platform's Gamepad as it is plugged in, pressed, moved and
// pulled out. Only changes are passed on, as the desktop's controller events are.

#include <array>
#include <map>

#include "../input/gamepad.h"

namespace bh {

class WebGamepads {
  public:
    // Reads every pad and reports what changed since the last call (main thread, each frame).
    void Poll();
    // Lets go of every pad (the page is going, or the game closes its window).
    void Close();

  private:
    struct Pad {
        std::array<bool, 16> buttons{};
        std::array<float, 6> axes{};
    };
    std::map<int, Pad> pads_;  // by the browser's pad index
    bool supported_ = true;
};

}  // namespace bh
