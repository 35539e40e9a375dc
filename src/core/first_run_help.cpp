/*
 * Shows a hand repeating an upward drag on the stick, with the objective in a bubble, until the
 * player moves on level 1. The first frame arms the help if the store has no done key; the frame
 * callback then shows or hides it as the controls come and go and animates the hand. Movement
 * while it is shown ends it and writes the key, so later runs stay unarmed.
 */
#include "core/first_run_help.h"

#include <cmath>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "engine/timing.h"
#include "engine/ui.h"

namespace bh {
namespace {

constexpr float kPullShare = 0.6f;  // of the period spent pulling; the rest held at the top

bool Live(const Ref<SceneObject>& object) {
    return object && object->ActiveInScene();
}

}  // namespace

float FirstRunHelp::PullAt(double seconds, float period, float distance) {
    // The negated comparison also turns away a NaN period, and zero never reaches the division.
    if (!(period > 0.0f) || seconds < 0.0) return 0.0f;
    const float phase = float(std::fmod(seconds, double(period)) / double(period));
    if (phase >= kPullShare) return distance;
    // With a period of 2 seconds the pull lasts 1.2: at 0.6 seconds t is 0.5 and the hand is at
    // 0.75 of the distance.
    const float t = phase / kPullShare;
    return distance * t * (2.0f - t);  // eases out, as a finger slows at the end of a drag
}

void FirstRunHelp::OnFirstFrame() {
    armed_ = StaticVariables::levelId == 1 && !PersistentStore::Main().HasKey(kDoneKey);
    // Runs even when unarmed, so a hand or bubble left active in the scene is hidden.
    ShowHelp(false);
}

void FirstRunHelp::OnFrame() {
    if (!armed_) return;
    const bool moving = Input::GetAxis("Horizontal") != 0.0f || Input::GetAxis("Vertical") != 0.0f;
    // Movement before the help has appeared does not count as having learned it.
    if (shown_ && moving) return Finish();
    const bool wanted = ControlsShown();
    // Called on a change only: each showing restarts the drag's clock, so a call every frame would
    // hold the hand at its start.
    if (wanted != shown_) ShowHelp(wanted);
    if (!shown_ || !Hand || !Stick) return;
    RectTransform* hand = Hand->Get<RectTransform>();
    const RectTransform* stick = Stick->Get<RectTransform>();
    if (!hand || !stick) return;
    const float pull = PullAt(Time::UnscaledTime() - shownSince_, Period, DragDistance);
    hand->anchoredPosition = stick->anchoredPosition + glm::vec2(0.0f, pull);
}

bool FirstRunHelp::ControlsShown() const {
    // Paused or frozen (the time scale at 0), the stick does nothing: no hand either.
    return Controller && !Live(Controller->ObjectivePanel) && !Live(Controller->PauseScreen) &&
           Live(Stick) && Time::Scale() > 0.0f;
}

void FirstRunHelp::ShowHelp(bool show) {
    shown_ = show;
    if (show) {
        shownSince_ = Time::UnscaledTime();
        // The objective is copied at this moment; a later change appears at the next showing.
        if (BubbleText && Controller && Controller->ObjectiveText)
            BubbleText->SetText(Controller->ObjectiveText->GetText());
    }
    if (Hand) Hand->SetActive(show);
    if (Bubble) Bubble->SetActive(show);
}

void FirstRunHelp::Finish() {
    ShowHelp(false);
    armed_ = false;
    PersistentStore::Main().SetInt(kDoneKey, 1);
    Log::Info("First-run help done: the player has moved");
}

void FirstRunHelp::Bind(ClassBinder<FirstRunHelp>& b) {
    b.Field("Controller", &FirstRunHelp::Controller)
        .Field("Stick", &FirstRunHelp::Stick)
        .Field("Hand", &FirstRunHelp::Hand)
        .Field("Bubble", &FirstRunHelp::Bubble)
        .Field("BubbleText", &FirstRunHelp::BubbleText)
        .Field("DragDistance", &FirstRunHelp::DragDistance)
        .Field("Period", &FirstRunHelp::Period);
}

}  // namespace bh
