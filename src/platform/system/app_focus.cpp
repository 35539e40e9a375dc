/*
 * Turns focus reports into a loss count and an audio pause, keeping its state in the current
 * engine context, so another context has its own focus history.
 */
#include "platform/system/app_focus.h"

#include "platform/audio/audio_system.h"
#include "platform/context/engine_context.h"
#include "platform/system/log.h"

namespace bh {

AppFocusState& AppFocus::S() {
    return EngineContext::Current().appFocus();
}

void AppFocus::Report(bool focused) {
    if (focused) {
        S().everFocused_ = true;
        if (!S().focused_) Log::Info("Window focus gained");
        S().focused_ = true;
        if (S().heldSound_) AudioSystem::Get().SetPaused(false);
        S().heldSound_ = false;
        return;
    }
    // Minimised after a focus loss, or a loss before any focus: nothing new.
    if (!S().focused_) return;
    S().focused_ = false;
    ++S().losses_;
    Log::Info("Window focus lost");
    // Sound that is already paused is left alone and heldSound_ stays false, so regaining focus
    // will not start it again.
    if (!AudioSystem::Get().Paused()) {
        AudioSystem::Get().SetPaused(true);
        S().heldSound_ = true;
    }
}

void AppFocus::Reset() {
    if (S().heldSound_) AudioSystem::Get().SetPaused(false);
    S().focused_ = false;
    S().everFocused_ = false;
    S().heldSound_ = false;
    S().losses_ = 0;
}

}  // namespace bh
