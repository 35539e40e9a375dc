/*
 * Builds each pseudo-random event as a list of small steps, logs it, then plays it against the
 * game. Run loops over NextEvent and Play; Play gives each step to Step, and game frames pass
 * through Frame, which advances the driver, feeds the watchdog and checks the invariants. A broken
 * rule travels up as a Failure, which Run turns into a report and an exit status. What Frame notes
 * about scene loads and lack of progress steers the next choice. The choices share one generator,
 * so adding, removing or reordering a draw changes what a seed plays from there on.
 */
#include "app/monkey.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/drive_ui.h"
#include "core/static_variables.h"
#include "platform/ads/ad_network.h"
#include "platform/ads/ad_test_network.h"
#include "platform/input/input.h"
#include "platform/net/network.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/log.h"
#include "platform/ui/canvas.h"

namespace bh {
namespace {

using Kind = MonkeyStep::Kind;

MonkeyStep At(Kind kind, glm::vec2 p) {
    MonkeyStep s;
    s.kind = kind;
    s.point = p;
    return s;
}

MonkeyStep Frames(int n) {
    MonkeyStep s;
    s.kind = Kind::Frames;
    s.frames = n;
    return s;
}

MonkeyStep KeyStep(const std::string& name, bool down) {
    MonkeyStep s;
    s.kind = Kind::Key;
    s.name = name;
    s.down = down;
    return s;
}

// Of the steps built with this, only Net has its name read by Step; the ad and main menu steps
// leave it empty.
MonkeyStep Named(Kind kind, const std::string& name = "") {
    MonkeyStep s;
    s.kind = kind;
    s.name = name;
    return s;
}

// The kind of the full-screen ad on screen: the last one the network showed.
bool ShowingRewarded() {
    // Walks from the newest record back. Banners are skipped because they can be shown while a
    // full-screen ad is still the one to answer.
    const auto& records = AdNetwork::Get().Records();
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->action == AdAction::Show && it->kind != AdKind::Banner)
            return it->kind == AdKind::Rewarded;
    return false;
}

// Rounds for the event's text only; the steps keep the exact point. (12.6, 7.2) reads as "(13,
// 7)".
std::string PointText(glm::vec2 p) {
    return "(" + std::to_string(int(std::lround(p.x))) + ", " +
           std::to_string(int(std::lround(p.y))) + ")";
}

}  // namespace

// The members are initialised in the order of their declaration, so settings_ is filled first and
// the others must read settings_, not the moved-from parameter. The seed arithmetic wraps modulo
// 2^64, and the odd multiplier keeps different seeds different.
Monkey::Monkey(MonkeySettings settings)
    : settings_(std::move(settings)),
      rng_(settings_.seed * 0x9E3779B97F4A7C15ull + 0x6D6F6E6B6579ull),
      driver_("<monkey>", settings_.dataDir, kFrameSeconds) {}

// Needs min <= max, so a caller that picks from a list must rule out an empty one before passing
// size - 1.
int Monkey::Int(int min, int max) {
    return std::uniform_int_distribution<int>(min, max)(rng_);
}

float Monkey::Real(float min, float max) {
    return std::uniform_real_distribution<float>(min, max)(rng_);
}

bool Monkey::Chance(double p) {
    // The draw lies in [0, 1): p = 0 never passes and p = 1 always does. A draw is spent either
    // way.
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p;
}

glm::vec2 Monkey::AnyPoint() {
    glm::vec2 size = Canvas::Size();
    // Braces evaluate from left to right, so x is drawn before y.
    return {Real(0.0f, size.x), Real(0.0f, size.y)};
}

// Frames after an action: mostly a glance, sometimes a look around.
int Monkey::SettleFrames() {
    int roll = Int(0, 99);
    if (roll < 70) return Int(1, 10);
    if (roll < 95) return Int(10, 60);
    return Int(60, 180);
}

