/*
 * Checks requests to open addresses or capture the screen, then hands them to the current backend,
 * which does the work. Screen metrics, the sleep setting and the data directory are process-wide
 * statics, not engine context state. The clock and system name come straight from the operating
 * system.
 */
#include "platform/system/device.h"

#include <sys/utsname.h>

#include <ctime>

#include "platform/backend/backend.h"
#include "platform/system/log.h"
#include "platform/system/records.h"

namespace bh {

std::function<void(int, int)> Device::onScreenChanged;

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
    // Recorded before the launch, so an address the backend fails to launch is still listed.
    opened_.push_back(OpenedUrl{NextRecordSeq(), url});
    return Backend::Current().LaunchUrl(url);
}

void Device::SetScreen(int width, int height, float dpi) {
    // The form !(dpi > 0) refuses NaN as well, which dpi <= 0 would let through.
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
    // strftime returns 0 when the text and its terminator do not fit in the buffer, which gives an
    // empty string.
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
    return Backend::Current().Capture(target, scale, error);
}

// The data directory and onScreenChanged keep their values, and the callback is not called.
void Device::Reset() {
    opened_.clear();
    width_ = 1280;
    height_ = 720;
    dpi_ = 96.0f;
    sleepTimeout_ = -2;
}

}  // namespace bh
