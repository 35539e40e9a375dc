#pragma once
// The driver's door to the UI: taps and drags go through the same pointer path as a player's.

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace bh {

class DriveUi {
  public:
    static void Down(glm::vec2 p, int id);
    static void Move(glm::vec2 p, int id);
    static void Up(glm::vec2 p, int id);
    // The mouse wheel with the pointer at p: positive notches roll away from the player.
    static void Wheel(glm::vec2 p, float notches);
    static bool IsWidget(const SceneObject* o);
    static glm::vec2 Centre(const SceneObject* o);
    // What a tap at `point` would reach instead of `widget`: nullptr when the widget is reached.
    // Sets *nothing to true when no widget at all is under the point.
    static const SceneObject* CoveredBy(const SceneObject* widget, glm::vec2 point, bool* nothing);
    static std::vector<SceneObject*> WidgetsBoundTo(const std::string& call);
    static std::optional<std::string> TextOf(const SceneObject* o);
};

}  // namespace bh
