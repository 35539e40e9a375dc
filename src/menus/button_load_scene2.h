#pragma once
// A button that opens the second scene of the build (the one after the splash).

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ButtonLoadScene2 : public Behaviour {
  public:
    static constexpr int kSecondScene = 1;

    void LoadScene2();

    static void Bind(ClassBinder<ButtonLoadScene2>& b);
};

}  // namespace bh
