#include "monkey_level_fault.h"

#include "app/class_registration.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "platform/scene/engine.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/log.h"

namespace bh {

// Late in the frame, after the level's own work: the frame it was finished in, with its award and
// unlock written.
void MonkeyLevelFault::OnLateFrame() {
    using SV = StaticVariables;
    if (planted_) return;
    if (fault == "no award") {
        if (++frames_ < 120) return;
        planted_ = true;
        SV::OneTime = true;
        SV::LevelComplete = true;
        return;
    }
    if (!SV::LevelComplete || !SV::OneTime) return;
    planted_ = true;
    if (fault == "award twice") {
        if (GameController* main = Engine::Get().FindFirstLive<GameController>()) main->AwardCash();
    } else if (fault == "unlock two") {
        PersistentStore::Main().SetInt(SV::LevelPrefs, SV::levelId + 2);
    } else if (fault == "unlock none") {
        PersistentStore::Main().SetInt(SV::LevelPrefs, SV::levelId);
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
