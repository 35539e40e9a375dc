#pragma once
// The layout of a UI object: a rectangle placed inside its parent's rectangle by anchors, a
// pivot, an offset and a size, then turned and scaled about the pivot by the object's own
// LocalRotation() (about z) and LocalScale(). Rectangles are in canvas units, origin bottom left.
//
// Anchors are fractions of the parent rect: anchorMin and anchorMax at the same point pin the
// rect there with the size sizeDelta; apart, they stretch it, sizeDelta then adding to the
// stretched span. The pivot (fractions of the rect itself) sits at anchoredPosition from the
// anchors' point of the same fractions.

#include <glm/glm.hpp>

#include "../scene/component.h"
#include "../scene/registry.h"

namespace bh {

class SceneObject;

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 Max() const { return min + size; }
    glm::vec2 Center() const { return min + 0.5f * size; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    bool operator==(const UiRect&) const = default;
};

// Where an object is laid out: its rect in its layout frame and that frame's map to canvas units.
// Children are laid out inside `rect`, in the same frame.
struct UiFrame {
    UiRect rect;
    glm::mat3 toCanvas{1.0f};

    glm::vec2 ToCanvas(glm::vec2 p) const { return glm::vec2(toCanvas * glm::vec3(p, 1.0f)); }
    glm::vec2 FromCanvas(glm::vec2 p) const;
};

class RectTransform : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // The rect's bounds in canvas units (turned or scaled rects: the box around them).
    UiRect Rect() const { return RectOf(Owner()); }
    // The rect's own size, before scale.
    glm::vec2 Size() const { return FrameOf(Owner()).rect.size; }
    // The pivot in canvas units; setting it moves anchoredPosition.
    glm::vec2 GetPosition() const;
    void SetPosition(glm::vec2 canvasPoint);
    bool Contains(glm::vec2 canvasPoint) const { return ContainsPoint(Owner(), canvasPoint); }

    // Places this rect inside the parent's frame.
    UiFrame PlaceIn(const UiFrame& parent) const;

    // Any object: under a canvas with or without a RectTransform (without one it takes its
    // parent's rect); a root canvas fills the canvas; outside every canvas the canvas is the
    // parent.
    static UiFrame FrameOf(const SceneObject* object);
    static UiRect RectOf(const SceneObject* object);
    static bool ContainsPoint(const SceneObject* object, glm::vec2 canvasPoint);
    static glm::vec2 CenterOf(const SceneObject* object);
    // Turns a canvas-space displacement into the object's layout frame (for moving a child).
    static glm::vec2 CanvasDeltaToFrame(const SceneObject* object, glm::vec2 canvasDelta);

    static void Bind(ClassBinder<RectTransform>& b);
};

}  // namespace bh
