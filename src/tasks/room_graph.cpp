/*
 * Turns the house's room and doorway objects into a graph and finds the shortest walk between two
 * floor points. Build reads the rooms first, then the doorways, each of which is linked to the
 * rooms found on its two sides. Route locates both ends, has ShortestChain pick the doorways into
 * chain_, and turns that chain into points to walk through. The search works in member buffers
 * sized by Build, so calls on one graph share state and each Route overwrites the chain of the one
 * before.
 */
#include "tasks/room_graph.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/log.h"
#include "engine/scene.h"

namespace bh {

namespace {

constexpr float kUnreached = std::numeric_limits<float>::infinity();
constexpr float kProbeBeyondFace = 0.05f;  // how far past a doorway's faces its rooms are sought

float FloorDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

glm::vec3 OnFloor(const glm::vec3& v) {
    return glm::vec3(v.x, 0.0f, v.z);
}

}  // namespace

void RoomGraph::OnFirstFrame() {
    Build();
}

void RoomGraph::Build() {
    rooms_.clear();
    doorways_.clear();
    // Rooms must come first: AddDoorway looks up the rooms beside each opening through RoomAt.
    ReadRooms();
    ReadDoorways();
    const std::size_t n = doorways_.size();
    cost_.assign(n, kUnreached);
    previous_.assign(n, -1);
    settled_.assign(n, 0);
    chain_.clear();
    chain_.reserve(n);
    // A route has at most two points per doorway plus the goal.
    scratchRoute_.reserve(2 * n + 1);
    built_ = true;
}

void RoomGraph::ReadRooms() {
    SceneObject* parent = Rooms.get();
    if (!parent) {
        Log::Warning("RoomGraph on " + Owner()->Path() + ": no rooms given, so no way is known");
        return;
    }
    for (int i = 0; i < parent->ChildCount(); ++i) {
        SceneObject* area = parent->Child(i);
        const glm::vec3 size = area->LossyScale();
        // A room this thin would make the inverse scale below divide by almost zero.
        if (std::abs(size.x) < 1e-4f || std::abs(size.z) < 1e-4f) {
            Log::Warning("RoomGraph: the room " + area->Path() + " has no floor; left out");
            continue;
        }
        // Height plays no part: only the floor's extent counts, so y keeps its unit scale.
        const glm::mat4 unscale = glm::scale(glm::mat4(1.0f), 1.0f / glm::vec3(size.x, 1, size.z));
        const glm::mat4 unturn = glm::mat4_cast(glm::inverse(area->Rotation()));
        const glm::mat4 unmove = glm::translate(glm::mat4(1.0f), -area->Position());
        // The rightmost matrix applies first: move to the room's centre, undo its turn, then its
        // scale. A point on the floor then has x and z within half a unit of zero.
        rooms_.push_back(Room{area->name, unscale * unturn * unmove});
    }
}

void RoomGraph::ReadDoorways() {
    SceneObject* parent = Doorways.get();
    if (!parent) return;
    doorways_.reserve(std::size_t(parent->ChildCount()));
    for (int i = 0; i < parent->ChildCount(); ++i)
        AddDoorway(parent->Child(i));
}

void RoomGraph::AddDoorway(SceneObject* opening) {
    // Mirrored objects have negative scales; only the sizes matter here.
    const glm::vec3 size = glm::abs(opening->LossyScale());
    // The opening's thin side crosses the wall; its long side runs along it.
    const bool thinAlongX = size.x < size.z;
    glm::vec3 across = OnFloor(thinAlongX ? opening->Right() : opening->Forward());
    // If the chosen axis points straight up or down, nothing is left of it on the floor and
    // normalizing would divide by zero.
    if (glm::length(across) < 1e-4f) {
        Log::Warning("RoomGraph: the doorway " + opening->Path() +
                     " does not stand upright; left out");
        return;
    }
    across = glm::normalize(across);
    Doorway d;
    d.name = opening->name;
    d.centre = opening->Position();
    d.across = across;
    d.depth = thinAlongX ? size.x : size.z;
    d.width = thinAlongX ? size.z : size.x;
    // For a wall 0.2 thick the probes land 0.15 from the centre, just outside each face.
    const float probe = d.depth * 0.5f + kProbeBeyondFace;
    const int behind = RoomAt(d.centre - across * probe);
    const int ahead = RoomAt(d.centre + across * probe);
    if (behind < 0 || ahead < 0 || behind == ahead) {
        Log::Warning("RoomGraph: the doorway " + opening->Path() +
                     " does not lead from one room to another; left out");
        return;
    }
    d.rooms[0] = behind;
    d.rooms[1] = ahead;
    doorways_.push_back(d);
}

int RoomGraph::RoomIndex(const std::string& name) const {
    for (std::size_t i = 0; i < rooms_.size(); ++i)
        if (rooms_[i].name == name) return int(i);
    return -1;
}

int RoomGraph::RoomAt(const glm::vec3& point) const {
    for (std::size_t i = 0; i < rooms_.size(); ++i) {
        const glm::vec4 local = rooms_[i].toLocal * glm::vec4(point, 1.0f);
        // Edges count as inside, and where rooms overlap the earlier child of Rooms wins.
        if (std::abs(local.x) <= 0.5f && std::abs(local.z) <= 0.5f) return int(i);
    }
    return -1;
}

// Dijkstra's search with doorways as the nodes: two are neighbours when they share a room, and the
// step between them costs the floor distance between their centres. Both room indices must be
// valid, and Route calls this only for two different rooms.
bool RoomGraph::ShortestChain(const glm::vec3& from, int fromRoom, const glm::vec3& to,
                              int toRoom) {
    const std::size_t n = doorways_.size();
    for (std::size_t d = 0; d < n; ++d) {
        // Doorways of the starting room are the starting points, each costing the walk to its
        // centre; the rest begin unreached.
        cost_[d] =
            Joins(doorways_[d], fromRoom) ? FloorDistance(from, doorways_[d].centre) : kUnreached;
        previous_[d] = -1;
        settled_[d] = 0;
    }
    // Few doorways: the plain search without a queue is the quickest.
    for (;;) {
        int next = -1;
        for (std::size_t d = 0; d < n; ++d)
            if (!settled_[d] && cost_[d] < kUnreached && (next < 0 || cost_[d] < cost_[next]))
                next = int(d);
        // Whatever is still unsettled cannot be reached from the starting room.
        if (next < 0) break;
        settled_[std::size_t(next)] = 1;
        const Doorway& here = doorways_[std::size_t(next)];
        for (std::size_t d = 0; d < n; ++d) {
            if (settled_[d]) continue;
            const Doorway& there = doorways_[d];
            if (!Joins(there, here.rooms[0]) && !Joins(there, here.rooms[1])) continue;
            const float cost = cost_[std::size_t(next)] + FloorDistance(here.centre, there.centre);
            if (cost < cost_[d]) {
                cost_[d] = cost;
                previous_[d] = next;
            }
        }
    }
    int last = -1;
    float best = kUnreached;
    for (std::size_t d = 0; d < n; ++d) {
        if (!Joins(doorways_[d], toRoom) || cost_[d] == kUnreached) continue;
        // The last leg counts too: a doorway reached at cost 3 with 4 left to walk (7) loses to
        // one at cost 5 with 1 left (6).
        const float total = cost_[d] + FloorDistance(doorways_[d].centre, to);
        if (total < best) {
            best = total;
            last = int(d);
        }
    }
    chain_.clear();
    // Follows the predecessors back from the last doorway, hence the reversal after it. With no
    // way found, last is -1 and the chain stays empty.
    for (int d = last; d >= 0; d = previous_[std::size_t(d)])
        chain_.push_back(d);
    std::reverse(chain_.begin(), chain_.end());
    return last >= 0;
}

bool RoomGraph::Route(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& points) {
    // Lets a caller ask before this object's first frame has run.
    if (!built_) Build();
    points.clear();
    // Emptied before the early returns, because FirstDoorway reads chain_ afterwards and would
    // otherwise report a doorway from an earlier query.
    chain_.clear();
    const int fromRoom = RoomAt(from), toRoom = RoomAt(to);
    if (fromRoom < 0 || toRoom < 0) {
        points.push_back(to);
        return false;
    }
    if (fromRoom != toRoom && !ShortestChain(from, fromRoom, to, toRoom)) {
        points.push_back(to);
        return false;
    }
    int room = fromRoom;
    for (int index : chain_) {
        const Doorway& d = doorways_[std::size_t(index)];
        // With depth 0.2 and approach 0.6, the points lie 0.7 either side of the doorway's centre.
        const float reach = d.depth * 0.5f + approach;
        const bool forward = d.rooms[0] == room;  // crossing from rooms[0] to rooms[1]
        // The across vector runs from rooms[0] to rooms[1], so crossing the other way flips the
        // step and keeps "before" on the side the walker comes from.
        const glm::vec3 step = d.across * (forward ? reach : -reach);
        const glm::vec3 before = d.centre - step;
        // Standing at the doorway already, the way goes straight through it.
        if (!(points.empty() && FloorDistance(from, before) < reach)) points.push_back(before);
        points.push_back(d.centre + step);
        // The next doorway's direction is judged from the room just entered.
        room = forward ? d.rooms[1] : d.rooms[0];
    }
    points.push_back(to);
    return true;
}

int RoomGraph::FirstDoorway(const glm::vec3& from, const glm::vec3& to) {
    // Runs the full route for its side effect on chain_; the points themselves are not used.
    Route(from, to, scratchRoute_);
    return chain_.empty() ? -1 : chain_.front();
}

RoomGraph* RoomGraph::Live() {
    return Engine::Get().FindFirstLive<RoomGraph>();
}

void RoomGraph::Bind(ClassBinder<RoomGraph>& b) {
    b.Field("Rooms", &RoomGraph::Rooms);
    b.Field("Doorways", &RoomGraph::Doorways);
    b.Field("approach", &RoomGraph::approach);
}

}  // namespace bh
