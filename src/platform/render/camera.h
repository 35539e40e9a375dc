#pragma once
// A camera: what the renderer draws from, by depth, into its viewport. Matrices are left-handed
// (+Z forward, as objects face); the renderer converts them to its own conventions. Screen points
// are in pixels with the origin at the bottom left.

#include <glm/glm.hpp>
#include <vector>

#include "../scene/component.h"

namespace bh {

template <class T>
class ClassBinder;

struct ScreenRay {
    glm::vec3 origin{0.0f};  // on the near plane
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;  // the fog ends here too
    float depth = 0.0f;       // lower depths draw first
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as parts of the screen
    bool clearDepthOnly = false;                 // draws over what earlier cameras drew

    // The first live camera on an object tagged "MainCamera", in scene order; nullptr when none.
    static Camera* Main();
    // Live cameras in drawing order (by depth, scene order among equals).
    static std::vector<Camera*> LiveByDepth();

    static void SetScreenSize(int width, int height);
    static int ScreenWidth() { return screenWidth_; }
    static int ScreenHeight() { return screenHeight_; }

    glm::vec4 PixelRect() const;  // the viewport in pixels: x, y, width, height
    float Aspect() const;
    glm::mat4 ProjectionMatrix() const;  // depth from -1 (near) to 1 (far)
    glm::mat4 ViewMatrix() const;
    // x, y in pixels; z is the distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    ScreenRay ScreenPointToRay(const glm::vec2& screen) const;

    static void Bind(ClassBinder<Camera>& b);

  private:
    static inline int screenWidth_ = 1280;
    static inline int screenHeight_ = 720;
};

}  // namespace bh
