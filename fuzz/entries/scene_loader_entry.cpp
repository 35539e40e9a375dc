/*
 * Writes the input to a scene file in the scratch folder, loads it by name and runs up to three
 * frames, stopping early on a fatal error. Inputs share one file name, so the cache clearing in
 * FreshGame matters before each load.
 */
#include "entries/scene_loader_entry.h"

#include <filesystem>
#include <fstream>

#include "entries/fuzz_sandbox.h"
#include "platform/scene/engine.h"

namespace bh::fuzz {
namespace {

constexpr const char* kSceneName = "FuzzScene";  // no scene of the game has this name
constexpr int kFrames = 3;

const std::string& SceneDir() {
    // Runs once, on the first call, which must come after Prepare: before that the scratch path is
    // empty.
    static const std::string dir = [] {
        std::string d = FuzzSandbox::ScratchDir() + "/scenes";
        std::filesystem::create_directories(d);
        Engine::Get().AddSceneDir(d);
        return d;
    }();
    return dir;
}

}  // namespace

void SceneLoaderEntry::Run(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox::Prepare();
    FuzzSandbox::FreshGame();
    const std::string path = SceneDir() + "/" + kSceneName + ".json";
    {
        // The block closes the stream, so the bytes are flushed to disk before the loader opens
        // the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        FuzzSandbox::Require(bool(out), "cannot write " + path);
    }
    Engine& engine = Engine::Get();
    std::string error;
    if (engine.LoadSceneNow(kSceneName, &error)) {
        for (int i = 0; i < kFrames && engine.FatalError().empty(); ++i)
            engine.RunFrame(1.0 / 30.0);
    } else {
        FuzzSandbox::Require(!error.empty(), "a scene failed to load without a reason");
    }
    FuzzSandbox::FreshGame();
}

}  // namespace bh::fuzz
