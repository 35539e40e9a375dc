#pragma once
// A button that starts the current scene afresh; the services kept across loads stay.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ButtonReload : public Behaviour {
  public:
    void ReloadGame();

    static void Bind(ClassBinder<ButtonReload>& b);
};

}  // namespace bh
