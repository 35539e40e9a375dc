#include "app/monkey_goals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/monkey_invariants.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "tasks/path_guide.h"

namespace bh {
namespace {

using SV = StaticVariables;

// Buttons that close what stands between the player and the game: notices, rating and cash
// offers, the house ad, the pause screen, the offline notice.
constexpr const char* kDismiss[] = {
    "CharachterSelectionUI.OkButtonCharLockedInstPressed",
    "CharachterSelectionUI.NotEnoughCashInstOkPressed",
    "LevelSelectionUIControl.CompletePreviousLevelInstOKPressed",
    "GameController.RateUsDialogLaterPressed",
    "Ads_Mediator.Review_NoThanks",
    "Ads_Mediator.GetCashPanel_Collect",
    "Ads_Mediator.Check_Internet_TryAgain",
    "ShowHouseAdAnimation.OnCloseBtnClick",
    "GameController.ResumeButtonPressed",
};

const MonkeyTarget* Find(const std::vector<MonkeyTarget>& targets, const std::string& call) {
    for (const MonkeyTarget& t : targets)
        if (std::find(t.calls.begin(), t.calls.end(), call) != t.calls.end()) return &t;
    return nullptr;
}

MonkeyGoal TapGoal(const MonkeyTarget& target) {
    MonkeyGoal g;
    g.kind = MonkeyGoal::Kind::Tap;
    g.target = target;
    g.what = "goal: tap " + target.label;
    return g;
}

// The first of `calls` on screen, tapped.
MonkeyGoal TapFirst(const std::vector<MonkeyTarget>& targets,
                    std::initializer_list<const char*> calls) {
    for (const char* call : calls)
        if (const MonkeyTarget* t = Find(targets, call)) return TapGoal(*t);
    return {};
}

MonkeyGoal Dismiss(const std::vector<MonkeyTarget>& targets) {
    for (const char* call : kDismiss)
        if (const MonkeyTarget* t = Find(targets, call)) return TapGoal(*t);
    return {};
}

bool Owned(int character) {
    return PersistentStore::Main().GetInt(SV::CharPrefs + std::to_string(character)) == 1;
}

std::string Metres(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(v));
    return buffer;
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : glm::vec3(0.0f);
}

}  // namespace

// Mostly the highest unlocked level; now and then one played before, which pays again and must
// unlock nothing.
int MonkeyGoals::LevelToPlay(int roll) {
    const int highest =
        std::clamp(PersistentStore::Main().GetInt(SV::LevelPrefs), 1, MonkeyInvariants::kLevels);
    return roll < 25 ? 1 + roll % highest : highest;
}

MonkeyGoal MonkeyGoals::Next(int roll) {
    const std::string scene = Engine::Get().ActiveSceneName();
    if (scene == "GamePlay") return InLevel(roll);
    return InMenus(scene, roll);
}

MonkeyGoal MonkeyGoals::InMenus(const std::string& scene, int roll) {
    const std::vector<MonkeyTarget> targets = MonkeyTargets::Tappable();
    if (MonkeyGoal g = Dismiss(targets); g.kind != MonkeyGoal::Kind::None) return g;
    if (scene == "CharachterSelection") {
        // A locked baby cannot play: step back through the babies to an owned one.
        if (!Owned(SV::CharachterId))
            return TapFirst(targets, {"CharachterSelectionUI.PreviousButtonPressed"});
        return TapFirst(targets, {"CharachterSelectionUI.PlayButtonPressed"});
    }
    if (scene == "LevelSelection") {
        if (level_ == 0 || visit_ != Engine::Get().LoadCount()) {
            visit_ = Engine::Get().LoadCount();
            level_ = LevelToPlay(roll);
        }
        const std::string level = "LevelSelectionUI.Level" + std::to_string(level_);
        if (const MonkeyTarget* t = Find(targets, level)) return TapGoal(*t);
        if (MonkeyGoal g = PageTo(level); g.kind != MonkeyGoal::Kind::None) return g;
        return TapFirst(targets, {"LevelSelectionUIControl.PlayButtonPressed"});
    }
    // The main menu, the splash and anything else: on toward the levels.
    return TapFirst(targets, {"MainMenuUIControl.PlayButtonPressed"});
}

