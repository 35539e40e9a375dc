/*
 * Sets up the process-wide state the fuzz entries run on. Prepare does the work needed once
 * (network closed, scratch folder made, assets loaded, classes registered) and ends in FreshGame,
 * which entries call again around their inputs to put shared state back. Both depend on the path
 * held by Scratch, which stays empty until Prepare has made the folder.
 */
#include "entries/fuzz_sandbox.h"
#include "bh_source_paths.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "app/class_registration.h"
#include "core/static_variables.h"
#include "houseads/house_ad_server_data.h"
#include "platform/input/input.h"
#include "platform/net/network.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/system/installed_apps.h"
#include "platform/system/log.h"
#include "services/ads_mediator.h"
#include "services/ads_with_delay.h"
#include "services/analytics_mediator.h"

namespace bh::fuzz {
namespace {

constexpr const char* kNowhere = "file:///nonexistent-bh-fuzz/";
constexpr const char* kClosedProxy = "http://127.0.0.1:9";

std::string& Scratch() {
    static std::string dir;
    return dir;
}

void RemoveScratch() {
    std::error_code ec;
    if (!Scratch().empty()) std::filesystem::remove_all(Scratch(), ec);
}

// Every spelling of the scheme ("http://", "HtTp://", ...) goes nowhere: the maps match
// prefixes exactly, and curl takes a scheme in any case.
void MapScheme(const std::string& scheme) {
    // Bit i of the mask puts letter i in upper case, so mask 5 turns "http" into "HtTp". Four
    // letters give 16 maps and five give 32; the scheme must come in lower case.
    for (unsigned mask = 0; mask < (1u << scheme.size()); ++mask) {
        std::string spelled = scheme;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (mask & (1u << i)) spelled[i] = char(spelled[i] - 'a' + 'A');
        Network::AddAddressMap(spelled + "://", kNowhere);
    }
}

void CloseTheNetwork() {
    // An address the maps miss (one without a scheme, which curl reads as http) meets a proxy
    // that refuses at once.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(name, kClosedProxy, 1);
    // An inherited no_proxy list would let the hosts it names bypass the closed proxy.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    MapScheme("http");
    MapScheme("https");
}

}  // namespace

void FuzzSandbox::Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetEcho(false);
    CloseTheNetwork();
    // In memory where the machine has it: the store commits every write to its file.
    std::error_code ec;
    std::string pattern = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    // mkdtemp replaces the X's in place, so afterwards the string holds the real folder name,
    // unique to this process.
    pattern += "/bh-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder: " + pattern);
    Scratch() = pattern;
    // Registered after the first call of Scratch, so at exit the handler runs before that static
    // string is destroyed.
    std::atexit(RemoveScratch);
    Assets::SetDir(BH_SOURCE_ASSET_DIR);
    std::string error;
    if (!Assets::LoadLibrary(Assets::Dir(), &error)) Fail("the asset library: " + error);
    RegisterAllClasses();
    // Must follow the scratch folder's creation, since FreshGame gives that path to Device.
    FreshGame();
}

const std::string& FuzzSandbox::ScratchDir() {
    return Scratch();
}

void FuzzSandbox::FreshGame() {
    Engine::Get().Reset();
    Log::Clear();
    Device::Reset();
    // Set after Device::Reset, so the reset cannot undo it.
    Device::SetDataDir(Scratch());
    Input::Reset();
    // Code that asks for a connection sees one, while the address maps still send its web requests
    // nowhere.
    Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
    InstalledApps::ClearOverride();
    PersistentStore::Main().Close();
    SceneLoader::ClearCache();
    HouseAdServerData::RestoreStartValues();
    Ads_Mediator::RestoreStartValues();
    Ads_withDelay::RestoreStartValues();
    Analytics_Mediator::RestoreStartValues();
    StaticVariables::RestoreStartValues();
}

void FuzzSandbox::Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    // abort skips the atexit handlers, so the scratch folder stays after a failure.
    std::abort();
}

}  // namespace bh::fuzz
