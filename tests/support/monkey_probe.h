#pragma once
// Faults on demand for the monkey tester's own tests: a button in a test scene bound to one of
// these breaks one of the game's invariants, and the monkey must name it.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/registry.h"

namespace bh {

class MonkeyProbe : public Behaviour {
  public:
    // A store write that no writer of the game reports.
    void SetStore(std::string key, int value);
    void SetTimeScale(float scale);
    void FailGame(std::string reason);

    static void Bind(ClassBinder<MonkeyProbe>& b);
};

}  // namespace bh
