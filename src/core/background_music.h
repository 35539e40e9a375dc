#pragma once
// The music of a scene: its loop starts when the scene goes live and carries on into the next
// scene that asks for the same loop (the menus share one, the levels have their own).

#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class BackgroundMusic : public Behaviour {
  public:
    std::string Clip;

    void OnEnable() override;

    static void Bind(ClassBinder<BackgroundMusic>& b);
};

}  // namespace bh
