#pragma once
// Puts the parental gate in front of a widget: the widget's click is bound to `Request`, and the
// calls it used to make are held in `onPassed`, made only once a grown-up has answered the gate.

#include <string>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class GatedAction : public Behaviour {
  public:
    std::vector<EventBinding> onPassed;  // scene: the calls behind the gate
    std::string what = "a link";         // scene: the action, as the log names it

    void Request();

    static void Bind(ClassBinder<GatedAction>& b);
};

}  // namespace bh
