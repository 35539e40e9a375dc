#pragma once
// What the ad network client hands the game: multicast events and the small value types they
// carry. Handlers run in the order they were added, always on the main thread.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bh {

template <class... A>
class AdEvent {
  public:
    void operator+=(std::function<void(A...)> h) {
        if (h) handlers_.push_back(std::move(h));
    }
    // Runs every handler on a copy of the list: a handler may subscribe, clear, or drop the handle
    // that owns this event.
    void Raise(A... a) const {
        auto copy = handlers_;
        for (auto& h : copy)
            h(a...);
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }

  private:
    std::vector<std::function<void(A...)>> handlers_;
};

struct AdErrorArgs {
    std::string Message;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// The network's standard banner: a 320x50 strip in canvas units.
enum class AdSize { Banner };

// A load request; the game asks for ads without any targeting.
struct AdRequest {};

}  // namespace bh
