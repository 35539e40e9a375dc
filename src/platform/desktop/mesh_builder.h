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
//
// Round shapes (sphere, cylinder, capsule, cone) come in a few levels of detail: level 0 is the
// finest; DetailFor picks the coarsest level whose facets stay within a fraction of a pixel of
// the true outline at a given size on screen. Flat-sided shapes have only level 0.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "../render/mesh_renderer.h"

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

struct RoundDetail {
    int segments;  // around the Y axis
    int rings;     // pole to pole of a sphere (even: a capsule splits them between its ends)
};

class MeshBuilder {
  public:
    static constexpr int kDetailLevels = 3;
    static constexpr RoundDetail kDetails[kDetailLevels] = {{32, 16}, {16, 8}, {12, 6}};
    // How far a facet may stray inside the true outline, in pixels.
    static constexpr float kLargestOutlineError = 0.75f;

    static MeshData Build(MeshShape shape, int level = 0);
    static bool IsRound(MeshShape shape);
    // The level for a shape whose bounding radius covers this many pixels on screen.
    static int DetailFor(float pixelRadius);
    // The largest gap between a level's facets and the true outline, as a fraction of the radius.
    static float OutlineError(int level);

    static MeshData Box();
    static MeshData Sphere(int level = 0);
    static MeshData Cylinder(int level = 0);
    static MeshData Capsule(int level = 0);
    static MeshData Plane();
    static MeshData Cone(int level = 0);
    static MeshData Quad();
};

}  // namespace bh
