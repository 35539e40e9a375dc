#pragma once
// A fault on demand in a level, for the monkey tester's own tests: added to a copy of the
// gameplay scene, it breaks a rule of finishing a level, and the monkey playing toward the goals
// must name it.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/registry.h"

namespace bh {

class MonkeyLevelFault : public Behaviour {
  public:
    // When the level pays its award: "award twice" pays it a second time, "unlock two" unlocks
    // the level after the next one too, "unlock none" takes the unlock back. "no award": two
    // seconds into the level it counts as complete with its award taken for paid.
    std::string fault;

    void OnLateFrame() override;

    static void Bind(ClassBinder<MonkeyLevelFault>& b);

  private:
    bool planted_ = false;
    int frames_ = 0;
};

}  // namespace bh
