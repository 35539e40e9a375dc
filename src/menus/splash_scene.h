#pragma once
// The first scene of the build: keeps the display awake, notes whether a network is reachable,
// and after a short pause opens the main menu.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class SplashScene : public Behaviour {
  public:
    static constexpr double kSplashSeconds = 1.5;
    static constexpr int kNeverSleep = -1;

    void OnFirstFrame() override;

    // Records in NetConnected whether the device reports a route to the internet.
    void InternetCheck();
    TimedSequence SplashCo();

    static void Bind(ClassBinder<SplashScene>& b);
};

}  // namespace bh
