#pragma once
// Frame time. The scale pauses the game at 0: game time, waits, delayed calls and physics stop,
// unscaled time goes on.

#include <cstdint>

namespace bh {

class Time {
  public:
    static constexpr double kFixedStep = 0.02;  // seconds of scaled time per physics tick

    static float Scale() { return scale_; }
    static void SetScale(float scale);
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
};

}  // namespace bh
