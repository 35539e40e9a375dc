#pragma once
// A fault on demand in a level, for the monkey tester's own tests: added to a copy of the
// gameplay scene, it breaks a rule of finishing a level the moment the level pays its award, and
// the monkey playing toward the goals must name it.

#include <string>

#include "platform/behaviour.h"
#include "platform/registry.h"

namespace bh {

class MonkeyLevelFault : public Behaviour {
  public:
    // "award twice": the award is paid a second time; "unlock two": the level after the next one
    // is unlocked too.
    std::string fault;

    void OnLateFrame() override;

    static void Bind(ClassBinder<MonkeyLevelFault>& b);

  private:
    bool planted_ = false;
};

}  // namespace bh
