#pragma once
// The services' persistent singletons (the ad mediator, the analytics mediator, the house-ad
// catalogue, the interstitial countdown): one instance lives on with the process and is kept
// across scene loads; a copy that arrives with a later scene removes itself as it is created.
// Each class keeps its state under its own names (bound for scene data and the driver) and hands
// it over in a Slots; the texts it logs are its own.

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene.h"

namespace bh {

template <class T>
class PersistentSingleton {
  public:
    enum class Choice {
        // A newcomer leaves while another one is live; the one that stays is the instance.
        OneLive,
        // The first one found, when the first of them is created, is the instance for the whole
        // process; every other one leaves.
        FirstFound,
    };

    struct Slots {
        Ref<T>& instance;
        bool& instantiated;   // the instance has been resolved
        bool persistent;      // the instance is kept across scene loads
        bool T::*destroying;  // set on a copy that removes itself
    };

    struct Texts {
        const char* templateName = "";    // what Instance copies, and a bare object's name
        const char* bareObject = "";      // the template failed to load
        const char* creationFailed = "";  // not even a bare object could be made
        const char* leaving = "";         // a copy finds the instance already there
    };

    // The instance, resolved once: the one held or the first live one, else a copy of the
    // template, else a bare object with only the class on it. Made in the middle of a frame, it
    // is kept across loads at once, so a load later in this frame keeps it too.
    static T* Instance(const Slots& s, const Texts& texts) {
        if (s.instantiated) return s.instance.get();
        s.instance = StayingInstance(s);
        if (s.instance) {
            s.instantiated = true;
            return s.instance.get();
        }
        if (SceneObject* copy = Engine::Get().Instantiate(texts.templateName)) {
            s.instance = copy->Get<T>();
        } else {
            Log::Info(texts.bareObject);
            s.instance = Engine::Get().CreateObject(texts.templateName)->template Add<T>();
        }
        if (!s.instance) {
            Log::Error(texts.creationFailed);
            return nullptr;
        }
        s.instantiated = true;
        if (s.persistent) Engine::Get().KeepAcrossLoads(s.instance->Owner());
        return s.instance.get();
    }

    // From OnCreate: false when `self` is a copy that leaves (it logs, marks itself and has its
    // object destroyed, in that order).
    static bool Claim(T* self, const Slots& s, const Texts& texts, Choice choice) {
        if (choice == Choice::OneLive) {
            if (LiveWith(self).size() > 1) return Leave(self, s, texts);
            if (s.persistent) s.instance = self;
            return true;
        }
        if (!s.instantiated) {
            std::vector<T*> live = LiveWith(self);
            s.instance = live.empty() ? nullptr : live.front();
            s.instantiated = true;
        }
        if (s.instance && s.instance.get() != self) return Leave(self, s, texts);
        return true;
    }

    // From OnFirstFrame: false for a copy on its way out. Kept across loads here rather than on
    // creation: a root that leaves its scene while that scene is going live makes the scene skip
    // the root after it. No load can come in between.
    static bool Keep(T* self, const Slots& s, Choice choice) {
        if (self->*s.destroying) return false;
        const bool keep = choice == Choice::OneLive ? s.persistent : s.instance.get() == self;
        if (keep) Engine::Get().KeepAcrossLoads(self->Owner());
        return true;
    }

  private:
    static bool Leave(T* self, const Slots& s, const Texts& texts) {
        Log::Info(texts.leaving);
        self->*s.destroying = true;
        Engine::Get().Destroy(self->Owner());
        return false;
    }

    // The live ones as one being created sees them: the engine counts a behaviour as live only
    // once its OnCreate has run, so the one asking is added in its place.
    static std::vector<T*> LiveWith(const T* self) {
        std::vector<T*> out;
        for (T* t : Engine::Get().AllOf<T>())
            if (t == self || t->IsActiveAndEnabled()) out.push_back(t);
        return out;
    }

    // The one a lazy lookup should settle on: the one already held when it is still there (the
    // one that kept itself across loads), else the first live one that is not a copy removing
    // itself. A new scene's copy comes before the kept one in scene order until it is freed at
    // the frame's end, so simply taking the first live one could hold on to a copy about to
    // vanish.
    static T* StayingInstance(const Slots& s) {
        if (T* t = s.instance.get(); t && !(t->*s.destroying)) return t;
        for (T* t : Engine::Get().AllOf<T>())
            if (t->IsActiveAndEnabled() && !(t->*s.destroying)) return t;
        return nullptr;
    }
};

}  // namespace bh
