#pragma once
// Calls scheduled some game seconds ahead (a behaviour's Invoke). They run in step 5 of the frame,
// never in the frame that scheduled them, and are dropped when their behaviour is destroyed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bh {

class Behaviour;

class DelayedCalls {
  public:
    static DelayedCalls& Get();

    void Add(Behaviour* owner, float delaySeconds, std::string name, std::function<void()> call);
    void CancelOwnedBy(const Behaviour* owner);
    bool HasPending(const Behaviour* owner) const;
    void Tick();
    void Clear() { calls_.clear(); }

  private:
    struct Call {
        Behaviour* owner = nullptr;
        std::weak_ptr<char> ownerLife;
        double due = 0.0;
        std::uint64_t frame = 0;
        std::string name;
        std::function<void()> call;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    std::vector<Call> due_;  // reused every frame
};

}  // namespace bh
