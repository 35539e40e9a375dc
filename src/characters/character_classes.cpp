#include "characters/character_classes.h"

#include "characters/joystick.h"
#include "characters/occlusion_fader.h"
#include "characters/smooth_follow.h"
#include "characters/tap_target.h"
#include "characters/trigger_events.h"
#include "characters/vehicle_classes.h"
#include "characters/walker_classes.h"
#include "platform/physics/player_movement.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_system.h"

namespace bh {

void RegisterCharacterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPlayerMovement();
    Registry::RegisterEnum<Joystick::AxisOption>(
        "AxisOption", {{"Both", int(Joystick::AxisOption::Both)},
                       {"OnlyHorizontal", int(Joystick::AxisOption::OnlyHorizontal)},
                       {"OnlyVertical", int(Joystick::AxisOption::OnlyVertical)}});
    Registry::Register<Joystick>("Joystick");
    Registry::Register<SmoothFollow>("SmoothFollow");
    Registry::Register<OcclusionFader>("OcclusionFader");
    Registry::Register<TapTarget>("TapTarget");
    Registry::Register<TriggerEvents>("TriggerEvents");
    EngineContext::Wire([] {
        UiSystem::Get().SetWorldTapHandler([](glm::vec2 pixel) { TapTarget::TapAt(pixel); });
    });
    RegisterWalkerClasses();
    RegisterVehicleClasses();
}

}  // namespace bh
