#pragma once
// A slowly spinning prop: one degree about its own vertical axis every frame, however long the
// frame is.

#include "engine/scene.h"

namespace bh {

class Vert : public Behaviour {
  public:
    void OnFrame() override;
};

}  // namespace bh
