/*
 * Holds a renderer's material list and exposes it, with the mesh and drawing flags, to the class
 * binder. Both setters raise version_ when they store something, so a changed list shows in that
 * number.
 */
#include "platform/mesh_renderer.h"

#include "platform/log.h"
#include "platform/registry.h"

namespace bh {

void MeshRenderer::Bind(ClassBinder<MeshRenderer>& b) {
    using List = std::vector<std::shared_ptr<Material>>;
    // The list is bound through its setter, since a plain field write would change it without
    // raising version_.
    b.Field("mesh", &MeshRenderer::mesh)
        .Property<List>(
            "materials", [](const MeshRenderer& r) { return r.Materials(); },
            [](MeshRenderer& r, const List& v) { r.SetMaterials(v); })
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("drawOnTop", &MeshRenderer::drawOnTop)
        .Operation("SetMaterial", &MeshRenderer::SetMaterial);
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ++version_;
}

// Null can mean an index outside the list or a slot that holds no material.
std::shared_ptr<Material> MeshRenderer::MaterialAt(int index) const {
    if (index < 0 || index >= int(materials_.size())) return nullptr;
    return materials_[std::size_t(index)];
}

bool MeshRenderer::SetMaterial(int index, std::shared_ptr<Material> material) {
    // An index equal to the size appends: with two materials, 0 and 1 replace, 2 adds a third, and
    // 3 is refused with version_ unchanged.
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
