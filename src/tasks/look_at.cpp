/*
 * Turns its object each late frame towards the current goal, or towards the first doorway on the
 * way when RoomGraph finds one. With no goal left the object switches itself off, and nothing here
 * switches it on again.
 */
#include "tasks/look_at.h"

#include "core/game_controller.h"
#include "engine/scene.h"
#include "tasks/room_graph.h"

namespace bh {

void LookAt::OnLateFrame() {
    SceneObject* found = FindTarget();
    parkings = found;
    if (found)
        Owner()->LookAt(Aim(found->Position()));
    else
        Owner()->SetActive(false);
}

SceneObject* LookAt::FindTarget() {
    Engine& engine = Engine::Get();
    // The order is the priority: a Target wins over a Finish, and a ToyPick counts only when
    // neither is found.
    SceneObject* found = engine.FindWithTag("Target");
    if (!found) found = engine.FindWithTag("Finish");
    if (!found) found = engine.FindWithTag("ToyPick");
    return found;
}

glm::vec3 LookAt::Aim(const glm::vec3& target) const {
    RoomGraph* graph = RoomGraph::Live();
    if (!graph) return target;
    // The route starts at the baby when it is active in the scene, otherwise at this object.
    glm::vec3 from = Owner()->Position();
    if (GameController* main = GameController::Instance())
        if (SceneObject* baby = main->Baby.get(); baby && baby->ActiveInScene())
            from = baby->Position();
    const int doorway = graph->FirstDoorway(from, target);
    return doorway < 0 ? target : graph->AllDoorways()[std::size_t(doorway)].centre;
}

void LookAt::Bind(ClassBinder<LookAt>& b) {
    b.Field("parkings", &LookAt::parkings);
}

}  // namespace bh
