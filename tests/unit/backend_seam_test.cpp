// The engine reaches the platform only through its backend: links the device accepts go to the
// backend's handler and refused ones never do, screenshots land where the game asks, and a run
// without a window still leaves a picture file of the screen's size.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/scene/engine_context.h"
#include "platform/system/device.h"
#include "platform/system/log.h"

namespace bh::test {
namespace {

namespace fs = std::filesystem;

// A backend that remembers what the engine asked of it.
class RecordingBackend : public Backend {
  public:
    bool Open(const BackendOptions&, std::string*) override { return true; }
    void Close() override {}
    void Frame(double) override {}
    int Run() override { return 0; }
    bool HasScreen() const override { return true; }
    // Writes no file. It keeps the path and scale exactly as they arrive, so a test sees what
    // Device made of the caller's values.
    bool Capture(const std::string& path, int scale, std::string*) override {
        captures.push_back({path, scale});
        return true;
    }
    // The address is noted before the result is given, so a launch that is set to fail still shows
    // up in the list.
    bool LaunchUrl(const std::string& url) override {
        launched.push_back(url);
        return launchWorks;
    }
    bool ShowError(const std::string&, const std::string&) override { return false; }

    struct Shot {
        std::string path;
        int scale;
    };
    std::vector<std::string> launched;
    std::vector<Shot> captures;
    bool launchWorks = true;
};

class BackendSeam : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        Device::Reset();
        auto made = std::make_unique<RecordingBackend>();
        // The raw pointer is taken before ownership moves into the context. Moving a unique_ptr
        // leaves the object where it is, so the tests can go on reading the recordings through it.
        backend = made.get();
        context.SetBackend(std::move(made));
    }
    void TearDown() override {
        Device::Reset();
        // The screenshot test points the data directory elsewhere, so it is set back here for
        // whatever runs next.
        Device::SetDataDir(".");
    }
    EngineContext context;
    // Declared after the context, so it is built once the context exists and destroyed before it.
    // The scope never refers to a dead context.
    EngineContext::Scope current{context};
    RecordingBackend* backend = nullptr;
};

TEST_F(BackendSeam, OnlyCheckedAddressesReachTheHandler) {
    struct Case {
        std::string url;
        bool launched;
    };
    // The refused rows differ in kind: two have other schemes, one has a scheme but no host, and
    // one starts like an accepted address but carries a line break.
    const std::vector<Case> cases = {
        {"https://example.com/game", true},
        {"http://example.com", true},
        {"market://details?id=x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.com/\nrm -rf /", false},
    };
    for (const auto& c : cases) {
        // Emptied for each row so that the count is zero or one for that address alone. The
        // Device's own list is left to grow, and its total of three after the loop shows that
        // refused addresses leave no record.
        backend->launched.clear();
        const bool opened = Device::OpenUrl(c.url);
        EXPECT_EQ(opened, c.launched) << c.url;
        EXPECT_EQ(backend->launched.size(), c.launched ? 1u : 0u) << c.url;
    }
    EXPECT_EQ(Device::OpenedUrls().size(), 3u);
}

TEST_F(BackendSeam, AHandlerThatFailsIsReportedAsFailedButStillRecorded) {
    backend->launchWorks = false;
    EXPECT_FALSE(Device::OpenUrl("https://example.com/"));
    // Stops the test here if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(Device::OpenedUrls().size(), 1u);
    EXPECT_EQ(Device::OpenedUrls()[0].url, "https://example.com/");
}

TEST_F(BackendSeam, ScreenshotsGoToTheDataDirectoryAtABoundedScale) {
    Device::SetDataDir("/tmp/bh_seam_data");
    std::string error;
    // A relative name is joined to the data directory, while the absolute one in the next call is
    // kept as it is. The scale is held between 1 and 8: 20 becomes 8, and 0 becomes 1.
    ASSERT_TRUE(Device::CaptureScreenshot("shot.png", 20, &error));
    ASSERT_TRUE(Device::CaptureScreenshot("/abs/shot.png", 0, &error));
    ASSERT_EQ(backend->captures.size(), 2u);
    EXPECT_EQ(backend->captures[0].path, "/tmp/bh_seam_data/shot.png");
    EXPECT_EQ(backend->captures[0].scale, 8);
    EXPECT_EQ(backend->captures[1].path, "/abs/shot.png");
    EXPECT_EQ(backend->captures[1].scale, 1);
}

// Reads the width and height from a PNG's header.
bool PngSize(const std::string& path, int* w, int* h) {
    // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width sits at byte 16 and the height at byte 20. The first 24 bytes are enough;
    // a shorter file returns false and leaves both outputs untouched.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[24];
    const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!ok) return false;
    // PNG numbers are stored with the highest byte first. A width of 640 is stored as 0, 0, 2,
    // 128, which gives 2 * 256 + 128. The unsigned bytes keep 128 from turning negative.
    auto be = [&](int at) {
        return int(head[at]) << 24 | int(head[at + 1]) << 16 | int(head[at + 2]) << 8 |
               int(head[at + 3]);
    };
    *w = be(16);
    *h = be(20);
    return true;
}

TEST(HeadlessBackend, NeverLaunchesAndWritesABlankFrameOfTheScreensSize) {
    Log::SetEcho(false);
    EngineContext context;  // its backend is a headless one until told otherwise
    EngineContext::Scope current(context);
    EXPECT_FALSE(Backend::Current().HasScreen());
    EXPECT_NE(dynamic_cast<HeadlessBackend*>(&Backend::Current()), nullptr);
    // Opening succeeds here even without a window, and the address is recorded just as it is with
    // a real handler.
    EXPECT_TRUE(Device::OpenUrl("https://example.com/"));
    EXPECT_EQ(Device::OpenedUrls().size(), 1u);

    const fs::path dir = fs::temp_directory_path() / "bh_headless_shot";
    fs::create_directories(dir);
    // The picture's size is the screen's size times the scale, so 320 by 200 at scale 2 must give
    // 640 by 400.
    Device::SetScreen(320, 200, 96.0f);
    std::string error;
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(Device::CaptureScreenshot(path, 2, &error)) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(PngSize(path, &w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    // The folder "missing" is never created, so the file cannot be opened for writing and the call
    // must fail with a reason.
    EXPECT_FALSE(Device::CaptureScreenshot((dir / "missing" / "shot.png").string(), 1, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);

    // This test has no fixture to tidy up after it, so it resets the shared Device state and
    // removes its folder itself.
    Device::Reset();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bh::test
