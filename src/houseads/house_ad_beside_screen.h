#pragma once
// Keeps the house-ad card to the life of the screen it was opened beside (the pause screen):
// when that screen goes (Resume, Home, Restart), an open card closes with it, the same way as
// its close button. Otherwise the card would stay over the level's controls, and a tap meant
// for the jump button would open the store.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class HouseAdBesideScreen : public Behaviour {
  public:
    void OnDisable() override;

    static void Bind(ClassBinder<HouseAdBesideScreen>& b);
};

}  // namespace bh
