/*
 * Brings up the process-wide parts of the game for a headless run, takes a level to the point of
 * play, and tears everything down again. The state lives mostly in singletons and statics, so one
 * session at a time makes sense in a process. Start has to succeed before StartLevel, which relies
 * on the assets and classes it loads, and Stop undoes only a Start that succeeded.
 */
#include "game_session.h"
#include "bh_source_paths.h"

#include <stdlib.h>

#include <filesystem>

#include "app/class_registration.h"
#include "core/game_controller.h"
#include "core/static_variables.h"
#include "platform/net/analytics_queue.h"
#include "platform/net/network.h"
#include "platform/render/camera.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/random.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/ui/ui_system.h"

namespace bh {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string MakeDataDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "babyhouse-bench-XXXXXX").string();
    // mkdtemp creates the directory and writes its real name over the X characters, so `pattern`
    // is the finished path afterwards. An empty result tells Start that it failed.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

bool GameSession::Start(std::string* error) {
    if (started_) return true;
    dataDir_ = MakeDataDir();
    if (dataDir_.empty()) {
        *error = "cannot create a temporary data directory";
        return false;
    }
    Assets::SetDir(BH_SOURCE_ASSET_DIR);
    if (!Assets::LoadLibrary(Assets::Dir(), error)) return false;
    RegisterAllClasses();
    // A fixed seed makes the game's random draws start from the same point in each run.
    Random::Seed(1);
    Device::SetDataDir(dataDir_);
    Device::onScreenChanged = [](int width, int height) {
        UiSystem::Get().SetScreenSize(width, height);
        Camera::SetScreenSize(width, height);
    };
    Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
    if (!PersistentStore::Main().Open(dataDir_, error)) return false;
    std::string queueError;  // the game runs on without analytics, and so does a benchmark
    AnalyticsQueue::Get().Open(dataDir_, &queueError);
    started_ = true;
    return true;
}

void GameSession::Stop() {
    if (!started_) return;
    // The engine is reset while the store and queue are still open, and the directory goes last,
    // once both are closed. The error_code overload keeps a failed removal from throwing.
    Engine::Get().Reset();
    AnalyticsQueue::Get().Close();
    PersistentStore::Main().Close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    started_ = false;
}

bool GameSession::StartLevel(int level, int baby, std::string* error) {
    // The level and baby reach the scene through these statics, so they are set before it loads.
    StaticVariables::levelId = level;
    StaticVariables::CharachterId = baby;
    if (!Engine::Get().LoadSceneNow("GamePlay", error)) return false;
    Engine::Get().RunFrame(kFrame);  // the level start
    GameController* controller = GameController::Instance();
    if (!controller) {
        *error = "GamePlay has no GameController";
        return false;
    }
    controller->OkButton();
    Engine::Get().RunFrame(kFrame);
    return true;
}

}  // namespace bh
