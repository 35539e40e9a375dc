#pragma once
// Device and system services: opening addresses, screen metrics, the operating system, display
// sleep, local time, and screen capture.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bh {

struct OpenedUrl {
    std::uint64_t seq = 0;
    std::string url;
};

class Device {
  public:
    // Opens an http, https or market address with the desktop's handler, without a shell; every
    // other scheme is refused with a warning line. Every address is recorded; the backend launches
    // it (a headless one never does).
    static bool OpenUrl(const std::string& url);
    static const std::vector<OpenedUrl>& OpenedUrls() { return opened_; }
    static bool IsAllowedUrl(const std::string& url);

    static int ScreenWidth() { return width_; }
    static int ScreenHeight() { return height_; }
    static float Dpi() { return dpi_; }
    // The screen the device reports (the driver's `screen`, or the window's size).
    static void SetScreen(int width, int height, float dpi);
    static std::function<void(int, int)> onScreenChanged;  // the UI re-lays out

    static std::string OperatingSystem();
    static int SleepTimeout() { return sleepTimeout_; }  // -1: never sleep, -2: system setting
    static void SetSleepTimeout(int value) { sleepTimeout_ = value; }

    // Local time as text in a strftime format.
    static std::string LocalTimeText(const char* format);

    // Screen capture to a PNG, at a whole-number scale, by the backend (a headless one writes a
    // blank frame of the screen's size). A relative path is inside the data directory.
    static bool CaptureScreenshot(const std::string& path, int scale, std::string* error);

    // Where saved progress, the analytics queue and screenshots live.
    static void SetDataDir(std::string dir) { dataDir_ = std::move(dir); }
    static const std::string& DataDir() { return dataDir_; }
    static std::string InDataDir(const std::string& name);

    static void Reset();

  private:
    static inline std::vector<OpenedUrl> opened_;
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
    static inline int sleepTimeout_ = -2;
    static inline std::string dataDir_ = ".";
};

}  // namespace bh
