/*
 * Turns the monkey's steps into drive-script text, so a run can be replayed from its log. Open
 * comes first, then Header with the starting store, then one Event after another; while no file is
 * open, the writing methods do nothing.
 */
#include "app/monkey_script.h"

#include <nlohmann/json.hpp>

namespace bh {
namespace {

// Shortest text that reads back as the same float, so a replay taps the same point.
std::string Number(float v) {
    // Nine significant digits are enough to bring back any float exactly, and 32 characters hold
    // the longest such text.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(v));
    return buffer;
}

std::string Point(glm::vec2 p) {
    return Number(p.x) + " " + Number(p.y);
}

}  // namespace

// A PointerDown at (12.5, 40) gives "pointer down 12.5 40".
std::string MonkeyStep::DriveLine() const {
    switch (kind) {
        case Kind::PointerDown:
            return "pointer down " + Point(point);
        case Kind::PointerMove:
            return "pointer move " + Point(point);
        case Kind::PointerUp:
            return "pointer up " + Point(point);
        case Kind::Key:
            return "key " + name + (down ? " down" : " up");
        case Kind::Frames:
            return "frames " + std::to_string(frames);
        case Kind::AdsClose:
            return "ads close";
        case Kind::AdsReward:
            return "ads reward";
        case Kind::Net:
            return "net " + name;
        case Kind::LoadMainMenu:
            return "load MainMenu";
    }
    return "";
}

bool MonkeyScript::Open(const std::string& path, std::string* error) {
    // Counts as success with the stream left closed, which is how a run without a log passes
    // through the other methods.
    if (path.empty()) return true;
    out_.open(path, std::ios::trunc);
    if (!out_) {
        *error = "cannot write the monkey log " + path;
        return false;
    }
    return true;
}

void MonkeyScript::Header(std::uint64_t seed, long events, bool goals, const std::string& scene,
                          const std::vector<std::pair<std::string, int>>& store) {
    if (!out_.is_open()) return;
    // The notes are # lines, while "store clear" is a real command: it empties the store before
    // the "store set" lines, so no older value leaks into the replay.
    out_ << "# The monkey run with seed " << seed << " and " << events << " events"
         << (goals ? " played toward the goals" : "")
         << ", as a drive script. Replay it with\n#   babyhouse --headless --seed " << seed
         << (scene.empty() ? "" : " --scene " + scene)
         << " --inline-downloads --data-dir DIR --script FILE\n# The store the run started "
            "from:\nstore clear\n";
    for (const auto& [key, value] : store)
        out_ << "store set " << nlohmann::json(key).dump() << " " << value << "\n";
}

void MonkeyScript::Event(long number, const MonkeyEvent& event) {
    if (!out_.is_open()) return;
    out_ << "# event " << number << ": " << event.what << "\n";
    for (const MonkeyStep& step : event.steps)
        out_ << step.DriveLine() << "\n";
    out_.flush();  // a crash keeps everything up to the event that caused it
}

void MonkeyScript::Close() {
    if (out_.is_open()) out_.close();
}

}  // namespace bh
