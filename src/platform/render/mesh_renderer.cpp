/*
 * Works out how opaque a mesh is drawn, which box encloses it in the world and which materials
 * paint it. Both world boxes start from LocalHalfExtents and the object's world matrix: one keeps
 * the mesh's own axes, the other follows the world's. Changes to the material list go through
 * SetMaterials or SetMaterial, which raise the version that tells a reader to look again.
 */
#include "platform/render/mesh_renderer.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {

void MeshRenderer::Bind(ClassBinder<MeshRenderer>& b) {
    using List = std::vector<std::shared_ptr<Material>>;
    // The materials are bound through the setter, not as a plain field, so that writing them also
    // raises the version.
    b.Field("mesh", &MeshRenderer::mesh)
        .Property<List>(
            "materials", [](const MeshRenderer& r) { return r.Materials(); },
            [](MeshRenderer& r, const List& v) { r.SetMaterials(v); })
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("opacity", &MeshRenderer::opacity)
        .Field("fade", &MeshRenderer::fade)
        .Field("drawOnTop", &MeshRenderer::drawOnTop)
        .Operation("SetMaterial", &MeshRenderer::SetMaterial);
}

float MeshRenderer::EffectiveOpacity() const {
    const float o = opacity * fade;
    return o > 0.0f ? (o < 1.0f ? o : 1.0f) : 0.0f;  // NaN from bad data counts as gone
}

glm::vec3 MeshRenderer::LocalHalfExtents(MeshShape shape) {
    switch (shape) {
        case MeshShape::Cylinder:
        case MeshShape::Capsule:
            return {0.5f, 1.0f, 0.5f};
        case MeshShape::Plane:
            return {5.0f, 0.0f, 5.0f};
        case MeshShape::Quad:
            return {0.5f, 0.5f, 0.0f};
        default:
            return glm::vec3(0.5f);  // box, sphere, cone
    }
}

WorldShape MeshRenderer::WorldBox() const {
    WorldShape box;
    box.kind = ShapeKind::Box;
    const glm::vec3 half = LocalHalfExtents(mesh);
    if (!Owner()) {
        box.half = half;
        return box;
    }
    const glm::mat4 m = Owner()->WorldMatrix();
    box.center = glm::vec3(m[3]);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis(m[i]);
        const float length = glm::length(axis);
        // A column's length is the scale along that axis: a box's half size 0.5 scaled by 4
        // becomes 2. An axis scaled to nothing has no direction, so the world axis stands in and
        // nothing is divided by zero.
        box.axes[i] = length > 1e-8f ? axis / length : glm::vec3(i == 0, i == 1, i == 2);
        box.half[i] = half[i] * length;
    }
    return box;
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::vec3 half = LocalHalfExtents(mesh);
    if (!Owner()) return Bounds{-half, half};
    const glm::mat4 m = Owner()->WorldMatrix();
    const glm::vec3 center(m[3]);
    glm::vec3 extent(0.0f);
    // Each axis adds its absolute reach. A unit box turned 45 degrees about Y reaches 0.354 +
    // 0.354 = 0.707 along X and Z.
    for (int i = 0; i < 3; ++i)
        extent += glm::abs(glm::vec3(m[i])) * half[i];
    return Bounds{center - extent, center + extent};
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ++version_;
}

std::shared_ptr<Material> MeshRenderer::MaterialAt(int index) const {
    if (index < 0 || index >= int(materials_.size())) return nullptr;
    return materials_[std::size_t(index)];
}

bool MeshRenderer::SetMaterial(int index, std::shared_ptr<Material> material) {
    // With 2 materials, index 2 adds a third, while 3 is refused and leaves the version as it was.
    if (index < 0 || index > int(materials_.size())) {
        const std::string where = Owner() ? Owner()->Path() : std::string("?");
        Log::Error("MeshRenderer on " + where + " has " + std::to_string(materials_.size()) +
                   " material(s); cannot set material " + std::to_string(index));
        return false;
    }
    if (index == int(materials_.size()))
        materials_.push_back(std::move(material));
    else
        materials_[std::size_t(index)] = std::move(material);
    ++version_;
    return true;
}

}  // namespace bh
