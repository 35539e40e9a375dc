#pragma once
// The monkey tester: plays a number of pseudo-random player events (taps on what is on screen and
// anywhere, drags, stick moves, keys, waits, closing and watching ads, the device going offline)
// through the same paths a player's touches take, follows the scenes the taps lead to, goes back
// to the menus when nothing happens for a long while, and checks the game's invariants after
// every step and frame. A seed repeats a run exactly. With goals it plays mostly as a player who
// wants to get on (MonkeyGoals), so levels are completed and their awards and unlocks are checked.

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/driver.h"
#include "app/monkey_goals.h"
#include "app/monkey_invariants.h"
#include "app/monkey_script.h"
#include "app/monkey_targets.h"
#include "app/monkey_watchdog.h"

namespace bh {

struct MonkeySettings {
    long events = 0;
    std::uint64_t seed = 0;
    std::string dataDir;
    std::string scene;    // the first scene, when it is not the build list's first
    std::string logFile;  // the events as a drive script; empty: none
    bool goals = false;   // mostly play toward the level's objectives, as a player who gets on
};

class Monkey {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr int kStuckFrames = 90 * 60;   // nothing happened for 90 s: go back
    static constexpr int kEventFrames = 20000;     // no event of ours takes this long
    static constexpr double kHangSeconds = 120.0;  // a frame this long never ends
    static constexpr double kGoalShare = 0.85;     // with goals: the share of goal-directed events

    explicit Monkey(MonkeySettings settings);
    void SetFrameRunner(std::function<void(double)> runner) { driver_.SetFrameRunner(runner); }
    // 0 when every invariant held; 1 with the seed, event and broken rule on standard error.
    int Run();

  private:
    struct Failure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    MonkeyEvent NextEvent();
    MonkeyEvent RandomEvent();
    MonkeyEvent GoalEvent();
    MonkeyEvent PushStick(const MonkeyTarget& stick, glm::vec2 push, int frames,
                          const std::string& what);
    MonkeyEvent TapWidget();
    MonkeyEvent TapAnywhere();
    MonkeyEvent Drag();
    MonkeyEvent DragBy(glm::vec2 from, glm::vec2 delta, int steps, const std::string& what);
    MonkeyEvent MoveStick();
    MonkeyEvent PressKey();
    MonkeyEvent HoldKeys();
    MonkeyEvent Wait();
    MonkeyEvent GoOffline();
    MonkeyEvent AnswerAd();
    MonkeyEvent GoBack();
    MonkeyEvent Tap(const MonkeyTarget& target, const std::string& what);

    void Play(const MonkeyEvent& event);
    void Step(const MonkeyStep& step);
    void Frame();
    void Check(const std::string& problem);
    void Fail(const std::string& problem) const;

    int Int(int min, int max);  // both included
    float Real(float min, float max);
    bool Chance(double p);
    glm::vec2 AnyPoint();
    int SettleFrames();

    MonkeySettings settings_;
    std::mt19937_64 rng_;
    Driver driver_;
    MonkeyInvariants invariants_;
    MonkeyGoals goals_;
    MonkeyScript script_;
    MonkeyWatchdog watchdog_{kHangSeconds};
    long number_ = 0;
    std::string what_;
    int eventFrames_ = 0;
    int quietFrames_ = 0;
    std::uint64_t progress_ = 0;
    int parking_ = 0;
    bool freshScene_ = false;  // the last frame ended with a scene load
};

}  // namespace bh
