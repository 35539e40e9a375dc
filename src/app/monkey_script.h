#pragma once
// What the monkey tester does, as steps, and the same steps written as drive-script lines, so a
// run can be replayed (and cut down by hand) with --script.

#include <cstdint>
#include <fstream>
#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

namespace bh {

struct MonkeyStep {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Key,
        Frames,
        AdsClose,
        AdsReward,
        Net,
        LoadMainMenu
    };
    Kind kind = Kind::Frames;
    glm::vec2 point{0.0f};  // canvas units
    std::string name;       // the key; "none" or "lan" for the network
    bool down = false;      // a key going down or up
    int frames = 0;

    // The drive command doing the same.
    std::string DriveLine() const;
};

struct MonkeyEvent {
    std::string what;  // for people
    std::vector<MonkeyStep> steps;
};

class MonkeyScript {
  public:
    // An empty path writes nothing.
    bool Open(const std::string& path, std::string* error);
    // How the run started: the command line to replay it with and the store it started from.
    void Header(std::uint64_t seed, long events, bool goals, const std::string& scene,
                const std::vector<std::pair<std::string, int>>& store);
    void Event(long number, const MonkeyEvent& event);
    void Close();

  private:
    std::ofstream out_;
};

}  // namespace bh
