/*
 * Moves a content rect under a viewport by drag, wheel and coasting, and keeps it within bounds
 * according to movementType. A drag runs BeginDrag, Drag and EndDrag, while Tick runs alongside:
 * it estimates velocity during the drag and spends it in Coast afterwards. Bounds are measured in
 * canvas units but anchoredPosition lives in the frame of the content's parent, so values pass
 * through ToLocal and ToCanvas between the two. lastContent_ links the steps, as the position from
 * which Tick measures the next movement.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr float kStopSpeed = 1.0f;     // slower than this (units per second) is at rest
constexpr float kBoundsSlack = 0.01f;  // this close to the bounds counts as in them
constexpr float kVelocityFollow =
    10.0f;  // how fast the drag's velocity estimate follows the pointer

// A critically damped spring toward target; speed carries over between frames.
float SpringToward(float current, float target, float& speed, float smoothTime, float dt) {
    // smoothTime must be above zero. With 0.1 s and a frame of 0.02 s, omega is 20, x is 0.4 and
    // decay about 0.67; from rest, 100 units away, the result is about 93.8 units away.
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 however long the frame is, so a slow frame
    // cannot make the spring blow up.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float pull = (speed + omega * change) * dt;
    speed = (speed - omega * pull) * decay;
    float out = target + (change + pull) * decay;
    if ((target > current) == (out > target)) {  // never past the target
        out = target;
        speed = 0.0f;
    }
    return out;
}

// Dragging past the bounds moves the content less and less the further it goes.
float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result approaches viewSize without reaching it: in a view of 100, an overshoot of 100
    // becomes about 35.5.
    float stretched = (1.0f - 1.0f / (std::abs(overshoot) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overshoot < 0.0f ? -stretched : stretched;
}

std::string Where(const ScrollView& s) {
    return s.Owner() ? s.Owner()->Path() : std::string("?");
}

}  // namespace

SceneObject* ScrollView::ViewportObject() const {
    return viewport ? viewport->Owner() : Owner();
}

UiRect ScrollView::ViewRect() const {
    return RectTransform::RectOf(ViewportObject());
}

bool ScrollView::ViewContains(glm::vec2 canvasPoint) const {
    return RectTransform::ContainsPoint(ViewportObject(), canvasPoint);
}

// Needs content to be set, as ToCanvas does; callers check it first. The parent's frame is used
// because anchoredPosition is measured there.
glm::vec2 ScrollView::ToLocal(glm::vec2 canvasDelta) const {
    return RectTransform::CanvasDeltaToFrame(content->Owner()->Parent(), canvasDelta);
}

glm::vec2 ScrollView::ToCanvas(glm::vec2 localDelta) const {
    return glm::mat2(RectTransform::FrameOf(content->Owner()->Parent()).toCanvas) * localDelta;
}

glm::vec2 ScrollView::OffsetToBounds(glm::vec2 shift) const {
    UiRect view = ViewRect();
    UiRect c = content->Rect();
    glm::vec2 lo = c.min + shift, hi = c.Max() + shift;
    glm::vec2 room = view.size - c.size;
    glm::vec2 offset(0.0f);
    for (int a = 0; a < 2; ++a) {
        if (!AxisOn(a)) continue;
        // Pads the content to the size of the view, leaving a single resting place. A view of 300
        // and content of 100 with pivot 0.5 get 100 on each side, which centres the content.
        if (room[a] > 0.0f) {  // smaller than the view: its pivot decides where it rests
            lo[a] -= room[a] * content->pivot[a];
            hi[a] += room[a] * (1.0f - content->pivot[a]);
        }
        // A gap at the low edge asks for a negative move, a gap at the high edge for a positive
        // one.
        if (lo[a] > view.min[a])
            offset[a] = view.min[a] - lo[a];
        else if (hi[a] < view.Max()[a])
            offset[a] = view.Max()[a] - hi[a];
    }
    return offset;
}

glm::vec2 ScrollView::NormalizedPosition() const {
    if (!content) return glm::vec2(0.0f);
    UiRect view = ViewRect();
    UiRect c = content->Rect();
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        float range = c.size[a] - view.size[a];
        // With no travel to divide by, the answer is just one end or the other.
        if (range <= kBoundsSlack)
            out[a] = view.min[a] > c.min[a] ? 1.0f : 0.0f;
        else
            out[a] = (view.min[a] - c.min[a]) / range;
    }
    return out;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    if (!content) {
        Log::Warning("ScrollView on " + Where(*this) + " has no content to position");
        return;
    }
    UiRect view = ViewRect();
    UiRect c = content->Rect();
    glm::vec2 shift(0.0f);
    for (int a = 0; a < 2; ++a) {
        float range = c.size[a] - view.size[a];
        // With a range of 200 and the view starting at 0, position 0.25 puts the content's low
        // edge at -50. Values outside 0..1 are not clamped, and an axis without travel stays as it
        // is.
        if (range > kBoundsSlack) shift[a] = (view.min[a] - position[a] * range) - c.min[a];
    }
    content->anchoredPosition += ToLocal(shift);
    // Brought along so that Tick does not take this jump for drag speed.
    lastContent_ = content->anchoredPosition;
}

void ScrollView::BeginDrag(const PointerEvent& e) {
    if (dragging_) return;  // another pointer already drives it
    if (!content) {
        Log::Warning("ScrollView on " + Where(*this) + " has no content to drag");
        return;
    }
    dragging_ = true;
    dragPointer_ = e.pointerId;
    pointerStart_ = e.pressPosition;  // the content follows the finger from where it touched down
    contentStart_ = content->anchoredPosition;
    lastContent_ = contentStart_;
    velocity = glm::vec2(0.0f);
}

void ScrollView::Drag(const PointerEvent& e) {
    // The pointer id is checked because other pointers may send events too, and content can be
    // gone in the middle of a drag.
    if (!dragging_ || e.pointerId != dragPointer_ || !content) return;
    glm::vec2 now = content->anchoredPosition;
    // Measured from the start of the drag rather than from the last event, so the rubber band's
    // resistance does not build up from one event to the next.
    glm::vec2 target = contentStart_ + ToLocal(e.position - pointerStart_);
    if (!horizontal) target.x = now.x;
    if (!vertical) target.y = now.y;
    glm::vec2 offset = OffsetToBounds(ToCanvas(target - now));
    if (movementType == ScrollMovement::Clamped) {
        target += ToLocal(offset);
    } else if (movementType == ScrollMovement::Elastic) {
        glm::vec2 view = ViewRect().size;
        glm::vec2 give(0.0f);
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) give[a] = offset[a] - RubberBand(offset[a], view[a]);
        target += ToLocal(give);
    }
    // lastContent_ is left alone here, since Tick needs the difference to estimate the speed.
    content->anchoredPosition = target;
}

void ScrollView::EndDrag(const PointerEvent& e) {
    // Another pointer lifting does not end the drag.
    if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollView::Scroll(glm::vec2 wheelNotches) {
    // While a pointer holds the content it stays where the pointer puts it.
    if (!content || dragging_) return;
    // Rolling the wheel away from you shows what is above (or, in a sideways list, to the left).
    glm::vec2 move(0.0f);
    if (vertical) move.y = -wheelNotches.y;
    // A list that moves only sideways also answers to the vertical wheel, when the notches have no
    // sideways part.
    if (horizontal)
        move.x =
            vertical ? wheelNotches.x : (wheelNotches.x != 0.0f ? -wheelNotches.x : wheelNotches.y);
    glm::vec2 local = ToLocal(move * scrollSensitivity);
    // Only clamped content is corrected here; elastic content may go past its bounds and is eased
    // back by Coast.
    if (movementType == ScrollMovement::Clamped) local += ToLocal(OffsetToBounds(ToCanvas(local)));
    content->anchoredPosition += local;
    lastContent_ = content->anchoredPosition;
}

void ScrollView::Coast(glm::vec2& position, float dt) {
    glm::vec2 offset = ToLocal(OffsetToBounds(glm::vec2(0.0f)));
    bool elastic = movementType == ScrollMovement::Elastic;
    for (int a = 0; a < 2; ++a) {
        if (!AxisOn(a)) {
            velocity[a] = 0.0f;
            continue;
        }
        if (elastic && std::abs(offset[a]) > kBoundsSlack) {
            float speed = velocity[a];
            position[a] = SpringToward(position[a], position[a] + offset[a], speed,
                                       std::max(elasticity, 1e-4f), dt);
            // The spring's speed is stored, so the next frame continues the same motion.
            velocity[a] = std::abs(speed) < kStopSpeed ? 0.0f : speed;
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, 100
            // units per second become 13.5 after one second, whatever the number of frames.
            velocity[a] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity[a]) < kStopSpeed) velocity[a] = 0.0f;
            position[a] += velocity[a] * dt;
            if (elastic && velocity[a] == 0.0f)
                position[a] += offset[a];  // settle exactly on the bound
        } else {
            velocity[a] = 0.0f;
            if (elastic) position[a] += offset[a];
        }
    }
    if (movementType == ScrollMovement::Clamped) {
        // position is not applied yet, so the proposed move is passed as the shift to test.
        glm::vec2 back = ToLocal(OffsetToBounds(ToCanvas(position - content->anchoredPosition)));
        position += back;
        // Stops the speed on an axis that met its bound, or it would keep pushing against the
        // edge.
        for (int a = 0; a < 2; ++a)
            if (back[a] != 0.0f) velocity[a] = 0.0f;
    }
}

void ScrollView::Tick(float dt) {
    if (!content || dt <= 0.0f) return;
    glm::vec2 position = content->anchoredPosition;
    if (!dragging_) {
        Coast(position, dt);
        content->anchoredPosition = position;
    } else if (inertia) {
        glm::vec2 fresh = (position - lastContent_) / dt;
        // At 0.02 s a frame the new speed weighs 0.2; from 0.1 s on it replaces the old one. A
        // finger held still before lifting lets the estimate fade, so the content is not flung.
        velocity = glm::mix(velocity, fresh, std::min(dt * kVelocityFollow, 1.0f));
    }
    lastContent_ = content->anchoredPosition;
}

void ScrollView::Bind(ClassBinder<ScrollView>& b) {
    b.Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("movementType", &ScrollView::movementType)
        .Field("elasticity", &ScrollView::elasticity)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate)
        .Field("scrollSensitivity", &ScrollView::scrollSensitivity)
        .Field("velocity", &ScrollView::velocity)
        .Property<glm::vec2>(
            "normalizedPosition", [](const ScrollView& s) { return s.NormalizedPosition(); },
            [](ScrollView& s, const glm::vec2& v) { s.SetNormalizedPosition(v); })
        .Field("clipping", &ScrollView::clipping)
        .Operation("StopMovement", &ScrollView::StopMovement);
}

}  // namespace bh
