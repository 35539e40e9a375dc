/*
 * Advances a game clock and an unscaled clock once per frame, both kept in the current engine
 * context, so switching contexts switches the time as well.
 */
#include "platform/scene/game_time.h"

#include <cmath>
#include <string>

#include "platform/context/engine_context.h"
#include "platform/system/log.h"

namespace bh {

TimeState& Time::S() {
    return EngineContext::Current().time();
}

void Time::SetScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("Time scale must be a finite number of at least 0, got " +
                   std::to_string(scale));
        return;
    }
    S().scale_ = scale;
}

void Time::BeginFrame(double unscaledDelta) {
    ++S().frame_;
    S().unscaledDelta_ = float(unscaledDelta);
    S().unscaledTime_ += unscaledDelta;
    // At scale 0.5 a frame of 0.02 seconds adds 0.01 to game time, and while suspended it adds 0.
    S().delta_ = float(unscaledDelta * RunningScale());
    S().gameTime_ += unscaledDelta * RunningScale();
}

void Time::Reset() {
    S().scale_ = 1.0f;
    S().delta_ = S().unscaledDelta_ = 0.0f;
    S().gameTime_ = S().unscaledTime_ = 0.0;
    S().frame_ = 0;
    S().inPhysicsTick_ = false;
    S().suspended_ = false;
}

}  // namespace bh
