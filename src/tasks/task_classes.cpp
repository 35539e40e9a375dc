/*
 * Enters the task behaviours in the engine's Registry, each under a text name equal to its class
 * name. The work is done on the first call, and later calls return at once.
 */
#include "tasks/task_classes.h"

#include "engine/reflection.h"
#include "tasks/activator.h"
#include "tasks/animmation_event_handler.h"
#include "tasks/baby_bed_room_object_dis_appear.h"
#include "tasks/baby_trigger.h"
#include "tasks/clothe_change_animation_kids.h"
#include "tasks/held_bottle.h"
#include "tasks/look_at.h"
#include "tasks/object_disappear.h"
#include "tasks/opacity_change.h"
#include "tasks/path_guide.h"
#include "tasks/room_graph.h"
#include "tasks/target_picture.h"
#include "tasks/toilet_animation_control.h"

namespace bh {

void RegisterTaskClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so even a call made while they run would return early.
    done = true;
    // The text must keep the class's spelling, odd ones included, for the names to stay equal. A
    // new behaviour needs its header above and a line here.
    Registry::Register<BabyTrigger>("BabyTrigger");
    Registry::Register<Activator>("Activator");
    Registry::Register<TargetPicture>("TargetPicture");
    Registry::Register<HeldBottle>("HeldBottle");
    Registry::Register<LookAt>("LookAt");
    Registry::Register<ObjectDisappear>("ObjectDisappear");
    Registry::Register<ToiletAnimationControl>("ToiletAnimationControl");
    Registry::Register<ClotheChangeAnimationKids>("ClotheChangeAnimationKids");
    Registry::Register<BabyBedRoomObjectDisAppear>("BabyBedRoomObjectDisAppear");
    Registry::Register<OpacityChange>("OpacityChange");
    Registry::Register<AnimmationEventHandler>("AnimmationEventHandler");
    Registry::Register<RoomGraph>("RoomGraph");
    Registry::Register<PathGuide>("PathGuide");
}

}  // namespace bh
