#pragma once
// The parent of a level's guidance markers: shows only the marker of the pending objective step
// (ParkingCounter), and none once the level's time has run out.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class GameController;

class Activator : public Behaviour {
  public:
    // Its length says how many markers there are; the entries become this object's children.
    std::vector<Ref<SceneObject>> Parkings;

    void OnFirstFrame() override;
    void OnFrame() override;

    static void Bind(ClassBinder<Activator>& b);

  private:
    float RemainingTime() const;

    Ref<GameController> main;
};

}  // namespace bh
