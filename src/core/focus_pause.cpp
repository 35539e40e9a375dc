#include "core/focus_pause.h"

#include "core/button_controller.h"
#include "core/game_controller.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/timing.h"
#include "services/ads_mediator.h"

namespace bh {
namespace {

bool Live(const Ref<SceneObject>& object) {
    return object && object->ActiveInScene();
}

}  // namespace

void FocusPause::OnFirstFrame() {
    // Losses before the level began are not this level's.
    lossesSeen_ = AppFocus::Losses();
}

void FocusPause::OnFrame() {
    if (AppFocus::Losses() != lossesSeen_) {
        lossesSeen_ = AppFocus::Losses();
        pending_ = !TryPause();  // a loss is acted on even when the focus is already back
        return;
    }
    if (!pending_) return;
    if (AppFocus::Focused())
        pending_ = false;  // back before anything could be paused: nothing to do
    else if (TryPause())
        pending_ = false;
}

bool FocusPause::TryPause() {
    if (Controller && Live(Controller->PauseButton) && !Live(Controller->PauseScreen)) {
        Ads_Mediator::Is_level_Completed = false;
        Time::SetScale(0.0f);
        Controller->PauseScreen->SetActive(true);
        Log::Info("Paused: the window lost the focus");
        return true;
    }
    if (Buttons && Live(Buttons->CarControls) && !Live(Buttons->PauseScreenInCar)) {
        Buttons->PauseButtonInCar();
        Log::Info("Paused: the window lost the focus");
        return true;
    }
    return false;
}

void FocusPause::Bind(ClassBinder<FocusPause>& b) {
    b.Field("Controller", &FocusPause::Controller).Field("Buttons", &FocusPause::Buttons);
}

}  // namespace bh
