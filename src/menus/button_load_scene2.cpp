/*
 * Asks the engine to load the scene with build index kSecondScene, which is 1.
 */
#include "menus/button_load_scene2.h"

#include "engine/scene.h"

namespace bh {

void ButtonLoadScene2::LoadScene2() {
    Engine::Get().RequestLoad(kSecondScene);
}

void ButtonLoadScene2::Bind(ClassBinder<ButtonLoadScene2>& b) {
    b.Operation("LoadScene2", &ButtonLoadScene2::LoadScene2);
}

}  // namespace bh
