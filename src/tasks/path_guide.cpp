/*
 * Lays a drifting line of dots along the floor from the baby to the current objective, and tells
 * other callers which point to walk to next. The first frame takes the child objects as dots and
 * remembers their sizes. After that, each late frame checks that play is on, finds the objective,
 * gets a route from the live RoomGraph and spreads the dots along it. Without a graph the route is
 * the objective alone, so the trail runs straight.
 */
#include "tasks/path_guide.h"

#include <algorithm>
#include <cmath>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine/scene.h"
#include "engine/timing.h"
#include "engine/ui.h"
#include "tasks/look_at.h"
#include "tasks/room_graph.h"

namespace bh {

namespace {

float FloorDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void PathGuide::OnFirstFrame() {
    const int count = Owner()->ChildCount();
    dots_.reserve(std::size_t(count));
    dotScale_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        SceneObject* dot = Owner()->Child(i);
        dots_.push_back(dot);
        // Sizes must be read before the HideDotsFrom call below scales the dots to zero; PlaceDot
        // has no other record of them.
        dotScale_.push_back(dot->LocalScale());
    }
    // A way passes two points per doorway; a house with a few dozen of them never grows these.
    route_.reserve(64);
    askedRoute_.reserve(64);
    HideDotsFrom(0);
}

void PathGuide::OnLateFrame() {
    SceneObject* objective = InPlay() ? CurrentObjective() : nullptr;
    if (!objective) {
        nextDoorway.clear();
        dotsShown = 0;
        HideDotsFrom(0);
        return;
    }
    // Shifting the dots by one whole spacing gives the same positions, so the drift wraps there:
    // at spacing 0.7, a drift of 0.69 plus 0.02 becomes 0.01. The check keeps fmod from dividing
    // by zero.
    if (spacing > 0.0f) flow_ = std::fmod(flow_ + flowSpeed * Time::DeltaTime(), spacing);
    Follow(BabyPosition(), objective);
}

SceneObject* PathGuide::CurrentObjective() {
    return LookAt::FindTarget();
}

bool PathGuide::NextWaypointToward(const glm::vec3& from, glm::vec3* waypoint) {
    SceneObject* objective = CurrentObjective();
    if (!objective) return false;
    const glm::vec3 goal = objective->Position();
    if (RoomGraph* graph = RoomGraph::Live()) {
        // Uses its own buffer, so a caller asking mid-frame leaves the trail's route_ alone. Route
        // ends its list with the goal even when it fails, so front() is valid.
        graph->Route(from, goal, askedRoute_);
        *waypoint = askedRoute_.front();
    } else {
        *waypoint = goal;
    }
    return true;
}

std::optional<glm::vec3> PathGuide::NextWaypointFrom(float x, float z) {
    glm::vec3 waypoint(0.0f);
    if (!NextWaypointToward(glm::vec3(x, 0.0f, z), &waypoint)) return std::nullopt;
    return waypoint;
}

PathGuide* PathGuide::Live() {
    return Engine::Get().FindFirstLive<PathGuide>();
}

GameController* PathGuide::Main() const {
    return GameController::Instance();
}

bool PathGuide::InPlay() const {
    GameController* main = Main();
    if (!main || StaticVariables::LevelComplete) return false;
    SceneObject* baby = main->Baby.get();
    if (!baby || !baby->ActiveInScene()) return false;
    // The level loop switches the walking controls off for panels, dialogs and cut-scenes.
    Image* stick = main->JoyStick.get();
    // An enabled stick stands for the player being in control.
    if (!stick || !stick->Enabled()) return false;
    // Level ids count from 1 while TargetTime is indexed from 0, so level 1 reads entry 0.
    const int level = StaticVariables::levelId - 1;
    return level >= 0 && level < int(main->TargetTime.size()) &&
           main->TargetTime[std::size_t(level)] > 0.0f;
}

// Call only after InPlay has returned true: it checks the controller and the baby, and nothing is
// checked here.
glm::vec3 PathGuide::BabyPosition() const {
    return Main()->Baby->Position();
}

void PathGuide::Follow(const glm::vec3& from, SceneObject* objective) {
    const glm::vec3 goal = objective->Position();
    nextDoorway.clear();
    if (RoomGraph* graph = RoomGraph::Live()) {
        const int doorway = graph->FirstDoorway(from, goal);
        if (doorway >= 0) nextDoorway = graph->AllDoorways()[std::size_t(doorway)].name;
        graph->Route(from, goal, route_);
    } else {
        route_.clear();
        route_.push_back(goal);
    }
    nextWaypoint = route_.front();
    LayTrail(from);
}

void PathGuide::LayTrail(const glm::vec3& from) {
    float total = 0.0f;
    glm::vec3 a = from;
    for (const glm::vec3& b : route_) {
        total += FloorDistance(a, b);
        a = b;
    }
    const float end = total - lastGap;
    // The lower limit makes each pass of the dot loop advance even when spacing is zero or
    // negative.
    const float step = std::max(spacing, 0.05f);
    // Dots sit at fixed distances along the way, shifted by the drift; the first grows in and the
    // last shrinks away, so the drift reads as a smooth flow rather than a jump.
    float at = firstDot + flow_;
    float walked = 0.0f;
    std::size_t dot = 0;
    a = from;
    for (const glm::vec3& b : route_) {
        const float length = FloorDistance(a, b);
        // The distance carries over from leg to leg: with two legs of 1 m, a dot at 1.4 m lies 0.4
        // of the way along the second. A route too short for firstDot and lastGap gets no dots.
        while (dot < dots_.size() && at <= end && at <= walked + length) {
            const float t = length > 1e-5f ? (at - walked) / length : 0.0f;
            // With the default fields, no drift and a 2 m route, end is 1.6: the dot at 0.7 gets
            // size 0.35 and the one at 1.4 gets about 0.29.
            const float size =
                std::clamp(std::min((at - firstDot) / step + 0.35f, (end - at) / step), 0.0f, 1.0f);
            PlaceDot(dot++, a + (b - a) * t, size);
            at += step;
        }
        walked += length;
        a = b;
    }
    dotsShown = int(dot);
    HideDotsFrom(dot);
}

void PathGuide::PlaceDot(std::size_t index, const glm::vec3& at, float size) {
    SceneObject* dot = dots_[index].get();
    if (!dot) return;
    dot->SetPosition(glm::vec3(at.x, lift, at.z));
    // Scales from the remembered size, not the current one, which may be zero from an earlier
    // hide.
    dot->SetLocalScale(dotScale_[index] * size);
}

void PathGuide::HideDotsFrom(std::size_t first) {
    for (std::size_t i = first; i < dots_.size(); ++i)
        if (SceneObject* dot = dots_[i].get()) dot->SetLocalScale(glm::vec3(0.0f));
}

void PathGuide::Bind(ClassBinder<PathGuide>& b) {
    b.Field("spacing", &PathGuide::spacing);
    b.Field("firstDot", &PathGuide::firstDot);
    b.Field("lastGap", &PathGuide::lastGap);
    b.Field("flowSpeed", &PathGuide::flowSpeed);
    b.Field("lift", &PathGuide::lift);
    b.Field("nextDoorway", &PathGuide::nextDoorway);
    b.Field("nextWaypoint", &PathGuide::nextWaypoint);
    b.Field("dotsShown", &PathGuide::dotsShown);
    b.Operation("NextWaypointFrom", &PathGuide::NextWaypointFrom);
}

}  // namespace bh
