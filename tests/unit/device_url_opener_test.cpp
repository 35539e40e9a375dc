// Opening links with the desktop's handler: however many the player clicks, and however long the
// handler takes, no frame waits for it and none is left behind as a zombie process.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/desktop/window_backend.h"
#include "platform/scene/engine_context.h"
#include "platform/system/device.h"
#include "zombie_children.h"

namespace bh::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class FakeHandler {
  public:
    // A handler on PATH that takes `seconds` to finish.
    explicit FakeHandler(double seconds) {
        char pattern[] = "/tmp/bh_opener_XXXXXX";
        dir_ = mkdtemp(pattern) ? pattern : "";
        std::string script = dir_ + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nsleep " << seconds << "\n";
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
    }
    ~FakeHandler() {
        setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

  private:
    std::string dir_;
    std::string oldPath_;
};

TEST(DeviceUrlOpener, AHundredClicksLeaveNoZombieAndNeverWait) {
    FakeHandler handler(0.3);
    EngineContext context;
    EngineContext::Scope current(context);
    context.SetBackend(std::make_unique<WindowBackend>());  // links need no open window
    auto start = Clock::now();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(Device::OpenUrl("https://example.com/" + std::to_string(i)));
    double spent = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(spent, 0.3 * 10) << "opening links waited for their handlers";
    auto until = Clock::now() + std::chrono::seconds(10);
    int zombies = ZombieChildren(getpid());
    // The handlers run 0.3 s; well after that every one of them must have been reaped.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    while ((zombies = ZombieChildren(getpid())) > 0 && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(zombies, 0);
    Device::Reset();
}

}  // namespace
}  // namespace bh::test
