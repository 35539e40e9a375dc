#pragma once
// A cut-scene's copy of the chosen baby: the cut-scene holds one model per character, all hidden,
// and shows the chosen one the first time it plays; once the toilet animation is over (AnimOver)
// the model is hidden again for the rest of the level.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ToiletAnimationControl : public Behaviour {
  public:
    std::vector<Ref<SceneObject>> Babies;  // by character id, 10 entries

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Bind(ClassBinder<ToiletAnimationControl>& b);

  private:
    SceneObject* ChosenBaby() const;
};

}  // namespace bh
