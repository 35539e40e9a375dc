/*
 * Asks the engine to load the scene whose build index is the active one's own.
 */
#include "menus/button_reload.h"

#include "engine/scene.h"

namespace bh {

void ButtonReload::ReloadGame() {
    Engine& engine = Engine::Get();
    engine.RequestLoad(engine.ActiveBuildIndex());
}

void ButtonReload::Bind(ClassBinder<ButtonReload>& b) {
    b.Operation("ReloadGame", &ButtonReload::ReloadGame);
}

}  // namespace bh
