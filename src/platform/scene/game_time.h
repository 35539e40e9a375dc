#pragma once
// Frame time. The scale pauses the game at 0: game time, waits, delayed calls and physics stop,
// unscaled time goes on. Suspension stops game time the same way without touching the scale, as
// a phone app stands still behind a full-screen ad: the game's own pauses keep their meaning.

#include <cstdint>

namespace bh {

// What Time holds, owned by the engine context (a fresh one per context).
struct TimeState {
    float scale_ = 1.0f;
    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    double gameTime_ = 0.0;
    double unscaledTime_ = 0.0;
    std::uint64_t frame_ = 0;
    bool inPhysicsTick_ = false;
    bool suspended_ = false;
};

class Time {
  public:
    static constexpr double kFixedStep = 0.02;  // seconds of scaled time per physics tick

    static float Scale() { return S().scale_; }
    static void SetScale(float scale);
    // The game's time stands still while suspended, whatever the scale says.
    static void SetSuspended(bool suspended) { S().suspended_ = suspended; }
    static bool Suspended() { return S().suspended_; }
    // How fast game time runs now: the scale, or 0 while suspended.
    static double RunningScale() { return S().suspended_ ? 0.0 : double(S().scale_); }
    // Duration of the current frame (the fixed step inside a physics tick).
    static float DeltaTime() { return S().inPhysicsTick_ ? float(kFixedStep) : S().delta_; }
    static float UnscaledDeltaTime() { return S().unscaledDelta_; }
    static double GameTime() { return S().gameTime_; }
    static double UnscaledTime() { return S().unscaledTime_; }
    static std::uint64_t FrameCount() { return S().frame_; }
    static float FixedDeltaTime() { return float(kFixedStep); }

    // Engine side
    static void BeginFrame(double unscaledDelta);
    static void SetInPhysicsTick(bool in) { S().inPhysicsTick_ = in; }
    static void Reset();

  private:
    static TimeState& S();
};

}  // namespace bh
