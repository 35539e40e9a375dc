#include "characters/occlusion_fader.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "characters/smooth_follow.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/timing.h"

namespace bh {
namespace {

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
    const auto touches = [](float value) { return value <= 0.0f; };
    return touches(GoldenSectionSearch(gap, kSearchSteps, touches).least);
}

bool OcclusionFader::Kept(const SceneObject* object, const SceneObject* targetRoot) const {
    for (const SceneObject* o = object; o; o = o->Parent()) {
        if (o == Owner() || o == targetRoot) return true;
        for (const Ref<SceneObject>& keep : KeepVisible)
            if (keep.get() == o) return true;
    }
    return false;
}

const Bounds& OcclusionFader::WorldBoundsOf(std::size_t index, const MeshRenderer& r) {
    Box& box = boxes_[index];
    const std::uint64_t stamp = r.Owner() ? r.Owner()->PoseStamp() : 0;
    if (stamp == 0 || box.stamp != stamp || box.mesh != int(r.mesh)) {
        box.bounds = r.WorldBounds();
        box.stamp = stamp;
        box.mesh = int(r.mesh);
    }
    return box.bounds;
}

void OcclusionFader::Watch(std::size_t index) {
    Look& look = looks_[index];
    if (look.listed || (!look.inTheWay && !look.faded)) return;
    look.listed = true;
    watched_.insert(std::lower_bound(watched_.begin(), watched_.end(), index), index);
}

bool OcclusionFader::InTheWay(std::size_t index, const MeshRenderer& r, const SightLines& sight) {
    if (!r.IsActiveAndEnabled() || !BoundsOverlap(WorldBoundsOf(index, r), sight.bounds, 0.0f))
        return false;
    const WorldShape box = r.WorldBox();
    return (InSight(box, sight.head, sight.eye, sightRadius, nearRadius) ||
            InSight(box, sight.body, sight.eye, sightRadius, nearRadius)) &&
           !Kept(r.Owner(), sight.targetRoot);
}

void OcclusionFader::OnLateFrame() {
    const SceneObject* target = follow_ ? follow_->target.get() : nullptr;
    const float step = std::max(fadeSpeed, 0.0f) * Time::UnscaledDeltaTime();
    const float faded = std::clamp(fadedOpacity, 0.0f, 1.0f);
    SightLines sight;
    sight.eye = Owner()->Position();
    const glm::vec3 aim = target ? target->Position() : sight.eye;
    sight.head = aim + glm::vec3(0.0f, headRise, 0.0f);
    sight.body = aim + glm::vec3(0.0f, bodyRise, 0.0f);
    sight.targetRoot = target ? target->Parent() : nullptr;
    // Most of the house is nowhere near the sight lines: a box test against the space they
    // sweep rejects it cheaply.
    const float widest = std::max(sightRadius, nearRadius);
    sight.bounds = Bounds{glm::min(glm::min(sight.head, sight.body), sight.eye) - widest,
                          glm::max(glm::max(sight.head, sight.body), sight.eye) + widest};
    // The house is large and nearly all of it is clear of the sight lines nearly all the time:
    // each frame looks again at one mesh in kStride (those few frames are far shorter than a
    // fade) and at every mesh that was in the way or is still faded, so a mesh the camera has
    // moved clear of comes back at once.
    // The scan reads world boxes and writes only fades: each pose is checked once.
    const SceneObject::ReadOnlyPass readOnly;
    const ComponentView<MeshRenderer> view = Engine::Get().View<MeshRenderer>();
    if (looks_.size() != view.size()) {
        looks_.assign(view.size(), Look{true, true, false});
        boxes_.assign(view.size(), Box{});
        watched_.clear();
        watched_.reserve(view.size());
        for (std::size_t i = 0; i < view.size(); ++i)
            Watch(i);
    }
    phase_ = (phase_ + 1) % kStride;
    for (std::size_t i = phase_; i < view.size(); i += kStride) {
        looks_[i].inTheWay = target && InTheWay(i, *view[i], sight);
        looks_[i].faded = view[i]->fade < 1.0f;  // also picks up a mesh the view moved
        Watch(i);
    }
    // The watched meshes in view order; those now clear and unfaded leave the list.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < watched_.size(); ++k) {
        const std::size_t i = watched_[k];
        Look& look = looks_[i];
        if (look.inTheWay || look.faded) {
            MeshRenderer* r = view[i];
            if (i % kStride != phase_) look.inTheWay = target && InTheWay(i, *r, sight);
            const float wanted = look.inTheWay ? faded : 1.0f;
            if (r->fade != wanted)
                r->fade = r->fade < wanted ? std::min(r->fade + step, wanted)
                                           : std::max(r->fade - step, wanted);
            look.faded = r->fade < 1.0f;
        }
        look.listed = look.inTheWay || look.faded;
        if (look.listed) watched_[kept++] = i;
    }
    watched_.resize(kept);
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
