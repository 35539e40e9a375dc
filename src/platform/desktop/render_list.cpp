#include "platform/desktop/render_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/scene/assets.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace bh {
namespace {

// Box, sphere, cylinder, capsule, plane, cone, quad (see mesh_builder.h for their sizes).
constexpr float kMeshRadius[RenderList::kShapes] = {0.8661f, 0.5f,    1.1181f, 1.0f,
                                                    7.0711f, 0.7072f, 0.7072f};

int ShapeIndex(MeshShape shape) {
    return std::clamp(int(shape), 0, RenderList::kShapes - 1);
}

}  // namespace

float RenderList::MeshRadius(MeshShape shape) {
    return kMeshRadius[ShapeIndex(shape)];
}

const Material& RenderList::DefaultMaterial() {
    static const Material m{"(none)", glm::vec4(0.92f, 0.9f, 0.88f, 1.0f), "", false};
    return m;
}

void RenderList::Clear() {
    entries_.clear();
    built_ = false;
    recomputed_ = 0;
}

void RenderList::Refresh() {
    if (!built_ || structure_ != StructureVersion() || live_ != LiveVersion()) Rebuild();
    recomputed_ = 0;
    // Nothing writes a transform while the list is read: each pose on the way to the root is
    // checked once for all the renderers below it.
    SceneObject::ReadOnlyPass pass;
    for (Entry& e : entries_) {
        const std::uint64_t stamp = e.renderer->Owner()->PoseStamp();
        const int shape = ShapeIndex(e.renderer->mesh);
        if (stamp != e.poseStamp || shape != e.shape) {
            e.shape = shape;
            UpdatePose(&e, stamp);
            ++recomputed_;
        }
        if (!e.materialKnown || e.materialVersion != e.renderer->Version()) UpdateMaterial(&e);
    }
}

// The live renderers in scene order; those still live keep what was worked out for them.
void RenderList::Rebuild() {
    std::unordered_map<const MeshRenderer*, Entry> kept;
    kept.reserve(entries_.size());
    for (const Entry& e : entries_)
        kept.emplace(e.renderer, e);
    entries_.clear();
    for (MeshRenderer* r : Engine::Get().LiveView<MeshRenderer>()) {
        if (!r->Owner()) continue;
        auto old = kept.find(r);
        if (old != kept.end()) {
            // A renderer made where a destroyed one lived may share its address and version:
            // its material is looked up again (its pose stamp cannot match an old one).
            entries_.push_back(old->second);
            entries_.back().materialKnown = false;
        } else {
            Entry e;
            e.renderer = r;
            e.shape = -1;  // worked out on the first Refresh
            entries_.push_back(e);
        }
    }
    structure_ = StructureVersion();
    live_ = LiveVersion();
    built_ = true;
}

void RenderList::UpdatePose(Entry* e, std::uint64_t stamp) {
    e->poseStamp = stamp;
    e->model = e->renderer->Owner()->WorldMatrix();
    const glm::mat3 linear(e->model);
    const float det = glm::determinant(linear);
    e->flat = std::abs(det) < 1e-12f;
    e->mirrored = det < 0.0f;
    e->center = glm::vec3(e->model[3]);
    const float stretch =
        std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    e->radius = kMeshRadius[e->shape] * stretch;
    e->normal = e->flat ? glm::mat3(1.0f) : glm::transpose(glm::inverse(linear));
}

void RenderList::UpdateMaterial(Entry* e) {
    e->material = &DefaultMaterial();
    for (const auto& m : e->renderer->Materials())  // one surface per mesh: the first paints it
        if (m) {
            e->material = m.get();
            break;
        }
    e->materialVersion = e->renderer->Version();
    e->materialKnown = true;
}

}  // namespace bh
