#pragma once
// A scroll view: dragging inside its viewport moves its content with the pointer; on release the
// content coasts (inertia) and, past its bounds, eases back (elastic) or stops at them (clamped).
// It runs on unscaled time, so lists scroll while the game is paused. The mouse wheel moves the
// content scrollSensitivity units a notch, except while a pointer holds it.
//
// Bounds: the content may travel until its edges meet the viewport's; content smaller than the
// viewport stays where its pivot puts it. velocity is in the content's anchoredPosition units per
// second. Only one pointer drives a drag at a time.

#include <glm/glm.hpp>

#include "../scene/component.h"
#include "../scene/object.h"
#include "../scene/registry.h"
#include "pointer_event.h"
#include "rect_transform.h"

namespace bh {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };

class ScrollView : public Component {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // not set: the scroll view's own rect
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds the return into bounds takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of the speed left after one second of coasting
    float scrollSensitivity = 40.0f;  // canvas units per mouse wheel notch
    glm::vec2 velocity{0.0f};
    bool clipping = true;  // content is drawn, and touched, only inside the viewport

    // 0..1 of the content's travel on each axis (0: its left / bottom edge at the viewport's).
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    void StopMovement() { velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return dragging_; }

    SceneObject* ViewportObject() const;
    UiRect ViewRect() const;  // canvas units
    bool ViewContains(glm::vec2 canvasPoint) const;

    // Driven by the UI system
    void BeginDrag(const PointerEvent& e);
    void Drag(const PointerEvent& e);
    void EndDrag(const PointerEvent& e);
    void Scroll(glm::vec2 wheelNotches);
    void Tick(float unscaledDelta);

    static void Bind(ClassBinder<ScrollView>& b);

  protected:
    void OnUnlive() override { dragging_ = false; }

  private:
    bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }
    // How far (canvas units) the content, shifted by `shift`, must move back to be in bounds.
    glm::vec2 OffsetToBounds(glm::vec2 shift) const;
    glm::vec2 ToLocal(glm::vec2 canvasDelta) const;
    glm::vec2 ToCanvas(glm::vec2 localDelta) const;
    void Coast(glm::vec2& position, float dt);

    bool dragging_ = false;
    int dragPointer_ = 0;
    glm::vec2 pointerStart_{0.0f};
    glm::vec2 contentStart_{0.0f};
    glm::vec2 lastContent_{0.0f};
};

}  // namespace bh
