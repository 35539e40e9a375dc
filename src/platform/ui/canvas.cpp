/*
 * Computes the canvas scale from the screen size, and answers for an object by walking up its
 * parents. The nearest canvas decides sorting, but visibility depends on all canvases above.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/scene/scene_object.h"
#include "platform/ui/ui_system.h"

namespace bh {

float Canvas::ScaleFor(glm::vec2 screen) {
    // Keeps log2 away from zero and negative sizes, and gives SizeFor a divisor that is not zero.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    // Halfway between matching the width and matching the height, in log space, so that doubling
    // one side and halving the other keeps the scale.
    float byWidth = std::log2(screen.x / kReferenceWidth);
    float byHeight = std::log2(screen.y / kReferenceHeight);
    // For 1280x1440 the logs are 0 and 1, so the scale is 2^0.5, about 1.41.
    return std::exp2(0.5f * (byWidth + byHeight));
}

glm::vec2 Canvas::SizeFor(glm::vec2 screen) {
    return screen / ScaleFor(screen);
}

float Canvas::ScaleFactor() {
    return ScaleFor(UiSystem::Get().ScreenSize());
}

glm::vec2 Canvas::Size() {
    return SizeFor(UiSystem::Get().ScreenSize());
}

Canvas* Canvas::Of(const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->Parent())
        if (Canvas* c = o->Get<Canvas>()) return c;
    return nullptr;
}

bool Canvas::IsShown(const SceneObject* object) {
    bool underCanvas = false;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        for (Canvas* c : o->GetAll<Canvas>()) {
            // One canvas that is not live hides the object, so the walk goes on to the root.
            if (!c->IsActiveAndEnabled()) return false;
            underCanvas = true;
        }
    }
    return underCanvas;
}

int Canvas::SortingOrderOf(const SceneObject* object) {
    Canvas* c = Of(object);
    return c ? c->sortingOrder : 0;
}

void Canvas::Bind(ClassBinder<Canvas>& b) {
    b.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace bh
