#pragma once
// The main menu's buttons (Play, rate us, more apps) and its internet check shortly after it
// opens, which either freezes the menu behind the no-internet panel or lets the ad and
// cross-promotion services start.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class MainMenuUIControl : public Behaviour {
  public:
    static constexpr double kCheckDelaySeconds = 0.8;

    void OnFirstFrame() override;

    void PlayButtonPressed();
    void RateusButton();
    void MoreAppsButton();
    TimedSequence CheckNetSub();

    static void Bind(ClassBinder<MainMenuUIControl>& b);
};

}  // namespace bh
