#include "platform/system/device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <stb/stb_image_write.h>

#ifdef BH_WEB
#include <emscripten/emscripten.h>
#endif

#include <cerrno>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/scene/records.h"
#include "platform/system/log.h"

extern char** environ;

namespace bh {

std::function<void(int, int)> Device::onScreenChanged;
std::function<bool(const std::string&, int, std::string*)> Device::capture;

bool Device::IsAllowedUrl(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) return true;
    return false;
}

bool Device::OpenUrl(const std::string& url) {
    if (!IsAllowedUrl(url)) {
        Log::Warning("Refused to open \"" + url +
                     "\": only http, https and market addresses are opened");
        return false;
    }
    if (url.find_first_of("\n\r") != std::string::npos) {
        Log::Error("Refused to open an address with a line break in it");
        return false;
    }
    opened_.push_back(OpenedUrl{NextRecordSeq(), url});
    if (headless_) return true;
#ifdef BH_WEB
    // In the browser a link opens in a new tab, cut off from the game's page; the game stays.
    const int opened = MAIN_THREAD_EM_ASM_INT(
        {
            var w = window.open(UTF8ToString($0), "_blank");
            if (!w) return 0;
            w.opener = null;
            return 1;
        },
        url.c_str());
    if (!opened) {
        Log::Error("Could not open \"" + url + "\": the browser blocked the new tab");
        return false;
    }
    return true;
#else
    // The address is one argument of the handler, never text for a shell.
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not open \"" + url +
                   "\": no desktop handler (xdg-open) could be started");
        return false;
    }
    // The handler ends on its own time (often at once, sometimes with the browser): a small
    // thread of its own waits for it, so it never lingers as a zombie and no frame waits.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

void Device::SetScreen(int width, int height, float dpi) {
    if (width <= 0 || height <= 0 || !(dpi > 0)) {
        Log::Error("Screen size must be positive, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
    dpi_ = dpi;
    if (onScreenChanged) onScreenChanged(width, height);
}

std::string Device::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string Device::LocalTimeText(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[128];
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

std::string Device::InDataDir(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return dataDir_ + "/" + name;
}

bool Device::CaptureScreenshot(const std::string& path, int scale, std::string* error) {
    scale = scale < 1 ? 1 : (scale > 8 ? 8 : scale);
    std::string target = InDataDir(path);
    if (capture) return capture(target, scale, error);
    int w = width_ * scale, h = height_ * scale;
    std::vector<std::uint8_t> blank(std::size_t(w) * std::size_t(h) * 3, 255);
    if (!stbi_write_png(target.c_str(), w, h, 3, blank.data(), w * 3)) {
        *error = "cannot write " + target;
        return false;
    }
    return true;
}

void Device::Reset() {
    opened_.clear();
    width_ = 1280;
    height_ = 720;
    dpi_ = 96.0f;
    sleepTimeout_ = -2;
}

}  // namespace bh
