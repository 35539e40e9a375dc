// Plays a drive script in this process with every frame timed: the longest frame of a scripted
// level, which frames wrote the store or handled a house-ad download, and the peak resident
// memory once the level has run. The house ads come from a web server on 127.0.0.1.
//
//   babyhouse_level_probe SCRIPT [SCENE]
//
// "@SERVER@" in the script becomes the server's address. Prints "key value" lines.

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <tuple>

#include "app/driver.h"
#include "frame_log.h"
#include "game_session.h"
#include "houseads/house_ad_server_data.h"
#include "local_file_server.h"
#include "platform/scene/assets.h"
#include "platform/scene/engine.h"
#include "platform/storage/persistent_store.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

// What the house-ad catalogue shows of its downloads; a change means a download was started or
// its result handled in that frame.
auto DownloadState() {
    bh::HouseAdServerData* ads = bh::HouseAdServerData::HouseAd_instance.get();
    if (!ads) return std::make_tuple(std::size_t(0), false, false, false);
    return std::make_tuple(ads->adData.size(), ads->isLoaded, ads->isLoadingAd,
                           ads->ad.has_value());
}

long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs one frame and notes how long it took and what it did.
void TimedFrame(double dt, bh::FrameLog& log) {
    bh::Engine& engine = bh::Engine::Get();
    const auto store = bh::PersistentStore::Main().All();
    const auto downloads = DownloadState();
    const std::uint64_t loads = engine.LoadCount();
    static std::uint64_t lastLoads = 0;
    const bool firstAfterLoad = loads != lastLoads;

    const Clock::time_point start = Clock::now();
    engine.RunFrame(dt);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    unsigned causes = bh::FrameLog::kNone;
    if (bh::PersistentStore::Main().All() != store) causes |= bh::FrameLog::kStoreWrite;
    if (DownloadState() != downloads) causes |= bh::FrameLog::kDownload;
    if (firstAfterLoad || engine.LoadCount() != loads) causes |= bh::FrameLog::kSceneLoad;
    lastLoads = engine.LoadCount();
    log.Add(ms, causes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: babyhouse_level_probe SCRIPT [SCENE]\n";
        return 2;
    }
    const std::string scene = argc > 2 ? argv[2] : "GamePlay";
    bh::GameSession session;
    std::string error;
    if (!session.Start(&error)) {
        std::cerr << "babyhouse_level_probe: " << error << "\n";
        return 3;
    }
    bh::LocalFileServer server(bh::Assets::Dir());
    if (!server.Bound()) {
        std::cerr << "babyhouse_level_probe: cannot start a web server on 127.0.0.1\n";
        return 3;
    }
    const std::string script = Replace(ReadFile(argv[1]), "@SERVER@", server.Address());
    if (script.empty()) {
        std::cerr << "babyhouse_level_probe: cannot read " << argv[1] << "\n";
        return 2;
    }
    if (!bh::Engine::Get().LoadSceneNow(scene, &error)) {
        std::cerr << "babyhouse_level_probe: " << error << "\n";
        return 3;
    }
    bh::FrameLog log;
    bh::Driver driver(argv[1], session.DataDir(), 1.0 / 60.0);
    driver.SetFrameRunner([&log](double dt) { TimedFrame(dt, log); });
    const int status = driver.Run(script);
    std::cout << log.Report() << "served_requests " << server.Served() << "\n"
              << "peak_resident_kb " << PeakResidentKb() << "\n"
              << "script_status " << status << "\n";
    session.Stop();
    return status;
}
