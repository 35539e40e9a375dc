/*
 * Turns anchors, pivot, offset and size into a rectangle plus a matrix to canvas units, then
 * answers hit tests and moves from that pair. FrameOf climbs from an object to its topmost canvas
 * and applies PlaceIn back down the chain; the other queries start from the frame it returns. No
 * result is kept between calls, so a changed field shows at once, at a cost that grows with the
 * object's depth.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"

namespace bh {
namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    // glm matrices are indexed by column, so the third column holds the offset.
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// The object's turn about z, in radians, read from its local rotation.
float ZAngle(const SceneObject* o) {
    glm::vec3 x = o->LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

glm::mat3 TurnAndScale(const SceneObject* o) {
    float a = ZAngle(o);
    float c = std::cos(a), s = std::sin(a);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * o->LocalScale().x, s * o->LocalScale().x, 0.0f);
    m[1] = glm::vec3(-s * o->LocalScale().y, c * o->LocalScale().y, 0.0f);
    return m;
}

UiFrame CanvasFrame() {
    return UiFrame{UiRect{glm::vec2(0.0f), Canvas::Size()}, glm::mat3(1.0f)};
}

}  // namespace

glm::vec2 UiFrame::FromCanvas(glm::vec2 p) const {
    return glm::vec2(glm::inverse(toCanvas) * glm::vec3(p, 1.0f));
}

UiFrame RectTransform::PlaceIn(const UiFrame& parent) const {
    const UiRect& p = parent.rect;
    glm::vec2 lo = p.min + anchorMin * p.size;
    glm::vec2 hi = p.min + anchorMax * p.size;
    // Across a parent 200 wide starting at 0, anchors 0 and 1, sizeDelta -20, pivot 0.5 and no
    // offset give size 180, pivotAt 100 and a rect from 10 to 190.
    glm::vec2 size = (hi - lo) + sizeDelta;
    glm::vec2 pivotAt = lo + pivot * (hi - lo) + anchoredPosition;
    UiFrame out;
    out.rect = UiRect{pivotAt - pivot * size, size};
    const SceneObject* o = Owner();
    // Moves the pivot to the origin, turns and scales there, then moves it back, so the pivot
    // itself stays put. Without an owner there is no turn or scale to apply.
    glm::mat3 local =
        o ? Translate(pivotAt) * TurnAndScale(o) * Translate(-pivotAt) : glm::mat3(1.0f);
    // The local step stands on the right so it acts first; children inherit it through toCanvas.
    out.toCanvas = parent.toCanvas * local;
    return out;
}

UiFrame RectTransform::FrameOf(const SceneObject* object) {
    // The chain from the object up to its topmost canvas; layout runs back down it.
    std::vector<const SceneObject*> chain;
    std::size_t top = 0;
    bool hasCanvas = false;
    for (const SceneObject* o = object; o; o = o->Parent()) {
        chain.push_back(o);
        if (o->Get<Canvas>()) {
            // Overwritten at each canvas met on the way up, so the topmost one wins over nested
            // canvases.
            top = chain.size() - 1;
            hasCanvas = true;
        }
    }
    UiFrame frame = CanvasFrame();
    if (chain.empty()) return frame;
    std::size_t start = hasCanvas ? top : chain.size() - 1;
    // The index is unsigned: testing before the decrement lets the loop handle 0 and then stop.
    for (std::size_t i = start + 1; i-- > 0;) {
        const SceneObject* o = chain[i];
        if (hasCanvas && i == top) continue;  // the root canvas fills the canvas
        if (const RectTransform* rt = o->Get<RectTransform>()) frame = rt->PlaceIn(frame);
    }
    return frame;
}

UiRect RectTransform::RectOf(const SceneObject* object) {
    UiFrame f = FrameOf(object);
    glm::vec2 corners[4] = {
        f.rect.min, {f.rect.Max().x, f.rect.min.y}, f.rect.Max(), {f.rect.min.x, f.rect.Max().y}};
    // Inverted infinite bounds make the first corner set both ends.
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (glm::vec2 c : corners) {
        glm::vec2 w = f.ToCanvas(c);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return UiRect{lo, hi - lo};
}

bool RectTransform::ContainsPoint(const SceneObject* object, glm::vec2 canvasPoint) {
    UiFrame f = FrameOf(object);
    // A rect scaled to nothing on an axis cannot be hit (and has no inverse).
    if (std::abs(glm::determinant(f.toCanvas)) < 1e-12f) return false;
    return f.rect.Contains(f.FromCanvas(canvasPoint));
}

glm::vec2 RectTransform::CenterOf(const SceneObject* object) {
    UiFrame f = FrameOf(object);
    return f.ToCanvas(f.rect.Center());
}

glm::vec2 RectTransform::CanvasDeltaToFrame(const SceneObject* object, glm::vec2 canvasDelta) {
    // Keeping only the 2x2 part drops the offset, which must not affect a displacement.
    glm::mat2 linear(FrameOf(object).toCanvas);
    if (std::abs(glm::determinant(linear)) < 1e-12f) return glm::vec2(0.0f);
    return glm::inverse(linear) * canvasDelta;
}

glm::vec2 RectTransform::GetPosition() const {
    UiFrame f = FrameOf(Owner());
    return f.ToCanvas(f.rect.min + pivot * f.rect.size);
}

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
    glm::vec2 now = GetPosition();
    // The pivot moves in the parent's frame, so the displacement is measured there.
    const SceneObject* parent = Owner() ? Owner()->Parent() : nullptr;
    // Under a parent scaled by 2, a move of 10 canvas units adds 5 here. A null parent gives the
    // plain canvas frame.
    anchoredPosition += CanvasDeltaToFrame(parent, canvasPoint - now);
}

void RectTransform::Bind(ClassBinder<RectTransform>& b) {
    b.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace bh
