#pragma once
// Runs a drive script against the game (see DRIVE.md for the commands): frames, taps and drags
// through the UI's event path, direct calls and field writes, and expectations.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/drive_paths.h"
#include "app/script_lexer.h"

namespace bh {

struct ClassInfo;
struct FieldInfo;

// Control flow of a script: each maps to an exit status.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct ExpectationFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct GameFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Driver {
  public:
    static constexpr int kOk = 0;
    static constexpr int kExpectationFailed = 1;
    static constexpr int kScriptError = 2;
    static constexpr int kGameFailed = 3;

    Driver(std::string scriptName, std::string dataDir, double frameSeconds);
    // How a frame runs: the engine's frame by default; the window adds its events and drawing.
    void SetFrameRunner(std::function<void(double)> runner) { runner_ = std::move(runner); }
    // Runs every command; returns the exit status, with the reason on standard error.
    int Run(const std::string& scriptText);

    // One frame of the game (the monkey tester uses this too); throws when the game failed.
    void Frame();

  private:
    using Words = std::vector<ScriptWord>;
    struct Check {
        bool ok = true;
        std::string message;
    };

    void Execute(const Words& w);
    Check Evaluate(const Words& w, std::size_t first);  // an expectation starting at w[first]
    // The expectations on objects, animation, call results and sound (driver_expect_world.cpp).
    bool EvaluateWorld(const Words& w, Check* out);

    // Commands
    void Frames(int n);
    void Load(const Words& w);
    void Press(const std::string& call);
    void Tap(const std::string& path);
    void Drag(const Words& w);
    void Call(const Words& w);
    void Teleport(const Words& w);
    void Pad(const Words& w);
    void SetField(const Words& w);
    void Store(const Words& w);
    void Net(const Words& w);
    void Ads(const Words& w);
    void Print(const Words& w);
    void Tree(const Words& w);
    void Screenshot(const Words& w);

    // Helpers
    SceneObject* Path(const std::string& path);
    Component* Behaviour(SceneObject* o, const std::string& className);
    const ClassInfo& Class(const std::string& name);
    struct FieldRef {
        const ClassInfo* info = nullptr;
        const FieldInfo* field = nullptr;
        Component* on = nullptr;
        int index = -1;  // element of a list field
    };
    FieldRef ResolveField(SceneObject* o, const std::string& classDotField);
    FieldRef ResolveStatic(const std::string& className, const std::string& field);
    nlohmann::json ReadField(const FieldRef& f);
    void WriteField(const FieldRef& f, const nlohmann::json& value);
    bool Matches(const nlohmann::json& expected, const nlohmann::json& actual, const FieldRef* f);
    nlohmann::json Value(const ScriptWord& w);
    double Number(const ScriptWord& w);
    int Count(const ScriptWord& w);
    void Need(const Words& w, std::size_t min, std::size_t max, const char* usage);

    std::string scriptName_;
    std::string dataDir_;
    double dt_;
    int line_ = 0;
    std::uint64_t markLog_ = 0;
    std::uint64_t markRecord_ = 0;
    nlohmann::json lastResult_;  // what the last `call` returned
    bool hasResult_ = false;     // some `call` has run
    DrivePaths paths_;
    std::function<void(double)> runner_;
};

}  // namespace bh
