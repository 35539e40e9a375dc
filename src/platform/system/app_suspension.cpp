#include "platform/system/app_suspension.h"

#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/scene/game_time.h"
#include "platform/ui/ui_system.h"

namespace bh {

void AppSuspension::Begin() {
    if (Active()) return;
    // Presses already on the game end first (a stick re-centres), while the game still hears them.
    UiSystem::Get().CancelPointers();
    Input::SetCaptured(true);
    Time::SetSuspended(true);
    AudioSystem::Get().SetPaused(true);
}

void AppSuspension::End() {
    if (!Active()) return;
    Time::SetSuspended(false);
    Input::SetCaptured(false);
    AudioSystem::Get().SetPaused(false);
}

bool AppSuspension::Active() {
    return Time::Suspended();
}

}  // namespace bh
