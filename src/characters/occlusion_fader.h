#pragma once
// Keeps the baby in sight of the gameplay camera: after the follower has placed the camera (late
// in the frame, from the same object), every mesh standing between the camera and the baby's head
// fades out, and fades back in once the way is clear. The follower itself is left as it is; only
// what the camera sees through changes. Each sight line (to the head, and to the body) is a narrow
// cone, widest at the camera, so a ceiling fan or a wall top just in front of the lens clears too.

#include <cstdint>
#include <vector>

#include "engine/physics.h"
#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class MeshRenderer;
class SmoothFollow;

class OcclusionFader : public Behaviour {
  public:
    float headRise = 0.2f;      // the baby's head, above the follow target
    float bodyRise = -0.25f;    // and its middle: a second sight line, so the body shows too
    float sightRadius = 0.15f;  // half the sight line's width at the head
    float nearRadius = 0.8f;    // and at the camera
    float fadedOpacity = 0.2f;  // what a mesh in the way fades to
    float fadeSpeed = 4.0f;     // opacity per second of real time
    std::vector<Ref<SceneObject>> KeepVisible;  // subtrees never faded (the babies)

    void OnFirstFrame() override;
    void OnLateFrame() override;

    // True when a box comes into the cone from `head` (radius headRadius) to `eye` (radius
    // eyeRadius).
    static bool InSight(const WorldShape& box, const glm::vec3& head, const glm::vec3& eye,
                        float headRadius, float eyeRadius);

    static void Bind(ClassBinder<OcclusionFader>& b);

  private:
    struct SightLines {
        glm::vec3 eye{0.0f}, head{0.0f}, body{0.0f};
        Bounds bounds;                            // round all of both cones
        const SceneObject* targetRoot = nullptr;  // what the camera follows, never faded
    };
    struct Look {               // what the fader knows of one mesh of the view
        bool inTheWay = false;  // at its last look
        bool faded = false;     // its fade is below 1
        bool listed = false;    // in watched_
    };
    // A mesh's world box, kept while its pose and shape stay: most of the house never moves.
    struct Box {
        std::uint64_t stamp = 0;  // the pose it was made from; 0: not made
        int mesh = -1;
        Bounds bounds;
    };
    static constexpr std::size_t kStride = 8;

    bool InTheWay(std::size_t index, const MeshRenderer& renderer, const SightLines& sight);
    const Bounds& WorldBoundsOf(std::size_t index, const MeshRenderer& renderer);
    void Watch(std::size_t index);
    bool Kept(const SceneObject* object, const SceneObject* targetRoot) const;

    SmoothFollow* follow_ = nullptr;
    std::vector<Look> looks_;  // by each mesh's place in the view
    std::vector<Box> boxes_;   // likewise
    // The meshes in the way or faded at their last look, ascending: only these are looked at
    // every frame.
    std::vector<std::size_t> watched_;
    std::size_t phase_ = 0;  // which meshes this frame looks at again
};

}  // namespace bh
