#pragma once
// The mesh renderers the window draws, kept from frame to frame. The list follows the engine's
// live renderers (rebuilt only when one goes live or stops being live, in scene order), and each
// entry keeps what the renderer needs of its object: the world matrix, the matrix for normals and
// a bounding sphere in world space, worked out again only when the object's pose stamp changes,
// and the painting material, looked up again only when the renderer's material list changes.
//
// Use: Refresh once a frame before the cameras draw (it reads poses, so no game code may run
// while the entries are in use); the entries stay valid until the next Refresh.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "../render/mesh_renderer.h"

namespace bh {

struct Material;

class RenderList {
  public:
    struct Entry {
        MeshRenderer* renderer = nullptr;
        const Material* material = nullptr;  // the first in the list; the default one when none
        glm::mat4 model{1.0f};
        glm::mat3 normal{1.0f};             // turns the mesh's normals into the world
        glm::vec3 center{0.0f};             // of the bounding sphere
        float radius = 0.0f;                // of the bounding sphere
        int shape = 0;                      // the MeshShape drawn (out-of-range values clamped)
        bool mirrored = false;              // a negative scale turns the winding around
        bool flat = false;                  // scaled to nothing on some axis: never drawn
        std::uint64_t poseStamp = 0;        // of the pose the matrices were worked out from
        std::uint64_t materialVersion = 0;  // of the material list `material` came from
        bool materialKnown = false;
    };

    static constexpr int kShapes = 7;  // MeshShape values
    // The radius of each generated mesh's bounding sphere, in its own units (MeshShape order).
    static float MeshRadius(MeshShape shape);
    // What a renderer without a material is painted with.
    static const Material& DefaultMaterial();

    void Refresh();
    std::span<const Entry> Entries() const { return entries_; }
    // How many entries had their matrices worked out again in the last Refresh.
    int Recomputed() const { return recomputed_; }
    void Clear();

  private:
    void Rebuild();
    static void UpdatePose(Entry* entry, std::uint64_t stamp);
    static void UpdateMaterial(Entry* entry);

    std::vector<Entry> entries_;
    std::uint64_t structure_ = 0;  // the versions the list was built at
    std::uint64_t live_ = 0;
    bool built_ = false;
    int recomputed_ = 0;
};

}  // namespace bh
