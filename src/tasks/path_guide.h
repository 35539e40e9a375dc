#pragma once
// The floor trail: a line of dots from the baby toward the current objective along the way the
// baby can walk (through the doorways the house's RoomGraph chooses), drifting slowly toward the
// objective so the direction reads at a glance. It shows while the level is being played (the
// walking controls are on and time remains) and there is an objective. The dots are this
// object's children; hidden ones are scaled to nothing, so a steady frame changes no structure.
//
// The same way is open to any player of the game through NextWaypointToward: from a floor point,
// the next point to walk to for the current objective.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class GameController;
class RoomGraph;

class PathGuide : public Behaviour {
  public:
    float spacing = 0.7f;    // between dots, metres along the way
    float firstDot = 0.7f;   // the trail starts this far ahead of the baby
    float lastGap = 0.4f;    // and stops this short of the objective
    float flowSpeed = 0.6f;  // metres per second the dots drift toward the objective
    float lift = 0.03f;      // height of the dots above the floor

    // What the guidance does now, for people and scripts: the doorway it heads for ("" when the
    // objective is in the baby's room or there is none), the next point of the way, the number of
    // dots laid.
    std::string nextDoorway;
    glm::vec3 nextWaypoint{0.0f};
    int dotsShown = 0;

    void OnFirstFrame() override;
    void OnLateFrame() override;

    // The objective the guidance leads to: the arrow's target (the marker of the pending step,
    // the coin showing in the collection levels); nullptr when there is none.
    static SceneObject* CurrentObjective();
    // The next point to walk to from `from` toward the current objective: before or beyond the
    // next doorway on the way, or the objective itself in its own room. False when there is no
    // objective. Allocates nothing once warm.
    bool NextWaypointToward(const glm::vec3& from, glm::vec3* waypoint);
    // The same from the floor point (x, z), for scripts; empty when there is no objective.
    std::optional<glm::vec3> NextWaypointFrom(float x, float z);
    // The live guide of the loaded scene, nullptr when there is none.
    static PathGuide* Live();

    static void Bind(ClassBinder<PathGuide>& b);

  private:
    bool InPlay() const;
    glm::vec3 BabyPosition() const;
    void Follow(const glm::vec3& from, SceneObject* objective);
    void LayTrail(const glm::vec3& from);
    void PlaceDot(std::size_t index, const glm::vec3& at, float size);
    void HideDotsFrom(std::size_t first);

    GameController* Main() const;

    std::vector<Ref<SceneObject>> dots_;
    std::vector<glm::vec3> dotScale_;  // each dot's own size, from the scene data
    std::vector<glm::vec3> route_;
    std::vector<glm::vec3> askedRoute_;
    float flow_ = 0.0f;
};

}  // namespace bh
