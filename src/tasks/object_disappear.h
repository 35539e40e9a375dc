#pragma once
// A house object that stands for a level's lost thing (the toy car, the feeder, the toys) is
// hidden in the level that sends the baby looking for it, and shown in every other.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class ObjectDisappear : public Behaviour {
  public:
    // One is set per object; when several are, the first in this order counts.
    bool Toy = false;             // the toy car of level 2
    bool Feeder = false;          // the feeder of levels 3 and 10
    bool LevelSevenToys = false;  // the toys level 7 collects

    void OnFirstFrame() override;

    // Whether an object with these switches is shown in `level`.
    static bool ShownIn(int level, bool toy, bool feeder, bool levelSevenToys);

    static void Bind(ClassBinder<ObjectDisappear>& b);
};

}  // namespace bh
