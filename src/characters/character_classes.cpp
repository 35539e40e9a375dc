/*
 * Makes the character classes known to the registry by name and connects taps in the world to
 * TapTarget, then lets the walker and vehicle groups register their own.
 */
#include "characters/character_classes.h"

#include "characters/joystick.h"
#include "characters/occlusion_fader.h"
#include "characters/smooth_follow.h"
#include "characters/tap_target.h"
#include "characters/trigger_events.h"
#include "characters/vehicle_classes.h"
#include "characters/walker_classes.h"
#include "engine/physics.h"
#include "engine/reflection.h"
#include "engine/ui.h"

namespace bh {

void RegisterCharacterClasses() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a nested call would return at once too.
    done = true;
    RegisterPlayerMovement();
    // Registered ahead of Joystick, whose axesToUse field has this type.
    Registry::RegisterEnum<Joystick::AxisOption>(
        "AxisOption", {{"Both", int(Joystick::AxisOption::Both)},
                       {"OnlyHorizontal", int(Joystick::AxisOption::OnlyHorizontal)},
                       {"OnlyVertical", int(Joystick::AxisOption::OnlyVertical)}});
    Registry::Register<Joystick>("Joystick");
    Registry::Register<SmoothFollow>("SmoothFollow");
    Registry::Register<OcclusionFader>("OcclusionFader");
    Registry::Register<TapTarget>("TapTarget");
    Registry::Register<TriggerEvents>("TriggerEvents");
    // The handler captures nothing, so no object has to outlive this call.
    EngineContext::Wire([] {
        UiSystem::Get().SetWorldTapHandler([](glm::vec2 pixel) { TapTarget::TapAt(pixel); });
    });
    RegisterWalkerClasses();
    RegisterVehicleClasses();
}

}  // namespace bh
