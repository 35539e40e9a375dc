/*
 * Keeps a tree of objects whose activity and world poses follow from their parents. Activity is
 * pushed down at once: SetActive, SetParent and CreateChild end in PropagateActive, which updates
 * flags, then components, then children. Poses are pulled lazily: a local setter marks the object
 * and its descendants dirty, and the next read through Pose() calls RemakePose, which asks the
 * parent first. World setters convert to local values and go through the local setters, so the
 * finite check guards both. Parents own their children by unique_ptr, and DetachFromParent hands
 * that ownership over during a move.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/scene.h"
#include "platform/system/log.h"

namespace bh {
namespace {

std::uint64_t g_poseStamp = 0;
int g_readPassDepth = 0;  // > 0 inside one

template <class T>
bool SameBits(const T& a, const T& b) {
    // Stricter than ==: 0.0 and -0.0 count as different, which costs at most a needless recompute
    // and never hides a change.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class V>
bool Finite(const V& v) {
    for (int i = 0; i < V::length(); ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

template <class V>
std::string Text(const V& v) {
    std::string out = "(";
    for (int i = 0; i < V::length(); ++i)
        out += (i ? ", " : "") + std::to_string(v[i]);
    return out + ")";
}

// A bad transform value is refused, never stored: one NaN would spread to everything below.
void Refuse(const SceneObject& o, const char* what, const std::string& given,
            const std::string& kept) {
    Log::Warning("SceneObject " + o.Path() + ": the local " + what + " must be finite numbers" +
                 (std::string(what) == "rotation" ? " and not all zero" : "") + ", got " + given +
                 "; kept " + kept);
}

}  // namespace

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)) {}

SceneObject::~SceneObject() {
    // Children go before this object's own components. Left to the members' reverse declaration
    // order, components_ would be destroyed first.
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInScene_ : (scene_ && scene_->IsLive());
    PropagateActive(parentActive);
}

void SceneObject::PropagateActive(bool parentActive) {
    bool now = activeSelf_ && parentActive && !destroyPending_;
    // The children take nothing from above but this flag, so when it is unchanged the subtree is
    // already right. Setting an object active under an inactive parent ends here.
    if (now == activeInScene_) return;
    activeInScene_ = now;
    // Every component's flag first, so the hooks below see the new state on all of them.
    for (auto& c : components_)
        c->SetActiveAndEnabled(now && c->enabled_);
    // Index loops throughout: a hook may add components or children, or change activity again.
    if (!now)
        for (std::size_t i = 0; i < components_.size(); ++i)
            components_[i]->OnObjectDeactivated();
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->Refresh();
    // Passes the member, not the local "now": a hook above may have switched this object again,
    // and the children must follow the latest state.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->PropagateActive(activeInScene_);
}

void SceneObject::AttachTo(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_)
        child->AttachTo(scene);
}

void SceneObject::NotifyDestroying() {
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->OnDestroying();
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->NotifyDestroying();
}

SceneObject* SceneObject::Child(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[std::size_t(index)].get();
}

SceneObject* SceneObject::FindChild(const std::string& childName) const {
    for (auto& child : children_)
        if (child->name == childName) return child.get();
    return nullptr;
}

SceneObject* SceneObject::CreateChild(const std::string& childName) {
    auto child = std::make_unique<SceneObject>(childName);
    SceneObject* raw = child.get();
    raw->parent_ = this;
    raw->AttachTo(scene_);
    children_.push_back(std::move(child));
    BumpStructureVersion();
    raw->PropagateActive(activeInScene_);
    return raw;
}

// Hands the owning pointer to the caller, so dropping the result destroys this object with its
// subtree. An object with neither parent nor scene gives nullptr. For a child, scene_ keeps its
// old value until AttachTo.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    if (!parent_) return scene_ ? scene_->ReleaseRoot(this) : nullptr;
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    BumpStructureVersion();
    return self;
}

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    Scene* scene = newParent ? newParent->scene_ : scene_;
    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (!self) return;
    if (newParent) {
        parent_ = newParent;
        AttachTo(newParent->scene_);
        newParent->children_.push_back(std::move(self));
        BumpStructureVersion();
    } else if (scene) {
        scene->AdoptRoot(std::move(self));
    }
    MarkPoseDirty();  // the pose is now made from another parent's
    // Only position and rotation are kept. The local scale is untouched, so moving from a parent
    // of scale 1 to one of scale 2 doubles the object's size.
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    PropagateActive(parent_ ? parent_->activeInScene_ : (scene_ && scene_->IsLive()));
}

int SceneObject::SiblingIndex() const {
    if (parent_) {
        for (std::size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i].get() == this) return int(i);
    } else if (scene_) {
        const auto& roots = scene_->Roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return int(i);
    }
    return 0;
}

std::string SceneObject::Path() const {
    std::string path;
    for (const SceneObject* o = this; o; o = o->parent_)
        path = "/" + o->name + path;
    return path;
}

glm::mat4 SceneObject::LocalMatrix() const {
    // Points are scaled, then rotated, then moved: with scale 2, no rotation and position (5, 0,
    // 0), the point (1, 0, 0) lands on (7, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void SceneObject::SetLocalPosition(const glm::vec3& local) {
    // A NaN never matches a finite stored value, so it still reaches the check below.
    if (SameBits(local, localPosition_)) return;
    if (!Finite(local)) {
        Refuse(*this, "position", Text(local), Text(localPosition_));
        return;
    }
    localPosition_ = local;
    MarkPoseDirty();
}

void SceneObject::SetLocalRotation(const glm::quat& local) {
    if (SameBits(local, localRotation_)) return;
    if (!Finite(local) || glm::dot(local, local) == 0.0f) {
        Refuse(*this, "rotation", Text(local), Text(localRotation_));
        return;
    }
    localRotation_ = local;
    MarkPoseDirty();
}

void SceneObject::SetLocalScale(const glm::vec3& local) {
    if (SameBits(local, localScale_)) return;
    if (!Finite(local)) {
        Refuse(*this, "scale", Text(local), Text(localScale_));
        return;
    }
    localScale_ = local;
    MarkPoseDirty();
}

void SceneObject::MarkPoseDirty() {
    // Relies on RemakePose clearing a flag only after the parent's is clear, so a dirty object
    // cannot have a clean one below it. Clearing a child's flag alone would break that and leave
    // stale poses.
    if (pose_.dirty) return;  // everything below is dirty already
    pose_.dirty = true;
    for (auto& child : children_)
        child->MarkPoseDirty();
}

SceneObject::ReadOnlyPass::ReadOnlyPass() {
    ++g_readPassDepth;
}

SceneObject::ReadOnlyPass::~ReadOnlyPass() {
    --g_readPassDepth;
}

bool SceneObject::InReadOnlyPass() {
    return g_readPassDepth > 0;
}

const SceneObject::WorldPose& SceneObject::RemakePose() const {
    const WorldPose* up = parent_ ? &parent_->Pose() : nullptr;
    WorldPose& p = pose_;
    const glm::mat4 local = LocalMatrix();
    const glm::mat4 world = up ? up->world * local : local;
    const glm::quat worldRotation = up ? up->worldRotation * localRotation_ : localRotation_;
    // Scales multiply per axis and ignore rotation: under a parent of scale (2, 1, 1), a child
    // turned 90 degrees about Y still reports (2, 1, 1), though its own Z axis is the one
    // stretched. The matrix holds the true shape.
    const glm::vec3 worldScale = up ? up->worldScale * localScale_ : localScale_;
    p.dirty = false;
    // A change that comes back to the same pose (a value set and set back) keeps the stamp, so
    // caches built on it stay.
    if (p.stamp != 0 && SameBits(p.world, world) && SameBits(p.worldRotation, worldRotation) &&
        SameBits(p.worldScale, worldScale))
        return p;
    p.world = world;
    p.worldRotation = worldRotation;
    p.worldScale = worldScale;
    // The old inverse belongs to the old matrix. The early return above keeps it, since the matrix
    // there is bit for bit the same.
    p.hasInverse = false;
    p.stamp = ++g_poseStamp;
    return p;
}

const glm::mat4& SceneObject::InverseWorld() const {
    // Pose() must come first: remaking the pose is what clears hasInverse, so testing the flag
    // earlier could return an outdated inverse.
    const WorldPose& p = Pose();
    if (!p.hasInverse) {
        pose_.inverseWorld = glm::inverse(p.world);
        pose_.hasInverse = true;
    }
    return pose_.inverseWorld;
}

std::uint64_t SceneObject::PoseStamp() const {
    return Pose().stamp;
}

glm::mat4 SceneObject::WorldMatrix() const {
    return Pose().world;
}

glm::vec3 SceneObject::Position() const {
    return parent_ ? glm::vec3(parent_->Pose().world * glm::vec4(localPosition_, 1.0f))
                   : localPosition_;
}

void SceneObject::SetPosition(const glm::vec3& world) {
    // Under a parent scaled to zero the inverse is not finite, so SetLocalPosition refuses the
    // result and the old position stays.
    SetLocalPosition(parent_ ? glm::vec3(parent_->InverseWorld() * glm::vec4(world, 1.0f)) : world);
}

glm::quat SceneObject::Rotation() const {
    return Pose().worldRotation;
}

void SceneObject::SetRotation(const glm::quat& world) {
    SetLocalRotation(
        glm::normalize(parent_ ? glm::inverse(parent_->Pose().worldRotation) * world : world));
}

glm::vec3 SceneObject::LossyScale() const {
    return Pose().worldScale;
}

glm::vec3 SceneObject::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 SceneObject::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 SceneObject::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}

// Angles are applied yaw, then pitch, then roll (Y, X, Z), with +Z forward and +Y up.
glm::vec3 SceneObject::EulerAngles() const {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(Rotation()), yaw, pitch, roll);
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(glm::degrees(pitch)), wrap(glm::degrees(yaw)), wrap(glm::degrees(roll))};
}

static glm::quat QuatFromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

void SceneObject::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

void SceneObject::Rotate(const glm::vec3& degrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's. Normalizing stops rounding errors from building up over many small turns.
    SetLocalRotation(glm::normalize(localRotation_ * QuatFromEuler(degrees)));
}

void SceneObject::LookAt(const glm::vec3& worldTarget, const glm::vec3& up) {
    glm::vec3 dir = worldTarget - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Looking nearly straight along "up" leaves no sideways axis to build from, so +Z takes its
    // place: a target right above with the default up uses (0, 0, 1).
    glm::vec3 useUp =
        std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f ? glm::vec3(0, 0, 1) : up;
    SetRotation(glm::quatLookAtLH(dir, useUp));
}

glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(Pose().world * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(InverseWorld() * glm::vec4(world, 1.0f));
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    BumpStructureVersion();
    // The owner is set and the component is in the list before its first Refresh. On an inactive
    // object this is left to PropagateActive, which refreshes the components when the object turns
    // active.
    if (activeInScene_) raw->Refresh();
    return raw;
}

}  // namespace bh