int Monkey::Run() {
    std::string error;
    if (!script_.Open(settings_.logFile, &error)) {
        std::cerr << "babyhouse: " << error << "\n";
        return Driver::kScriptError;
    }
    // The stored values go into the header before the first event can change them, so the script
    // carries the state the run began with.
    script_.Header(settings_.seed, settings_.events, settings_.goals, settings_.scene,
                   PersistentStore::Main().All());
    // Quiet, but for BH_MONKEY_ECHO: the log lines then go out as usual, to compare a run with
    // the replay of its log.
    if (!std::getenv("BH_MONKEY_ECHO")) Log::SetEcho(false);
    invariants_.Start();
    watchdog_.Doing("seed " + std::to_string(settings_.seed) + ", before the first event");
    watchdog_.Start();
    int status = Driver::kOk;
    try {
        // A failure here is reported as event 0 and "(start)", since no event has set number_ or
        // what_ yet.
        Check(invariants_.AfterStep());
        for (number_ = 1; number_ <= settings_.events; ++number_) {
            MonkeyEvent event = NextEvent();
            // The report text, the watchdog and the script all learn of the event before it is
            // played, so one that breaks off the run is already named.
            what_ = event.what;
            watchdog_.Doing("seed " + std::to_string(settings_.seed) + ", event " +
                            std::to_string(number_) + ": " + what_);
            script_.Event(number_, event);
            Play(event);
        }
        // After the loop number_ is one past the last event, so the total comes from the settings.
        std::cout << "monkey: seed " << settings_.seed << ": " << settings_.events << " events, "
                  << Time::FrameCount() << " frames; " << invariants_.Summary() << std::endl;
    } catch (const Failure& f) {
        Fail(f.what());
        status = Driver::kExpectationFailed;
    }
    // Reached after success and after a Failure alike, so the watchdog, the echo and the script
    // are wound up in both cases.
    watchdog_.Stop();
    Log::SetEcho(true);
    script_.Close();
    return status;
}

// The repeat command asks for number_ events rather than the full count, because the count plays
// no part in the choices: a failure at event 37 of 1000 repeats with --monkey 37.
void Monkey::Fail(const std::string& problem) const {
    std::cerr << "babyhouse: monkey failed: seed " << settings_.seed << ", event " << number_
              << " of " << settings_.events << ": " << (what_.empty() ? "(start)" : what_)
              << "\n  broken: " << problem << "\n  scene " << Engine::Get().ActiveSceneName()
              << ", frame " << Time::FrameCount() << "\n  repeat: babyhouse --headless --monkey "
              << number_ << " --seed " << settings_.seed
              << (settings_.scene.empty() ? "" : " --scene " + settings_.scene)
              << (settings_.goals ? " --goals" : "")
              << " on a data directory like this one at the start (or replay --monkey-log)\n"
              << "  last log lines:\n";
    const auto& lines = Log::Lines();
    // The sizes are unsigned, so the test comes before the subtraction: 40 lines start at 28,
    // while 5 lines start at 0 instead of wrapping round.
    std::size_t from = lines.size() > 12 ? lines.size() - 12 : 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        std::cerr << "    [" << Log::LevelName(lines[i].level) << "] " << lines[i].text << "\n";
}

// An empty text means the rules held; any other text is the broken rule and ends the run.
void Monkey::Check(const std::string& problem) {
    if (!problem.empty()) throw Failure(problem);
}

// ---- playing --------------------------------------------------------------------------------

void Monkey::Play(const MonkeyEvent& event) {
    // Reset per event, not per step, so kEventFrames limits the event as a whole.
    eventFrames_ = 0;
    for (const MonkeyStep& step : event.steps) {
        try {
            Step(step);
        } catch (const Failure&) {
            // Failure is itself a std::exception. Without this handler the next one would relabel
            // a broken invariant as a crash.
            throw;
        } catch (const std::exception& e) {
            throw Failure(std::string("no crash: the game failed: ") + e.what());
        }
    }
}

