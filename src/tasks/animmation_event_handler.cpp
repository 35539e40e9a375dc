/*
 * Runs lists of bound calls, either in turn through Event_Counter or directly by index. The
 * indexed call neither reads nor moves the counter, so the two can be mixed without upsetting the
 * order.
 */
#include "tasks/animmation_event_handler.h"

#include "engine/log.h"

namespace bh {

void AnimmationEventHandler::OnEnable() {
    Event_Counter = 0;
}

void AnimmationEventHandler::Call_Animation_Event() {
    // With three actions the first three calls run 0, 1 and 2; the fourth finds the counter at 3
    // and only logs, as does each later one until OnEnable resets it.
    if (Event_Counter >= 0 && Event_Counter < int(My_events.size())) {
        FireAll(My_events[std::size_t(Event_Counter)]);
        Event_Counter += 1;
        return;
    }
    Log::Error(FieldCodec<std::vector<EventBinding>>::TypeName() +
               " is not enebale please check your events");
}

// A negative index names no action: the clip's event is wrong, and nothing runs.
void AnimmationEventHandler::Call_Animation_Event_Index(int index) {
    if (index < 0) {
        Log::Warning("AnimmationEventHandler on " + Owner()->Path() + ": no action at index " +
                     std::to_string(index));
        return;
    }
    // An index past the end is ignored without a log line, unlike a negative one.
    if (index < int(My_events.size())) FireAll(My_events[std::size_t(index)]);
}

void AnimmationEventHandler::Bind(ClassBinder<AnimmationEventHandler>& b) {
    b.Field("Event_Counter", &AnimmationEventHandler::Event_Counter)
        .Field("My_events", &AnimmationEventHandler::My_events)
        .Operation("Call_Animation_Event", &AnimmationEventHandler::Call_Animation_Event)
        .Operation("Call_Animation_Event_Index",
                   &AnimmationEventHandler::Call_Animation_Event_Index);
}

}  // namespace bh
