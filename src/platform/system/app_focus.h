#pragma once
// Whether the game's window has the player's attention: the window backend reports focus gained,
// focus lost and minimised; the driver can report the same. Sound stops while the focus is away.
// A window that never had focus (a display without a window manager) is never treated as
// having lost it, so it never pauses.

#include <cstdint>

namespace bh {

// What AppFocus holds, owned by the engine context (a fresh one per context).
struct AppFocusState {
    bool focused_ = false;
    bool everFocused_ = false;
    bool heldSound_ = false;
    std::uint64_t losses_ = 0;
};

class AppFocus {
  public:
    // The window gained (true) or lost (false) the focus; being minimised is a loss.
    static void Report(bool focused);
    static bool Focused() { return S().focused_; }
    static bool EverFocused() { return S().everFocused_; }
    // How many times the focus went away after having been there; game code compares it with
    // the count it saw last to react once per loss.
    static std::uint64_t Losses() { return S().losses_; }

    static void Reset();  // never focused, no losses, sound not held (tests)

  private:
    static AppFocusState& S();
};

}  // namespace bh
