#pragma once
// The first level of a fresh installation shows, once, how to play: a hand drags the movement
// stick up, over and over, with the level's first objective in a bubble above it. It appears when
// the level's controls do, hides while they are hidden (pause, cut-scenes, dialogs), and goes for
// good with the player's first move, which the store remembers.

#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class GameController;
class Text;

class FirstRunHelp : public Behaviour {
  public:
    static constexpr const char* kDoneKey = "HelpStickDragDone";

    Ref<GameController> Controller;  // scene: the objective panel and its text
    Ref<SceneObject> Stick;          // scene: the movement stick the hand drags
    Ref<SceneObject> Hand;           // scene: the hand (with the knob it pulls), hidden at first
    Ref<SceneObject> Bubble;         // scene: the objective bubble, hidden at first
    Ref<Text> BubbleText;            // scene: the objective in the bubble
    float DragDistance = 110.0f;     // scene: how far up the hand pulls, in canvas units
    float Period = 1.6f;             // scene: seconds for one pull and return

    void OnFirstFrame() override;
    void OnFrame() override;

    // The hand's offset from the stick's centre `seconds` into the loop: up in the first
    // ~60% of the period, held, then back at the centre for the next pull.
    static float PullAt(double seconds, float period, float distance);

    static void Bind(ClassBinder<FirstRunHelp>& b);

  private:
    bool ControlsShown() const;
    void ShowHelp(bool show);
    void Finish();

    bool armed_ = false;
    double shownSince_ = 0.0;
    bool shown_ = false;
};

}  // namespace bh
