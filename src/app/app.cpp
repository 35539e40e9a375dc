#include "app/app.h"
#include "bh_source_paths.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/class_registration.h"
#include "app/driver.h"
#include "app/monkey.h"
#include "app/options.h"
#include "core/game_settings.h"
#include "houseads/picture_decoder.h"
#include "platform/analytics_queue.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/persistent_store.h"
#include "platform/random.h"
#include "platform/sdl/window_backend.h"
#include "platform/ui_system.h"
#include "platform/web_request.h"

namespace bh {
namespace {

// The assets folder: --assets, $BABYHOUSE_ASSETS, beside an installed binary, or the source tree.
std::string FindAssetDir(const Options& options) {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (!options.assetDir.empty()) return options.assetDir;
    if (const char* env = std::getenv("BABYHOUSE_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back(exe.parent_path() / "assets");
        candidates.push_back(exe.parent_path() / "../share/babyhouse/assets");
    }
    candidates.push_back(BH_SOURCE_ASSET_DIR);
    for (const auto& c : candidates)
        if (fs::is_directory(c / "scenes", ec)) return c.lexically_normal().string();
    return BH_SOURCE_ASSET_DIR;
}

bool ReadScript(const std::string& name, std::string* text) {
    if (name == "-") {
        std::stringstream all;
        all << std::cin.rdbuf();
        *text = all.str();
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

int Fail(int status, const std::string& message) {
    std::cerr << "babyhouse: " << message << "\n";
    return status;
}

}  // namespace

int RunApp(int argc, char** argv) {
    Options options;
    std::string error;
    if (!options.Parse(argc, argv, &error)) {
        std::cerr << "babyhouse: " << error << "\n" << Options::Usage();
        return Driver::kScriptError;
    }
    if (options.help) {
        std::cout << Options::Usage();
        return 0;
    }
    if (options.headless && options.script.empty() && !options.monkey)
        return Fail(Driver::kScriptError, "--headless needs --script FILE (or -) or --monkey N");

    Assets::SetDir(FindAssetDir(options));
    if (!Assets::LoadLibrary(Assets::Dir(), &error)) return Fail(Driver::kGameFailed, error);
    RegisterAllClasses();

    std::uint64_t seed =
        options.seed ? *options.seed
                     : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    Device::SetHeadless(options.headless);
    Device::SetDataDir(options.dataDir);
    // One screen size for everyone who lays out or projects.
    Device::onScreenChanged = [](int width, int height) {
        UiSystem::Get().SetScreenSize(width, height);
        Camera::SetScreenSize(width, height);
    };
    if (options.headless) Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
    for (const auto& dir : options.sceneDirs)
        Engine::Get().AddSceneDir(dir);

    if (!PersistentStore::Main().Open(options.dataDir, &error))
        return Fail(Driver::kGameFailed,
                    "cannot use the data directory " + options.dataDir + ": " + error);
    // The player's volumes, now and after every scene load (a script may change the store).
    GameSettings::Apply();
    Engine::Get().AddFrameHook(FramePhase::SceneLoaded, [] { GameSettings::Apply(); });
    // Analytics are welcome but never required: without the queue the game runs on (it logs why).
    if (!AnalyticsQueue::Get().Open(options.dataDir, &error)) error.clear();
    AnalyticsQueue::Get().SetCollector(options.analyticsUrl);

    std::string first = options.scene.empty() ? Engine::BuildList()[0] : options.scene;
    if (Engine::Get().FindScenePath(first).empty())
        return Fail(Driver::kScriptError, "no scene named \"" + first + "\"");

    std::string script;
    if (!options.script.empty() && !ReadScript(options.script, &script))
        return Fail(Driver::kScriptError, "cannot read the script " + options.script);

    // The monkey's runs repeat exactly only with every download done the moment it starts; the
    // replays of its logs ask for the same.
    if (options.monkey || options.inlineDownloads) {
        WebRequest::RunInline(true);
        PictureDecoder::RunInline(true);
    }
    if (!Engine::Get().LoadSceneNow(first, &error)) return Fail(Driver::kGameFailed, error);

    int status = 0;
    std::string scriptName = options.script == "-" ? "<stdin>" : options.script;
    if (options.monkey) {
        Monkey monkey(MonkeySettings{*options.monkey, seed, options.dataDir, options.scene,
                                     options.monkeyLog});
        if (options.headless) {
            status = monkey.Run();
        } else {
            WindowBackend window;
            WindowOptions windowOptions;
            windowOptions.vsync = options.vsync;
            if (!window.Open(windowOptions, &error)) return Fail(Driver::kGameFailed, error);
            monkey.SetFrameRunner([&window](double dt) { window.Frame(dt); });
            status = monkey.Run();
            Engine::Get().Reset();
            window.Close();
        }
    } else if (options.headless) {
        Driver driver(scriptName, options.dataDir, 1.0 / 60.0);
        status = driver.Run(script);
    } else {
        WindowBackend window;
        WindowOptions windowOptions;
        windowOptions.vsync = options.vsync;
        if (!window.Open(windowOptions, &error)) return Fail(Driver::kGameFailed, error);
        if (!options.script.empty()) {
            Driver driver(scriptName, options.dataDir, 1.0 / 60.0);
            driver.SetFrameRunner([&window](double dt) { window.Frame(dt); });
            status = driver.Run(script);
        } else {
            status = window.Run();
        }
        Engine::Get().Reset();
        window.Close();
    }
    Engine::Get().Reset();
    AnalyticsQueue::Get().Close();
    PersistentStore::Main().Close();
    return status;
}

}  // namespace bh
