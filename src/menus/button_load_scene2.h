#pragma once
// A button that opens the second scene of the build (the one after the splash).

#include "platform/scene/behaviour.h"
#include "platform/scene/registry.h"

namespace bh {

class ButtonLoadScene2 : public Behaviour {
  public:
    static constexpr int kSecondScene = 1;

    void LoadScene2();

    static void Bind(ClassBinder<ButtonLoadScene2>& b);
};

}  // namespace bh
