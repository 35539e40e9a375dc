/*
 * Plays fuzzer bytes as a drive script: Run resets the game, loads the scene, passes the text
 * through SafeLines and hands the result to a new Driver. The frame runner counts frames and
 * throws GameFailed past the cap, so a long script is stopped from inside the driver's run. The
 * status that comes back is the checked result.
 */
#include "entries/drive_script_entry.h"

#include <algorithm>
#include <iostream>
#include <streambuf>

#include "app/driver.h"
#include "app/script_lexer.h"
#include "entries/fuzz_sandbox.h"
#include "platform/scene/engine.h"

namespace bh::fuzz {
namespace {

constexpr const char* kScene = "FuzzDrive";  // fuzz/scenes: a small scene of widgets and colliders
constexpr int kMaxFrames = 20;

bool Runnable(const ScriptLine& line) {
    // Needs at least one word; SafeLines rules out an empty word list before it calls this.
    const std::string& command = line.words[0].text;
    static const char* const kRefused[] = {"load", "screenshot", "call"};
    for (const char* refused : kRefused)
        if (command == refused) return false;
    return !(command == "net" && line.words.size() > 1 && line.words[1].text == "map");
}

// Swallows what the driver prints for each bad line.
class NullBuffer : public std::streambuf {
  protected:
    // Returning eof would mark the stream as failed, so eof is turned into another value.
    int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

}  // namespace

std::string DriveScriptEntry::SafeLines(const std::string& script) {
    std::string safe;
    int number = 0;
    // With "load x\nstep" the first pass ends at 6 and blanks its line, the second ends at the
    // script's size and breaks, giving "\nstep".
    for (std::size_t start = 0; start <= script.size();) {
        std::size_t end = std::min(script.find('\n', start), script.size());
        std::string line = script.substr(start, end - start);
        // The driver drops a carriage return before the line break; so does this check.
        std::string words = line;
        if (!words.empty() && words.back() == '\r') words.pop_back();
        ScriptLine parsed;
        std::string error;
        // A malformed line stays: the driver must refuse it as a script error.
        if (ScriptLexer::SplitLine(words, ++number, &parsed, &error) && !parsed.words.empty() &&
            !Runnable(parsed))
            line.clear();
        safe += line;
        if (end == script.size()) break;
        safe += '\n';
        start = end + 1;
    }
    return safe;
}

void DriveScriptEntry::Run(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox::Prepare();
    FuzzSandbox::FreshGame();
    std::string error;
    // The static's initialiser runs once, so the folder is added for the first input only.
    static const bool sceneDir = (Engine::Get().AddSceneDir(BH_FUZZ_SCENE_DIR), true);
    (void)sceneDir;
    if (!Engine::Get().LoadSceneNow(kScene, &error)) FuzzSandbox::Fail("the fuzz scene: " + error);
    Driver driver("fuzz.drive", FuzzSandbox::ScratchDir(), 1.0 / 60.0);
    int frames = 0;
    driver.SetFrameRunner([&frames](double dt) {
        // Frames 1 to 20 run; the request for the 21st throws before the engine steps.
        if (++frames > kMaxFrames) throw GameFailed("the fuzz run's frames are used up");
        Engine::Get().RunFrame(dt);
    });
    NullBuffer null;
    std::streambuf* saved = std::cerr.rdbuf(&null);
    const int status = driver.Run(SafeLines(FuzzSandbox::Text(data, size)));
    std::cerr.rdbuf(saved);
    FuzzSandbox::Require(status >= Driver::kOk && status <= Driver::kGameFailed,
                         "the driver ended with an unknown status " + std::to_string(status));
    FuzzSandbox::FreshGame();
}

}  // namespace bh::fuzz