// The level button bound to `call` sits on another page of the pager: a flick toward it.
MonkeyGoal MonkeyGoals::PageTo(const std::string& call) {
    const std::vector<MonkeyTarget> views = MonkeyTargets::Scrollable();
    if (views.empty()) return {};
    for (Button* b : Engine::Get().AllOf<Button>()) {
        const auto& clicks = b->onClick;
        if (std::none_of(clicks.begin(), clicks.end(),
                         [&](const EventBinding& e) { return e.call == call; }))
            continue;
        const float x = UiSystem::Get().CenterOf(b->Owner()).x;
        MonkeyGoal g;
        g.kind = MonkeyGoal::Kind::Flick;
        g.target = views.front();
        g.push = glm::vec2(x < g.target.centre.x ? kFlick : -kFlick, 0.0f);
        g.frames = kFlickFrames;
        g.what = "goal: page toward " + b->Owner()->Path() + ": flick";
        return g;
    }
    return {};
}

MonkeyGoal MonkeyGoals::InLevel(int roll) {
    const std::vector<MonkeyTarget> targets = MonkeyTargets::Tappable();
    // The finished level's dialog: on to the next level mostly, now and then home or once more.
    if (Find(targets, "GameController.NextLevelButton")) {
        // After the last level there is no next one: home to choose another, half the time.
        const int home = SV::levelId >= MonkeyInvariants::kLevels ? 50 : 10;
        if (roll < home) return TapFirst(targets, {"GameController.HomeButton"});
        roll -= home;
        if (roll < 10) return TapFirst(targets, {"GameController.Restart"});
        return TapFirst(targets, {"GameController.NextLevelButton"});
    }
    MonkeyGoal g = TapFirst(targets, {"GameController.LevelFailRestart", "GameController.OkButton",
                                      "GameController.FlushButtonPressed"});
    if (g.kind != MonkeyGoal::Kind::None) return g;
    if (g = Dismiss(targets); g.kind != MonkeyGoal::Kind::None) return g;
    return Walk();
}

MonkeyGoal MonkeyGoals::Walk() {
    PathGuide* guide = PathGuide::Live();
    GameController* main = Engine::Get().FindFirstLive<GameController>();
    const Camera* camera = Camera::Main();
    const std::vector<MonkeyTarget> sticks = MonkeyTargets::Sticks();
    if (!guide || !main || !main->Baby || !camera || sticks.empty()) return {};
    // The stick's image is off while panels, dialogs and cut-scenes run: the baby stands then.
    if (!main->JoyStick || !main->JoyStick->Enabled()) return {};
    const glm::vec3 from = main->Baby->Position();
    glm::vec3 waypoint(0.0f);
    if (!guide->NextWaypointToward(from, &waypoint)) return {};
    const glm::vec3 toward = waypoint - from;
    const float distance = std::hypot(toward.x, toward.z);
    const glm::vec3 right = Flat(camera->Owner()->Right());
    const glm::vec3 forward = Flat(camera->Owner()->Forward());
    glm::vec2 input(glm::dot(Flat(toward), right), glm::dot(Flat(toward), forward));
    if (glm::length(input) < 1e-4f) input = glm::vec2(0.0f, 1.0f);  // on the spot: nudge on
    MonkeyGoal g;
    g.kind = MonkeyGoal::Kind::Walk;
    g.target = sticks.front();
    g.push = glm::normalize(input) * g.target.reach;
    const float seconds = distance / kWalkSpeed;
    g.frames = std::clamp(int(std::ceil(seconds / kFrameSeconds)), 2, kLongestHold);
    g.what = "goal: walk toward (" + Metres(waypoint.x) + ", " + Metres(waypoint.z) + "), " +
             Metres(distance) + " m off";
    return g;
}

}  // namespace bh
