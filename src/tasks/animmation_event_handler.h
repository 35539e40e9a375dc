#pragma once
// Scene-configured actions run by the events of an animation clip: each call runs the next
// action in list order, and enabling the object starts the order over.

#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class AnimmationEventHandler : public Behaviour {
  public:
    int Event_Counter = 0;
    std::vector<std::vector<EventBinding>> My_events;  // each action: bound calls run together

    void OnEnable() override;

    void Call_Animation_Event();
    void Call_Animation_Event_Index(int index);

    static void Bind(ClassBinder<AnimmationEventHandler>& b);
};

}  // namespace bh
