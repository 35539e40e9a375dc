#include "platform/scene/game_time.h"

#include <cmath>
#include <string>

#include "platform/system/log.h"

namespace bh {

void Time::SetScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Error("Time scale must be a finite number of at least 0, got " +
                   std::to_string(scale));
        return;
    }
    scale_ = scale;
}

void Time::BeginFrame(double unscaledDelta) {
    ++frame_;
    unscaledDelta_ = float(unscaledDelta);
    unscaledTime_ += unscaledDelta;
    delta_ = float(unscaledDelta * RunningScale());
    gameTime_ += unscaledDelta * RunningScale();
}

void Time::Reset() {
    scale_ = 1.0f;
    delta_ = unscaledDelta_ = 0.0f;
    gameTime_ = unscaledTime_ = 0.0;
    frame_ = 0;
    inPhysicsTick_ = false;
    suspended_ = false;
}

}  // namespace bh
