#include "app/app.h"
#include "bh_version.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/asset_locator.h"
#include "app/class_registration.h"
#include "app/driver.h"
#include "app/monkey.h"
#include "app/options.h"
#include "core/game_settings.h"
#include "houseads/picture_decoder.h"
#include "platform/backend/backend.h"
#include "platform/desktop/window_backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/net/analytics_queue.h"
#include "platform/net/network.h"
#include "platform/net/web_request.h"
#include "platform/render/camera.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/scene/random.h"
#include "platform/storage/data_dir_lock.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "platform/system/stop_signal.h"
#include "platform/ui/ui_system.h"

namespace bh {
namespace {

bool ReadScript(const std::string& name, std::string* text) {
    if (name == "-") {
        std::stringstream all;
        all << std::cin.rdbuf();
        *text = all.str();
        return !std::cin.bad();
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    *text = all.str();
    return !in.bad();
}

int Fail(int status, const std::string& message) {
    std::cerr << "babyhouse: " << message << "\n";
    return status;
}

// A data directory the game cannot write: the reason, and what the player can do about it.
std::string UnusableDataDir(const std::string& dir, const std::string& reason) {
    return "cannot use the data directory " + dir + ": " + reason +
           "; check that it is a folder you may write to, or name another with --data-dir DIR";
}

// Assets that are there but cannot be read: the reason, and what the player can do about it.
std::string DamagedAssets(const std::string& reason) {
    return "the game's assets in " + Assets::Dir() + " are damaged: " + reason +
           "; reinstall the game (or fix the assets folder BABYHOUSE_ASSETS or --assets names)";
}

// Every frame a script or the monkey asks for first looks for a stop request.
std::function<void(double)> StoppableFrames(std::function<void(double)> frame) {
    return [frame = std::move(frame)](double dt) {
        StopSignal::ThrowIfPending();
        frame(dt);
    };
}

// A player who started the game from a desktop sees no terminal: the backend also shows the
// reason the game cannot start where it can (a message box in window mode).
int FailShown(Backend& backend, int status, const std::string& message) {
    Fail(status, message);
    backend.ShowError("Baby House", message);
    return status;
}

// The platform the game runs on: a window unless --headless asked for none.
std::unique_ptr<Backend> MakeBackend(const Options& options) {
    if (options.headless) return std::make_unique<HeadlessBackend>();
    return std::make_unique<WindowBackend>();
}

// Runs `play` on the open backend; the scene goes before the window does, also when a stop
// request leaves the run early.
int OnBackend(Backend& backend, const std::function<int()>& play) {
    int status = 0;
    try {
        status = play();
    } catch (const StopRequested&) {
        Engine::Get().Reset();
        backend.Close();
        throw;
    }
    Engine::Get().Reset();
    backend.Close();
    return status;
}

// The run itself, once everything is open; StopRequested leaves it between two frames. A script
// or the monkey steps the frames; without them the backend plays on its own clock.
int Play(const Options& options, const std::string& script, std::uint64_t seed, Backend& backend) {
    std::string scriptName = options.script == "-" ? "<stdin>" : options.script;
    auto frames = StoppableFrames([&backend](double dt) { backend.Frame(dt); });
    if (options.monkey) {
        Monkey monkey(MonkeySettings{*options.monkey, seed, options.dataDir, options.scene,
                                     options.monkeyLog, options.monkeyGoals});
        monkey.SetFrameRunner(frames);
        return OnBackend(backend, [&] { return monkey.Run(); });
    }
    Driver driver(scriptName, options.dataDir, 1.0 / 60.0);
    driver.SetFrameRunner(frames);
    return OnBackend(backend,
                     [&] { return options.script.empty() ? backend.Run() : driver.Run(script); });
}

// Everything after the command line, on the chosen backend.
int Start(const Options& options, Backend& backend) {
    std::string error;
    // Before anything reads or writes the data directory: a second game on it is refused.
    DataDirLock lock;
    switch (lock.Acquire(options.dataDir, &error)) {
        case DataDirLock::Result::Acquired:
            break;
        case DataDirLock::Result::Busy:
            return FailShown(backend, Driver::kGameFailed, error);
        case DataDirLock::Result::Failed:
            return FailShown(backend, Driver::kGameFailed, UnusableDataDir(options.dataDir, error));
    }

    std::string assetDir = AssetLocator::FindForThisGame(options.assetDir, &error);
    if (assetDir.empty()) return FailShown(backend, Driver::kGameFailed, error);
    Assets::SetDir(assetDir);
    if (!Assets::LoadLibrary(Assets::Dir(), &error))
        return FailShown(backend, Driver::kGameFailed, DamagedAssets(error));
    RegisterAllClasses();

    std::uint64_t seed =
        options.seed ? *options.seed
                     : std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    Device::SetDataDir(options.dataDir);
    // One screen size for everyone who lays out or projects.
    Device::onScreenChanged = [](int width, int height) {
        UiSystem::Get().SetScreenSize(width, height);
        Camera::SetScreenSize(width, height);
    };
    for (const auto& dir : options.sceneDirs)
        Engine::Get().AddSceneDir(dir);

    std::string first = options.scene.empty() ? Engine::BuildList()[0] : options.scene;
    if (Engine::Get().FindScenePath(first).empty())
        return Fail(Driver::kScriptError, "no scene named \"" + first + "\"");

    std::string script;
    if (!options.script.empty() && !ReadScript(options.script, &script) && !StopSignal::Pending())
        return Fail(Driver::kScriptError, "cannot read the script " + options.script);

    // The stores open on a worker while the window opens here: one waits on the disk, the other
    // on the display and the GL driver, and neither needs the other.
    std::string storeError;
    bool storeOpen = false;
    std::thread stores([&options, &storeError, &storeOpen] {
        storeOpen = PersistentStore::Main().Open(options.dataDir, &storeError);
        // Analytics are welcome but never required: without the queue the game runs on (it logs
        // why).
        std::string analyticsError;
        if (storeOpen) AnalyticsQueue::Get().Open(options.dataDir, &analyticsError);
    });
    BackendOptions backendOptions;
    backendOptions.vsync = options.vsync;
    bool backendOpen = backend.Open(backendOptions, &error);
    stores.join();
    if (!storeOpen || !backendOpen) {
        // The message box is the only window left for the player to answer.
        backend.Close();
        AnalyticsQueue::Get().Close();
        PersistentStore::Main().Close();
        return FailShown(backend, Driver::kGameFailed,
                         storeOpen ? error : UnusableDataDir(options.dataDir, storeError));
    }
    // The player's volumes, now and after every scene load (a script may change the store).
    GameSettings::Apply();
    Engine::Get().AddFrameHook(FramePhase::SceneLoaded, [] { GameSettings::Apply(); });
    AnalyticsQueue::Get().SetCollector(options.analyticsUrl);

    // The monkey's runs repeat exactly only with every download done the moment it starts; the
    // replays of its logs ask for the same.
    if (options.monkey || options.inlineDownloads) {
        WebRequest::RunInline(true);
        PictureDecoder::RunInline(true);
    }
    if (!Engine::Get().LoadSceneNow(first, &error))
        return FailShown(
            backend, Driver::kGameFailed,
            "cannot start the scene \"" + first + "\": " + error +
                "; if the game was installed, its assets may be damaged: reinstall it");

    int status = 0;
    try {
        StopSignal::ThrowIfPending();
        status = Play(options, script, seed, backend);
    } catch (const StopRequested& stop) {
        std::cerr << "babyhouse: stopped by signal " << stop.signal << "\n";
        status = StopSignal::ExitStatus(stop.signal);
    }
    Engine::Get().Reset();
    AnalyticsQueue::Get().Close();
    PersistentStore::Main().Close();
    return status;
}
}  // namespace

int RunApp(int argc, char** argv) {
    StopSignal::Install();
    Options options;
    std::string error;
    if (!options.Parse(argc, argv, &error)) {
        std::cerr << "babyhouse: " << error << "\n" << Options::Usage();
        return Driver::kScriptError;
    }
    if (options.help) {
        std::cout << Options::Help();
        return 0;
    }
    if (options.version) {
        std::cout << "babyhouse " << BH_VERSION << "\n";
        return 0;
    }
    if (options.headless && options.script.empty() && !options.monkey)
        return Fail(Driver::kScriptError, "--headless needs --script FILE (or -) or --monkey N");

    // The one owner of the engine's parts for this run: they end in its stated order when the run
    // does, before the process exits.
    EngineContext context;
    EngineContext::Scope current(context);
    context.SetBackend(MakeBackend(options));
    return Start(options, context.backend());
}

}  // namespace bh
