#include "characters/occlusion_fader.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "characters/smooth_follow.h"
#include "platform/engine.h"
#include "platform/game_time.h"
#include "platform/log.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_object.h"

namespace bh {
namespace {

constexpr float kGolden = 0.6180340f;
constexpr int kSearchSteps = 24;  // the bracket shrinks below a millionth of the line

// Distance from a point (in the box's frame) to the box.
float BoxDistance(const glm::vec3& local, const glm::vec3& half) {
    return glm::length(local - glm::clamp(local, -half, half));
}

}  // namespace

void OcclusionFader::OnFirstFrame() {
    follow_ = Owner()->Get<SmoothFollow>();
    if (!follow_)
        Log::Warning("OcclusionFader on " + Owner()->Path() +
                     ": no SmoothFollow on the same object; nothing to keep in sight");
}

bool OcclusionFader::InSight(const WorldShape& box, const glm::vec3& head, const glm::vec3& eye,
                             float headRadius, float eyeRadius) {
    // Cheap first: the sphere round the box against the widest the cone gets.
    const glm::vec3 nearest = ClosestPointOnSegment(head, eye, box.center);
    const float reach = glm::length(box.half) + std::max(headRadius, eyeRadius);
    if (glm::dot(nearest - box.center, nearest - box.center) > reach * reach) return false;
    // Distance to the box less the cone's radius is convex along the line (a convex distance less
    // a linear term), so a golden-section search finds where it is least.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 la = toLocal * (head - box.center), lb = toLocal * (eye - box.center);
    auto gap = [&](float t) {
        return BoxDistance(glm::mix(la, lb, t), box.half) - glm::mix(headRadius, eyeRadius, t);
    };
    if (gap(0.0f) <= 0.0f || gap(1.0f) <= 0.0f) return true;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = gap(x1), f2 = gap(x2);
    for (int i = 0; i < kSearchSteps; ++i) {
        if (f1 <= 0.0f || f2 <= 0.0f) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = gap(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = gap(x2);
        }
    }
    return std::min(f1, f2) <= 0.0f;
}

bool OcclusionFader::Kept(const SceneObject* object, const SceneObject* targetRoot) const {
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o == Owner() || o == targetRoot) return true;
        for (const Ref<SceneObject>& keep : KeepVisible)
            if (keep.get() == o) return true;
    }
    return false;
}

void OcclusionFader::OnLateFrame() {
    const SceneObject* target = follow_ ? follow_->target.get() : nullptr;
    const float step = std::max(fadeSpeed, 0.0f) * Time::UnscaledDeltaTime();
    const float faded = std::clamp(fadedOpacity, 0.0f, 1.0f);
    const glm::vec3 eye = Owner()->Position();
    const glm::vec3 aim = target ? target->Position() : eye;
    const glm::vec3 head = aim + glm::vec3(0.0f, headRise, 0.0f);
    const glm::vec3 body = aim + glm::vec3(0.0f, bodyRise, 0.0f);
    const SceneObject* targetRoot = target ? target->Parent() : nullptr;
    // Most of the house is nowhere near the sight lines: a box test against the space they
    // sweep keeps the frame cheap.
    const float widest = std::max(sightRadius, nearRadius);
    const Bounds sight{glm::min(glm::min(head, body), eye) - widest,
                       glm::max(glm::max(head, body), eye) + widest};
    for (MeshRenderer* r : Engine::Get().View<MeshRenderer>()) {
        bool blocks = false;
        if (target && r->IsActiveAndEnabled() && BoundsOverlap(r->WorldBounds(), sight, 0.0f)) {
            const WorldShape box = r->WorldBox();
            blocks = (InSight(box, head, eye, sightRadius, nearRadius) ||
                      InSight(box, body, eye, sightRadius, nearRadius)) &&
                     !Kept(r->Owner(), targetRoot);
        }
        const float wanted = blocks ? faded : 1.0f;
        if (r->fade == wanted) continue;
        r->fade =
            r->fade < wanted ? std::min(r->fade + step, wanted) : std::max(r->fade - step, wanted);
    }
}

void OcclusionFader::Bind(ClassBinder<OcclusionFader>& b) {
    b.Field("headRise", &OcclusionFader::headRise)
        .Field("bodyRise", &OcclusionFader::bodyRise)
        .Field("sightRadius", &OcclusionFader::sightRadius)
        .Field("nearRadius", &OcclusionFader::nearRadius)
        .Field("fadedOpacity", &OcclusionFader::fadedOpacity)
        .Field("fadeSpeed", &OcclusionFader::fadeSpeed)
        .Field("KeepVisible", &OcclusionFader::KeepVisible);
}

}  // namespace bh
