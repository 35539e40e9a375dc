/*
 * Registers the core behaviours in the class registry and connects the cash reward function to the
 * reward payer, as one step that runs once per process.
 */
#include "core/core_classes.h"

#include "core/background_music.h"
#include "core/button_controller.h"
#include "core/cash_awarded.h"
#include "core/cash_display.h"
#include "core/clock_timer.h"
#include "core/first_run_help.h"
#include "core/focus_pause.h"
#include "core/game_controller.h"
#include "core/objective_picture.h"
#include "core/player_prf.h"
#include "core/read_aloud.h"
#include "core/reward_cash.h"
#include "core/static_variables.h"
#include "engine/reflection.h"
#include "services/reward_payer.h"

namespace bh {

void RegisterCoreClasses() {
    static bool done = false;
    if (done) return;
    // Set before the first registration, so a call made from within one would return without
    // registering anything twice.
    done = true;
    // The strings are registered names, separate from the C++ identifiers: renaming a class in C++
    // does not require a new string, and changing a string affects code that looks the class up by
    // it.
    Registry::Register<StaticVariables>("StaticVariables");
    Registry::Register<GameController>("GameController");
    Registry::Register<ButtonController>("ButtonController");
    Registry::Register<FocusPause>("FocusPause");
    Registry::Register<FirstRunHelp>("FirstRunHelp");
    Registry::Register<PlayerPrf>("PlayerPrf");
    Registry::Register<CashDisplay>("CashDisplay");
    Registry::Register<CashAwarded>("CashAwarded");
    Registry::Register<ClockTimer>("ClockTimer");
    Registry::Register<ObjectivePicture>("ObjectivePicture");
    Registry::Register<BackgroundMusic>("BackgroundMusic");
    Registry::Register<ReadAloud>("ReadAloud");
    // A collected rewarded video pays into the player's cash.
    RewardPayer::Register(&RewardCash::Pay);
}

}  // namespace bh
