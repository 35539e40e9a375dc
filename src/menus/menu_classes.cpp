/*
 * Enters the menu behaviours into the engine's Registry under string names, once per run of the
 * program.
 */
#include "menus/menu_classes.h"

#include "engine/reflection.h"
#include "menus/button_load_scene2.h"
#include "menus/button_reload.h"
#include "menus/charachter_selection_ui.h"
#include "menus/level_lock_control.h"
#include "menus/level_selection_ui.h"
#include "menus/level_selection_ui_control.h"
#include "menus/main_menu_ui_control.h"
#include "menus/on_disable_button.h"
#include "menus/price_change.h"
#include "menus/screenshots_script.h"
#include "menus/scroll_snap_rect.h"
#include "menus/settings_panel.h"
#include "menus/splash_scene.h"

namespace bh {

void RegisterMenuClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so even a call made while they run would return at once.
    done = true;
    // Each string equals its class name. Operations are also called by such names, as
    // ScrollSnapRect does with "ScrollSnapRect.NextScreen", so a string changed here must be
    // changed there as well. A new menu behaviour needs its include above and a line in this list.
    Registry::Register<SplashScene>("SplashScene");
    Registry::Register<MainMenuUIControl>("MainMenuUIControl");
    Registry::Register<SettingsPanel>("SettingsPanel");
    Registry::Register<LevelLockControl>("LevelLockControl");
    Registry::Register<LevelSelectionUI>("LevelSelectionUI");
    Registry::Register<LevelSelectionUIControl>("LevelSelectionUIControl");
    Registry::Register<CharachterSelectionUI>("CharachterSelectionUI");
    Registry::Register<PriceChange>("PriceChange");
    Registry::Register<ScrollSnapRect>("ScrollSnapRect");
    Registry::Register<OnDisableButton>("OnDisableButton");
    Registry::Register<ScreenshotsScript>("ScreenshotsScript");
    Registry::Register<ButtonLoadScene2>("ButtonLoadScene2");
    Registry::Register<ButtonReload>("ButtonReload");
}

}  // namespace bh