// Steps that run frames return early, since Frame has checked after each one; the rest break out
// to the check at the end.
void Monkey::Step(const MonkeyStep& step) {
    switch (step.kind) {
        case Kind::PointerDown:
            DriveUi::Down(step.point, 0);
            break;
        case Kind::PointerMove:
            DriveUi::Move(step.point, 0);
            break;
        case Kind::PointerUp:
            DriveUi::Up(step.point, 0);
            break;
        case Kind::Key:
            Input::SetKey(step.name, step.down);
            break;
        case Kind::Frames:
            for (int i = 0; i < step.frames; ++i)
                Frame();
            return;
        case Kind::AdsClose:
            // The hook can be empty by the time the step is played; the step then does nothing.
            if (AdNetwork::Get().closeShowing) AdNetwork::Get().closeShowing();
            break;
        case Kind::AdsReward:
            if (AdNetwork::Get().rewardShowing) AdNetwork::Get().rewardShowing();
            break;
        case Kind::Net:
            Network::OverrideReachability(step.name == "none"
                                              ? Reachability::NotReachable
                                              : Reachability::ReachableViaLocalAreaNetwork);
            break;
        case Kind::LoadMainMenu: {
            // Read before the request, so that a load which takes effect at once still ends the
            // wait below.
            const std::uint64_t loads = Engine::Get().LoadCount();
            Engine::Get().RequestLoad("MainMenu");
            while (Engine::Get().LoadCount() == loads)
                Frame();  // the invariants catch a load that never takes effect
            return;
        }
    }
    Check(invariants_.AfterStep());
}

void Monkey::Frame() {
    const std::uint64_t loads = Engine::Get().LoadCount();
    driver_.Frame();
    // A changed count means this frame loaded a scene; NextEvent then runs one frame before
    // choosing anything else.
    freshScene_ = Engine::Get().LoadCount() != loads;
    watchdog_.FrameDone();
    // Frame 20000 of an event still passes; the next one throws. This also bounds the wait in
    // LoadMainMenu.
    if (++eventFrames_ > kEventFrames)
        throw Failure("no hang: the event ran for more than " + std::to_string(kEventFrames) +
                      " frames");
    Check(invariants_.AfterFrame());
    // Compared with != so that a value going down counts as something happening too.
    if (invariants_.ProgressMarks() != progress_ || StaticVariables::ParkingCounter != parking_) {
        progress_ = invariants_.ProgressMarks();
        parking_ = StaticVariables::ParkingCounter;
        quietFrames_ = 0;
    } else {
        ++quietFrames_;
    }
}

// ---- choosing -------------------------------------------------------------------------------

MonkeyEvent Monkey::NextEvent() {
    if (quietFrames_ >= kStuckFrames) {
        // Cleared before going back, or the next event would go back again at once if this one
        // brings no progress.
        quietFrames_ = 0;
        return GoBack();
    }
    // A player's first touch of a new scene comes after its first frame has set it up.
    if (freshScene_) return MonkeyEvent{"let the new scene start", {Frames(1)}};
    // Without goals the draw is skipped, so the same seed plays differently with and without them.
    if (settings_.goals && Chance(kGoalShare)) return GoalEvent();
    return RandomEvent();
}

MonkeyEvent Monkey::RandomEvent() {
    if (AdTestNetwork::Get().IsShowing() && Chance(0.5)) return AnswerAd();
    // The bounds are cumulative: 45 to 51 is a 7 % share for TapAnywhere, and 98 and 99 leave 2 %
    // for GoOffline.
    const int roll = Int(0, 99);
    if (roll < 45) return TapWidget();
    if (roll < 52) return TapAnywhere();
    if (roll < 60) return Drag();
    if (roll < 72) return MoveStick();
    if (roll < 78) return PressKey();
    if (roll < 84) return HoldKeys();
    if (roll < 98) return Wait();
    return GoOffline();
}

MonkeyEvent Monkey::GoalEvent() {
    if (AdTestNetwork::Get().IsShowing()) return AnswerAd();
    // MonkeyGoals draws nothing itself; passing it the roll keeps its choices tied to the seed.
    MonkeyGoal goal = goals_.Next(Int(0, 99));
    switch (goal.kind) {
        case MonkeyGoal::Kind::Tap:
            return Tap(goal.target, "goal: tap");
        case MonkeyGoal::Kind::Walk:
            // Now and then a little off the way, as a thumb is: it also frees a baby caught on
            // a corner the straight push keeps it against.
            if (Chance(0.2)) {
                // Turns the push by up to 0.6 radians, about 34 degrees, and keeps its length. A
                // turn of 0.5 makes (0, 100) roughly (-48, 88).
                const float turn = Real(-0.6f, 0.6f);
                const float c = std::cos(turn), s = std::sin(turn);
                goal.push =
                    glm::vec2(c * goal.push.x - s * goal.push.y, s * goal.push.x + c * goal.push.y);
            }
            return PushStick(goal.target, goal.push, goal.frames, goal.what);
        case MonkeyGoal::Kind::Flick:
            return DragBy(goal.target.centre, goal.push, goal.frames, goal.what);
        case MonkeyGoal::Kind::None:
            break;
    }
    // With nothing to tap, flick or walk toward, a short wait lets the game move on before the
    // goals are asked again.
    const int frames = Int(10, 30);
    return MonkeyEvent{"goal: wait " + std::to_string(frames) + " frames for the game",
                       {Frames(frames)}};
}

