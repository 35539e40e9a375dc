#pragma once
// A scene object: name, tag, own active flag, transform (local position, rotation, scale; parent;
// ordered children) and components. "Active in the scene" means its own flag and all its
// parents', inside a scene that has finished loading.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "component.h"
#include "object.h"
#include "tag_name.h"

namespace bh {

class Scene;

class SceneObject : public Tracked {
  public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    std::string name;
    TagName tag = "Untagged";  // set when the object is made; assignments are tracked

    // Activity
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInScene() const { return activeInScene_; }
    void SetActive(bool active);

    // Hierarchy
    SceneObject* Parent() const { return parent_; }
    Scene* OwnerScene() const { return scene_; }
    int ChildCount() const { return int(children_.size()); }
    SceneObject* Child(int index) const;  // nullptr when out of range
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
    SceneObject* FindChild(const std::string& name) const;  // direct child by name
    // Adds a new child at the end; the caller sets it up before the scene activates it.
    SceneObject* CreateChild(const std::string& name);
    // Moves this object under newParent (nullptr: a root of its scene).
    void SetParent(SceneObject* newParent, bool keepWorldPose = true);
    int SiblingIndex() const;
    std::string Path() const;  // "/Root/Child", for messages

    // Transform, local. The setters refuse values that are not finite numbers (and a rotation
    // of length zero) with a warning naming the object, keeping the old value; a change marks
    // the world pose of the object and everything below it as to be worked out again.
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& local);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& local);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& local);

    // Transform, world
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;
    glm::vec3 Forward() const;      // +Z of the object in world space
    glm::vec3 Right() const;        // +X
    glm::vec3 Up() const;           // +Y
    glm::vec3 EulerAngles() const;  // world rotation in degrees (pitch, yaw, roll)
    void SetEulerAngles(const glm::vec3& degrees);
    void Rotate(const glm::vec3& degrees);  // turns by angles about its own axes
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& up = glm::vec3(0, 1, 0));
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetInChildren(bool includeInactive = false) const;
    template <class T>
    T* Add() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool IsDestroyPending() const { return destroyPending_; }
    // Changes whenever the world pose changes (caches built on the pose compare it).
    std::uint64_t PoseStamp() const;

    // Watched objects are listed when their world pose goes stale (their own transform or one
    // above them written, or a reparent), so the physics world, which reads the list, relinks
    // only the colliders that moved. An object is listed once until the list is taken; the
    // reader reads the poses of what it took, so the next change lists it again.
    void WatchPose() { poseWatched_ = true; }
    static void TakeMoved(std::vector<SceneObject*>* out);  // replaces *out

    // Marks a scan that only reads shapes and runs no game code (physics scans hold one). The
    // transform setters keep poses current, so a read costs the same inside a pass and outside
    // it; InReadOnlyPass() lets such code check the promise. Passes may nest.
    class ReadOnlyPass {
      public:
        ReadOnlyPass();
        ~ReadOnlyPass();
        ReadOnlyPass(const ReadOnlyPass&) = delete;
        ReadOnlyPass& operator=(const ReadOnlyPass&) = delete;
    };
    static bool InReadOnlyPass();

  private:
    // The world pose, worked out again on the first read after a local transform on the way to
    // the root changed or the object moved to another parent. A dirty object has only dirty
    // objects below it (a pose is made after its parent's), so marking stops at one.
    struct WorldPose {
        std::uint64_t stamp = 0;  // 0: never worked out; otherwise unique to this pose
        bool dirty = true;
        bool hasInverse = false;
        glm::mat4 world{1.0f};
        glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 worldScale{1.0f};
        glm::mat4 inverseWorld{1.0f};  // made on first use
    };
    const WorldPose& Pose() const { return pose_.dirty ? RemakePose() : pose_; }
    const WorldPose& RemakePose() const;
    const glm::mat4& InverseWorld() const;
    void MarkPoseDirty();

    friend class Scene;
    friend class Engine;
    void PropagateActive(bool parentActive);
    void AttachTo(Scene* scene);
    void NotifyDestroying();
    std::unique_ptr<SceneObject> DetachFromParent();

    bool activeSelf_ = true;
    bool activeInScene_ = false;
    bool destroyPending_ = false;
    bool poseWatched_ = false;
    bool listedMoved_ = false;  // in the list of moved watched objects
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable WorldPose pose_;
};

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInScene_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (auto& child : children_)
        if (T* t = child->GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace bh
