/*
 * Fills the class registry once per process by calling the registration functions of the game's
 * modules, then the extra ones queued through ExtraRegistrations. It also ties the UI focus ring
 * to the state of the current level. Extras must be queued before the first RegisterAllClasses
 * call, since later calls return at once.
 */
#include "app/class_registration.h"

#include "characters/character_classes.h"
#include "core/core_classes.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "houseads/house_ad_classes.h"
#include "menus/menu_classes.h"
#include "platform/animation/animation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/light.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/registry.h"
#include "platform/ui/digital_clock.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_system.h"
#include "services/service_classes.h"
#include "tasks/task_classes.h"

namespace bh {

// The list is a function-local static, so it is built on first use and can take additions made
// while other files' static objects are still being initialised.
std::vector<std::function<void()>>& ExtraRegistrations() {
    static std::vector<std::function<void()>> extra;
    return extra;
}

void RegisterAllClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPhysics();
    RegisterUi();
    RegisterAnimationAndMedia();
    RegisterKeyShortcuts();
    RegisterUiFocus();
    // In a level the arrows walk the baby: the focus ring works only while something holds it.
    EngineContext::Wire([] {
        // With no live GameController the gate is open.
        UiFocus::Get().SetGate([] {
            const GameController* level = Engine::Get().FindFirstLive<GameController>();
            return !level || level->Halted();
        });
    });
    RegisterClockDisplay();
    Registry::Register<Light>("Light");
    Registry::Register<StaticVariables>("StaticVariables");
    RegisterServiceClasses();
    RegisterCoreClasses();
    RegisterMenuClasses();
    RegisterTaskClasses();
    RegisterCharacterClasses();
    RegisterHouseAdClasses();
    for (auto& extra : ExtraRegistrations())
        extra();
}

}  // namespace bh