MonkeyEvent Monkey::PushStick(const MonkeyTarget& stick, glm::vec2 push, int frames,
                              const std::string& what) {
    const glm::vec2 to = stick.centre + push;
    MonkeyEvent e{what + ": push the stick " + stick.label + " by " + PointText(push) + " for " +
                      std::to_string(frames) + " frames",
                  {}};
    e.steps.push_back(At(Kind::PointerDown, stick.centre));
    e.steps.push_back(At(Kind::PointerMove, to));
    e.steps.push_back(Frames(frames));
    // Released where it was held, so letting go adds no movement of its own.
    e.steps.push_back(At(Kind::PointerUp, to));
    e.steps.push_back(Frames(1));
    return e;
}

MonkeyEvent Monkey::Tap(const MonkeyTarget& target, const std::string& what) {
    MonkeyEvent e{what + " " + target.label + " at " + PointText(target.centre), {}};
    e.steps.push_back(At(Kind::PointerDown, target.centre));
    // Otherwise press and release follow each other with no frame in between.
    if (Chance(0.2)) e.steps.push_back(Frames(Int(1, 45)));  // a long press
    e.steps.push_back(At(Kind::PointerUp, target.centre));
    e.steps.push_back(Frames(SettleFrames()));
    return e;
}

MonkeyEvent Monkey::TapWidget() {
    std::vector<MonkeyTarget> targets = MonkeyTargets::Tappable();
    // This also keeps the range passed to Int valid.
    if (targets.empty()) return TapAnywhere();
    return Tap(targets[std::size_t(Int(0, int(targets.size()) - 1))], "tap");
}

MonkeyEvent Monkey::TapAnywhere() {
    MonkeyTarget spot;
    spot.centre = AnyPoint();
    spot.label = "the canvas";
    return Tap(spot, "tap");
}

MonkeyEvent Monkey::Drag() {
    std::vector<MonkeyTarget> views = MonkeyTargets::Scrollable();
    glm::vec2 from = AnyPoint();
    std::string label = "the canvas";
    if (!views.empty() && Chance(0.75)) {
        const MonkeyTarget& view = views[std::size_t(Int(0, int(views.size()) - 1))];
        from = view.centre;
        label = view.label;
    }
    // Not clamped to the canvas, so a drag may end outside it.
    glm::vec2 delta(Real(-700.0f, 700.0f), Real(-400.0f, 400.0f));
    const int steps = Int(2, 40);
    return DragBy(from, delta, steps, "drag " + label);
}

MonkeyEvent Monkey::DragBy(glm::vec2 from, glm::vec2 delta, int steps, const std::string& what) {
    MonkeyEvent e{what + " from " + PointText(from) + " by " + PointText(delta) + " over " +
                      std::to_string(steps) + " frames",
                  {}};
    e.steps.push_back(At(Kind::PointerDown, from));
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 puts the last move exactly on the end point: a delta of 100 in 4 steps
        // goes to 25, 50, 75 and 100.
        e.steps.push_back(At(Kind::PointerMove, from + delta * (float(i) / float(steps))));
        e.steps.push_back(Frames(1));
    }
    e.steps.push_back(At(Kind::PointerUp, from + delta));
    e.steps.push_back(Frames(SettleFrames()));
    return e;
}

