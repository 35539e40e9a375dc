/*
 * Turns a camera's fields and its object's pose into the matrices that map world points to screen
 * pixels and back, and picks out the cameras to use. Main and LiveByDepth ask the engine for
 * cameras, while SetScreenSize stores the size that PixelRect scales the viewport by. Aspect, the
 * projection and both screen conversions build on that rectangle and cache nothing, so a new size
 * shows in their next result.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/engine.h"
#include "platform/context/engine_context.h"
#include "platform/scene/registry.h"

namespace bh {

CameraScreenState& Camera::S() {
    return EngineContext::Current().cameraScreen();
}

void Camera::Bind(ClassBinder<Camera>& b) {
    b.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("viewport", &Camera::viewport)
        .Field("clearDepthOnly", &Camera::clearDepthOnly);
}

Camera* Camera::Main() {
    for (Camera* c : Engine::Get().View<Camera>())
        if (c->IsActiveAndEnabled() && c->Owner()->tag == "MainCamera") return c;
    return nullptr;
}

std::vector<Camera*> Camera::LiveByDepth() {
    std::vector<Camera*> live = Engine::Get().FindLive<Camera>();
    // Stable, so cameras of equal depth keep the order FindLive gave them.
    std::stable_sort(live.begin(), live.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return live;
}

void Camera::SetScreenSize(int width, int height) {
    S().screenWidth_ = std::max(1, width);
    S().screenHeight_ = std::max(1, height);
}

glm::vec4 Camera::PixelRect() const {
    const float w = float(S().screenWidth_), h = float(S().screenHeight_);
    return {viewport.x * w, viewport.y * h, viewport.z * w, viewport.w * h};
}

float Camera::Aspect() const {
    glm::vec4 rect = PixelRect();
    // An empty viewport counts as square, because the projection divides by this ratio.
    return rect.z > 0.0f && rect.w > 0.0f ? rect.z / rect.w : 1.0f;
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Scene data may hold nonsense planes; keep the matrix invertible.
    const float nearPlane = std::max(nearClip, 1e-4f);
    // Equal planes would divide by zero in the projection; near 0.3 with far 0.1 gives a far plane
    // of 0.3003.
    const float farPlane = std::max(farClip, nearPlane * 1.001f);
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), nearPlane, farPlane);
}

glm::mat4 Camera::ViewMatrix() const {
    if (!Owner()) return glm::mat4(1.0f);
    glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), Owner()->Position()) * glm::mat4_cast(Owner()->Rotation());
    // Only position and rotation enter the pose, so the object's scale does not stretch the
    // picture.
    return glm::inverse(pose);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // Here w equals view.z: a point behind the camera has a negative w and comes out mirrored,
    // which the returned z lets the caller detect.
    float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    glm::vec2 ndc = glm::vec2(clip) / w;
    glm::vec4 rect = PixelRect();
    return {rect.x + (ndc.x * 0.5f + 0.5f) * rect.z, rect.y + (ndc.y * 0.5f + 0.5f) * rect.w,
            view.z};
}

ScreenRay Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::vec4 rect = PixelRect();
    glm::vec2 ndc(rect.z > 0.0f ? (screen.x - rect.x) / rect.z * 2.0f - 1.0f : 0.0f,
                  rect.w > 0.0f ? (screen.y - rect.y) / rect.w * 2.0f - 1.0f : 0.0f);
    glm::mat4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    ScreenRay ray;
    ray.origin = glm::vec3(nearPoint) / nearPoint.w;
    ray.direction = glm::normalize(glm::vec3(farPoint) / farPoint.w - ray.origin);
    return ray;
}

}  // namespace bh
