#pragma once
// What a player who wants to get on would do next: through the menus to the highest unlocked
// level with an owned baby, then in the level the objective panel's OK, the flush button, the
// dialogs' buttons, and otherwise the stick pushed toward the next point of the walkable way to
// the current objective, reckoned against the camera's heading as the player sees it.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "app/monkey_targets.h"

namespace bh {

struct MonkeyGoal {
    enum class Kind { None, Tap, Walk, Flick };
    Kind kind = Kind::None;
    MonkeyTarget target;   // the widget to tap, or the stick to push
    glm::vec2 push{0.0f};  // Walk: the knob's offset from its rest, canvas units
    int frames = 0;        // Walk: how long to hold it
    std::string what;      // for people
};

class MonkeyGoals {
  public:
    // The way the baby walks at the stick's rim, metres per second; the hold is reckoned from it.
    static constexpr float kWalkSpeed = 3.0f;
    static constexpr float kFrameSeconds = 1.0f / 60.0f;  // the monkey's frame
    static constexpr int kLongestHold = 30;  // frames; the stick is aimed again after this
    static constexpr float kFlick = 150.0f;  // a quick drag this long turns the level pager a page
    static constexpr int kFlickFrames = 12;

    // `roll` (0 to 99) chooses among the dialogs' buttons (mostly Next, now and then Home or
    // Restart) and the level (mostly the highest unlocked, now and then an earlier one). None when
    // nothing useful is on screen (a cut-scene, a fade, a load).
    // The level is chosen once on each visit of the level selection.
    MonkeyGoal Next(int roll);

  private:
    MonkeyGoal InMenus(const std::string& scene, int roll);
    static MonkeyGoal InLevel(int roll);
    static MonkeyGoal Walk();
    static MonkeyGoal PageTo(const std::string& call);
    static int LevelToPlay(int roll);

    std::uint64_t visit_ = 0;  // the scene load the level was chosen in
    int level_ = 0;            // 0: none chosen yet
};

}  // namespace bh
