#pragma once
// The clothes of a baby model inside a cut-scene: on level 5, where the wardrobe changes the
// baby's clothes, the model wears the new ones too.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class GameController;

class ClotheChangeAnimationKids : public Behaviour {
  public:
    void OnFirstFrame() override;

  private:
    Ref<GameController> main;
};

}  // namespace bh
