#pragma once
// The game stands still behind a full-screen ad, as a phone app does behind another screen: game
// time stops (waits, timers, physics and animation with it) without touching the time scale, the
// game hears no keys, axes or presses, and its sounds pause. Everything picks up where it was
// when the ad goes; what the game itself did to the time scale meanwhile still holds.

namespace bh {

class AppSuspension {
  public:
    static void Begin();
    static void End();
    static bool Active();
};

}  // namespace bh
