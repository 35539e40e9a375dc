#pragma once
// The generated meshes, built on the CPU once and handed to the GPU by the renderer.
//
// Sizes (object space, +Y up, +Z forward):
//   box       1 x 1 x 1, centred
//   sphere    radius 0.5, centred
//   cylinder  radius 0.5, from y = -1 to 1
//   capsule   radius 0.5, from y = -1 to 1 (hemispheres centred at y = +-0.5)
//   plane     10 x 10 on the XZ plane at y = 0, facing up
//   cone      base radius 0.5 at y = -0.5, tip at y = 0.5
//   quad      1 x 1 on the XY plane at z = 0, facing -Z (towards a camera looking along +Z)
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface. In this
// left-handed world that is clockwise as seen from outside, so the renderer culls with clockwise
// front faces. UVs run 0..1, u to the right and v up as seen from outside.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/mesh_renderer.h"

namespace bh {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

class MeshBuilder {
  public:
    static constexpr int kRoundSegments = 32;  // around the Y axis
    static constexpr int kSphereRings = 16;    // pole to pole

    static MeshData Build(MeshShape shape);

    static MeshData Box();
    static MeshData Sphere();
    static MeshData Cylinder();
    static MeshData Capsule();
    static MeshData Plane();
    static MeshData Cone();
    static MeshData Quad();
};

}  // namespace bh
