#include "platform/system/app_focus.h"

#include "platform/audio/audio_system.h"
#include "platform/system/log.h"

namespace bh {

void AppFocus::Report(bool focused) {
    if (focused) {
        everFocused_ = true;
        if (!focused_) Log::Info("Window focus gained");
        focused_ = true;
        if (heldSound_) AudioSystem::Get().SetPaused(false);
        heldSound_ = false;
        return;
    }
    // Minimised after a focus loss, or a loss before any focus: nothing new.
    if (!focused_) return;
    focused_ = false;
    ++losses_;
    Log::Info("Window focus lost");
    if (!AudioSystem::Get().Paused()) {
        AudioSystem::Get().SetPaused(true);
        heldSound_ = true;
    }
}

void AppFocus::Reset() {
    if (heldSound_) AudioSystem::Get().SetPaused(false);
    focused_ = false;
    everFocused_ = false;
    heldSound_ = false;
    losses_ = 0;
}

}  // namespace bh
