#pragma once
// The root of a UI tree. Everything under it is laid out in canvas units: the screen scaled so
// that a 1280x720 reference layout keeps its proportions on any screen (the scale leans equally
// on width and height, so a wider or taller screen gets a little more room on that side).

#include <glm/glm.hpp>

#include "../scene/component.h"
#include "../scene/registry.h"

namespace bh {

class SceneObject;

class Canvas : public Component {
  public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    int sortingOrder = 0;  // higher draws and takes touches on top

    // Screen pixels per canvas unit for a screen of this size in pixels.
    static float ScaleFor(glm::vec2 screen);
    // The canvas size in canvas units for a screen of this size.
    static glm::vec2 SizeFor(glm::vec2 screen);
    // The same for the current screen (UiSystem::ScreenSize).
    static float ScaleFactor();
    static glm::vec2 Size();

    // The nearest canvas at or above the object, nullptr when it is under none.
    static Canvas* Of(const SceneObject* object);
    // Under at least one canvas, and every canvas above it is live: it can be drawn and touched.
    static bool IsShown(const SceneObject* object);
    // The sorting order that applies to the object (its nearest canvas's, 0 under none).
    static int SortingOrderOf(const SceneObject* object);

    static void Bind(ClassBinder<Canvas>& b);
};

}  // namespace bh