MonkeyEvent Monkey::MoveStick() {
    std::vector<MonkeyTarget> sticks = MonkeyTargets::Sticks();
    if (sticks.empty()) return HoldKeys();
    const MonkeyTarget& stick = sticks.front();
    MonkeyEvent e{"move the stick " + stick.label, {}};
    glm::vec2 at = stick.centre;
    e.steps.push_back(At(Kind::PointerDown, at));
    const int segments = Int(1, 3);
    for (int s = 0; s < segments; ++s) {
        const float angle = Real(0.0f, 6.2831853f);
        // Up to 1.6 times the reach, so the pointer also goes past the stick's range.
        const float length = Real(0.2f, 1.6f) * stick.reach;
        // Measured from the centre, not from the last point, so segments do not drift away from
        // the stick.
        const glm::vec2 to = stick.centre + length * glm::vec2(std::cos(angle), std::sin(angle));
        const int moves = Int(1, 8);
        for (int i = 1; i <= moves; ++i) {
            e.steps.push_back(At(Kind::PointerMove, at + (to - at) * (float(i) / float(moves))));
            e.steps.push_back(Frames(1));
        }
        at = to;
        e.steps.push_back(Frames(Int(10, 240)));
    }
    e.steps.push_back(At(Kind::PointerUp, at));
    e.steps.push_back(Frames(SettleFrames()));
    return e;
}

MonkeyEvent Monkey::PressKey() {
    // Repeats are weights: Escape comes up three times in six, Space twice, F9 once.
    static const char* const kKeys[] = {"Escape", "Escape", "Escape", "Space", "Space", "F9"};
    const std::string key = kKeys[Int(0, int(std::size(kKeys)) - 1)];
    MonkeyEvent e{"press " + key, {}};
    e.steps.push_back(KeyStep(key, true));
    e.steps.push_back(Frames(Int(1, 3)));
    e.steps.push_back(KeyStep(key, false));
    e.steps.push_back(Frames(SettleFrames()));
    return e;
}

MonkeyEvent Monkey::HoldKeys() {
    static const char* const kKeys[] = {"Left", "Right", "Up", "Down", "W", "A", "S", "D"};
    // The bound 7 here and in the second pick must follow the length of kKeys.
    std::vector<std::string> keys{kKeys[Int(0, 7)]};
    if (Chance(0.4)) keys.push_back(kKeys[Int(0, 7)]);
    // The same key picked twice becomes a single press and release. Two different keys are
    // therefore held in about 35 % of cases (0.4 * 7/8).
    if (keys.size() == 2 && keys[0] == keys[1]) keys.pop_back();
    const int frames = Int(12, 240);
    MonkeyEvent e{"hold " + keys[0] + (keys.size() > 1 ? "+" + keys[1] : "") + " for " +
                      std::to_string(frames) + " frames",
                  {}};
    for (const auto& k : keys)
        e.steps.push_back(KeyStep(k, true));
    e.steps.push_back(Frames(frames));
    for (const auto& k : keys)
        e.steps.push_back(KeyStep(k, false));
    e.steps.push_back(Frames(SettleFrames()));
    return e;
}

MonkeyEvent Monkey::Wait() {
    const int roll = Int(0, 99);
    const int frames = roll < 60 ? Int(1, 30) : roll < 90 ? Int(30, 180) : Int(180, 300);
    return MonkeyEvent{"wait " + std::to_string(frames) + " frames", {Frames(frames)}};
}

MonkeyEvent Monkey::GoOffline() {
    const int frames = Int(30, 300);
    // The connection returns within the same event, so the events after it are chosen and played
    // online.
    return MonkeyEvent{"the device goes offline for " + std::to_string(frames) + " frames",
                       {Named(Kind::Net, "none"), Frames(frames), Named(Kind::Net, "lan"),
                        Frames(SettleFrames())}};
}

MonkeyEvent Monkey::AnswerAd() {
    // The remaining 30 % close a rewarded video without asking for its reward, which exercises the
    // early exit as well.
    if (ShowingRewarded() && Chance(0.7))
        return MonkeyEvent{"watch the rewarded video to its reward, then close it",
                           {Named(Kind::AdsReward), Frames(Int(1, 30)), Named(Kind::AdsClose),
                            Frames(SettleFrames())}};
    return MonkeyEvent{"close the ad", {Named(Kind::AdsClose), Frames(SettleFrames())}};
}

MonkeyEvent Monkey::GoBack() {
    std::vector<MonkeyTarget> ways = MonkeyTargets::WaysBack();
    // A way back on screen is preferred, as a player would take it; the direct load is only for
    // scenes that offer none.
    if (!ways.empty()) return Tap(ways[std::size_t(Int(0, int(ways.size()) - 1))], "stuck: tap");
    return MonkeyEvent{"stuck: load MainMenu", {Named(Kind::LoadMainMenu), Frames(SettleFrames())}};
}

}  // namespace bh
