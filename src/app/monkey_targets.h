#pragma once
// What a player could touch right now: the visible, interactable buttons and toggles whose centre
// no other widget covers, the scroll views, and the movement stick. Each list is in scene order,
// so a seeded choice among them repeats.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace bh {

class SceneObject;

struct MonkeyTarget {
    SceneObject* object = nullptr;
    glm::vec2 centre{0.0f};
    float reach = 0.0f;              // the stick's travel; half the smaller side of a scroll view
    std::string label;               // path and bound operations, for people
    std::vector<std::string> calls;  // the operations a tap runs, as Class.Operation
};

class MonkeyTargets {
  public:
    static std::vector<MonkeyTarget> Tappable();
    // The tappable widgets whose click leads back towards the main menu (back and home buttons).
    static std::vector<MonkeyTarget> WaysBack();
    static std::vector<MonkeyTarget> Scrollable();
    static std::vector<MonkeyTarget> Sticks();
};

}  // namespace bh
