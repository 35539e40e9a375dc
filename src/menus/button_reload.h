#pragma once
// A button that starts the current scene afresh; the services kept across loads stay.

#include "platform/scene/behaviour.h"
#include "platform/scene/registry.h"

namespace bh {

class ButtonReload : public Behaviour {
  public:
    void ReloadGame();

    static void Bind(ClassBinder<ButtonReload>& b);
};

}  // namespace bh
