#pragma once
// Lifetime tracking shared by scene objects and components. A behaviour keeps references to
// other objects and frees nothing; a Ref turns null once its target has been destroyed (with its
// scene, say), so a stale reference is detected instead of followed.

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace bh {

// Thrown when a null or destroyed reference is followed. The engine catches it around every
// hook and sequence step, logs it as an error line and carries on with the next behaviour.
class NullReference : public std::runtime_error {
  public:
    explicit NullReference(const std::string& what) : std::runtime_error(what) {}
};

class Tracked {
  public:
    Tracked() : life_(std::make_shared<char>(0)) {}
    virtual ~Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    std::weak_ptr<char> LifeToken() const { return life_; }

  private:
    std::shared_ptr<char> life_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->LifeToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get())) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

  private:
    T* Checked() const {
        T* target = get();
        if (!target)
            throw NullReference(
                "a reference that is not set, or whose object was destroyed, was used");
        return target;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace bh
