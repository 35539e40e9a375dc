#pragma once
// The house as the baby walks it: rooms (floor areas) joined by doorways (the openings in the
// walls between them). Both come from the house's own data: each child of `Rooms` is a room whose
// object's box (position, yaw and scale, one unit a side) covers its floor; each child of
// `Doorways` is an opening whose box spans the wall, its thin side across the wall. A doorway
// joins the rooms found just beyond either face of it, so the links follow from the layout.
// Guidance asks it for the shortest way between two floor points, from doorway to doorway.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class RoomGraph : public Behaviour {
  public:
    struct Room {
        std::string name;
        glm::mat4 toLocal{1.0f};  // world to the room's unit box
    };
    struct Doorway {
        std::string name;
        glm::vec3 centre{0.0f};
        glm::vec3 across{0.0f, 0.0f, 1.0f};  // unit, on the floor, from rooms[0] to rooms[1]
        float depth = 0.0f;                  // the wall's thickness at the opening
        float width = 0.0f;                  // the opening's breadth along the wall
        int rooms[2] = {-1, -1};
    };

    Ref<SceneObject> Rooms;     // its children are the rooms
    Ref<SceneObject> Doorways;  // its children are the openings between rooms
    float approach = 0.6f;      // the way passes this far before and beyond each doorway

    void OnFirstFrame() override;

    // Reads the rooms and doorways again (the house's data changed); called on the first frame.
    void Build();
    bool Built() const { return built_; }
    const std::vector<Room>& AllRooms() const { return rooms_; }
    const std::vector<Doorway>& AllDoorways() const { return doorways_; }
    int RoomIndex(const std::string& name) const;  // -1 when there is none of that name

    // The room whose floor holds the point (height ignored); -1 outside every room.
    int RoomAt(const glm::vec3& point) const;
    // The way from `from` to `to`: a point before and one beyond each doorway passed, then `to`
    // itself, written over `points` (which keeps its storage, so steady use allocates nothing
    // once it has grown). True when the way is known; false when either point lies outside every
    // room or no doorways join their rooms, and then `points` holds `to` alone.
    bool Route(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& points);
    // The first doorway on that way (an index into AllDoorways); -1 when none is passed.
    int FirstDoorway(const glm::vec3& from, const glm::vec3& to);

    // The live graph of the loaded scenes, nullptr when there is none.
    static RoomGraph* Live();

    static void Bind(ClassBinder<RoomGraph>& b);

  private:
    void ReadRooms();
    void ReadDoorways();
    void AddDoorway(SceneObject* opening);
    // Fills chain_ with the doorways of the shortest way between two rooms; false when none.
    bool ShortestChain(const glm::vec3& from, int fromRoom, const glm::vec3& to, int toRoom);
    bool Joins(const Doorway& d, int room) const {
        return d.rooms[0] == room || d.rooms[1] == room;
    }

    bool built_ = false;
    std::vector<Room> rooms_;
    std::vector<Doorway> doorways_;
    // Scratch of the search, sized with the doorways so that a search allocates nothing.
    std::vector<float> cost_;
    std::vector<int> previous_;
    std::vector<char> settled_;
    std::vector<int> chain_;
    std::vector<glm::vec3> scratchRoute_;
};

}  // namespace bh
