#include "monkey_level_fault.h"

#include "app/class_registration.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/persistent_store.h"

namespace bh {

// Late in the frame the level was finished in, once its award and unlock are written.
void MonkeyLevelFault::OnLateFrame() {
    using SV = StaticVariables;
    if (planted_ || !SV::LevelComplete || !SV::OneTime) return;
    planted_ = true;
    if (fault == "award twice") {
        if (GameController* main = Engine::Get().FindFirstLive<GameController>()) main->AwardCash();
    } else if (fault == "unlock two") {
        PersistentStore::Main().SetInt(SV::LevelPrefs, SV::levelId + 2);
    } else {
        Log::Warning("MonkeyLevelFault: no fault named \"" + fault + "\"");
    }
}

void MonkeyLevelFault::Bind(ClassBinder<MonkeyLevelFault>& b) {
    b.Field("fault", &MonkeyLevelFault::fault);
}

namespace {
// Linked only into the test build of the game.
const bool registered = [] {
    ExtraRegistrations().push_back(
        [] { Registry::Register<MonkeyLevelFault>("MonkeyLevelFault"); });
    return true;
}();
}  // namespace

}  // namespace bh
