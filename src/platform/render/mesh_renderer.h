#pragma once
// Draws one of the generated meshes with the renderer's material list. The list can change at run
// time (a character's clothes); the version counter tells the renderer to pick up the change.
// `opacity` scales the painting material's own opacity for this renderer alone (the materials are
// shared); `fade` does the same at run time for whoever thins out a mesh for a while (the
// camera, for a wall between it and the baby) without losing the scene's own value. Below 1 in
// all the mesh is drawn see-through.

#include <cstdint>
#include <memory>
#include <vector>

#include "../physics/collider.h"
#include "../scene/assets.h"
#include "../scene/component.h"

namespace bh {

template <class T>
class ClassBinder;

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Cone, Quad };

class MeshRenderer : public Component {
  public:
    MeshShape mesh = MeshShape::Box;
    bool castShadows = true;
    float opacity = 1.0f;  // 0 (gone) .. 1 (as its material says)
    float fade = 1.0f;     // likewise, set at run time

    float EffectiveOpacity() const;  // opacity times fade, within 0 .. 1
    // The box around the mesh in world space (its object's pose; a box in the mesh's own axes, so
    // a turned wall gets a turned box). Spheres, cylinders and cones get the box around them.
    WorldShape WorldBox() const;
    // The world axis-aligned box round WorldBox (no square roots: for quick rejections).
    Bounds WorldBounds() const;
    // Half the size of the box around each generated mesh, in its own units.
    static glm::vec3 LocalHalfExtents(MeshShape shape);

    // Drawn after the rest of its camera's picture, in front of everything (a guide that walls
    // must never hide); such renderers still hide one another by depth.
    bool drawOnTop = false;

    const std::vector<std::shared_ptr<Material>>& Materials() const { return materials_; }
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> MaterialAt(int index) const;  // nullptr when out of range
    // Replaces the material at `index` (the list's end adds one); false with an error beyond it.
    bool SetMaterial(int index, std::shared_ptr<Material> material);
    std::uint64_t Version() const { return version_; }

    static void Bind(ClassBinder<MeshRenderer>& b);

  private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::uint64_t version_ = 0;
};

}  // namespace bh
