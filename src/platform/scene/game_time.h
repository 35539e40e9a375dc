#pragma once
// Frame time. The scale pauses the game at 0: game time, waits, delayed calls and physics stop,
// unscaled time goes on. Suspension stops game time the same way without touching the scale, as
// a phone app stands still behind a full-screen ad: the game's own pauses keep their meaning.

#include <cstdint>

namespace bh {

class Time {
  public:
    static constexpr double kFixedStep = 0.02;  // seconds of scaled time per physics tick

    static float Scale() { return scale_; }
    static void SetScale(float scale);
    // The game's time stands still while suspended, whatever the scale says.
    static void SetSuspended(bool suspended) { suspended_ = suspended; }
    static bool Suspended() { return suspended_; }
    // How fast game time runs now: the scale, or 0 while suspended.
    static double RunningScale() { return suspended_ ? 0.0 : double(scale_); }
    // Duration of the current frame (the fixed step inside a physics tick).
    static float DeltaTime() { return inPhysicsTick_ ? float(kFixedStep) : delta_; }
    static float UnscaledDeltaTime() { return unscaledDelta_; }
    static double GameTime() { return gameTime_; }
    static double UnscaledTime() { return unscaledTime_; }
    static std::uint64_t FrameCount() { return frame_; }
    static float FixedDeltaTime() { return float(kFixedStep); }

    // Engine side
    static void BeginFrame(double unscaledDelta);
    static void SetInPhysicsTick(bool in) { inPhysicsTick_ = in; }
    static void Reset();

  private:
    static inline float scale_ = 1.0f;
    static inline float delta_ = 0.0f;
    static inline float unscaledDelta_ = 0.0f;
    static inline double gameTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline std::uint64_t frame_ = 0;
    static inline bool inPhysicsTick_ = false;
    static inline bool suspended_ = false;
};

}  // namespace bh
