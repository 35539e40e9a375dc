#pragma once
// Pauses a level when the window loses the focus or is minimised: the pause screen opens and the
// clock stops, as the pause button would do (without the house ad the button brings), so the
// player comes back to the pause screen. A loss while nothing can be paused (a cut-scene, the
// objective panel, a dialog) pauses as soon as the pause button is back, unless the focus came
// back first.

#include <cstdint>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class GameController;
class ButtonController;

class FocusPause : public Behaviour {
  public:
    Ref<GameController> Controller;  // scene: the level's controller (pause screen, pause button)
    Ref<ButtonController> Buttons;   // scene: the HUD with the driving pause screen

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Bind(ClassBinder<FocusPause>& b);

  private:
    bool TryPause();

    std::uint64_t lossesSeen_ = 0;
    bool pending_ = false;
};

}  // namespace bh
