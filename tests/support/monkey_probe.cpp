/*
 * Registers a component whose operations each forward straight to one engine service: the main
 * persistent store, the time scale or the engine's fatal error. Bind publishes them under the
 * names a scene uses, and registration waits in the list that the static initialiser below appends
 * to.
 */
#include "monkey_probe.h"

#include "app/class_registration.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_time.h"
#include "platform/storage/persistent_store.h"

namespace bh {

void MonkeyProbe::SetStore(std::string key, int value) {
    PersistentStore::Main().SetInt(key, value);
}

void MonkeyProbe::SetTimeScale(float scale) {
    Time::SetScale(scale);
}

void MonkeyProbe::FailGame(std::string reason) {
    Engine::Get().SetFatalError(reason);
}

void MonkeyProbe::Bind(ClassBinder<MonkeyProbe>& b) {
    b.Operation("SetStore", &MonkeyProbe::SetStore)
        .Operation("SetTimeScale", &MonkeyProbe::SetTimeScale)
        .Operation("FailGame", &MonkeyProbe::FailGame);
}

namespace {
// Linked only into the test build of the game.
const bool registered = [] {
    ExtraRegistrations().push_back([] { Registry::Register<MonkeyProbe>("MonkeyProbe"); });
    return true;
}();
}  // namespace

}  // namespace bh
