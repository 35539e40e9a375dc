/*
 * Serves the backend interface without a display: opening pins the reported network state to a
 * local one, a frame goes straight to the engine, and a capture writes a plain white PNG.
 */
#include "platform/headless/headless_backend.h"

#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

#include "platform/net/network.h"
#include "platform/scene/engine.h"
#include "platform/system/device.h"

namespace bh {

bool HeadlessBackend::Open(const BackendOptions&, std::string*) {
    Network::OverrideReachability(Reachability::ReachableViaLocalAreaNetwork);
    return true;
}

void HeadlessBackend::Frame(double seconds) {
    Engine::Get().RunFrame(seconds);
}

// There is no picture, but the file still appears where the game expects it.
bool HeadlessBackend::Capture(const std::string& path, int scale, std::string* error) {
    const int w = Device::ScreenWidth() * scale, h = Device::ScreenHeight() * scale;
    // Three bytes per pixel, all 255: a 100 by 50 screen at scale 2 takes 200 * 100 * 3 = 60000
    // bytes.
    std::vector<std::uint8_t> blank(std::size_t(w) * std::size_t(h) * 3, 255);
    if (!stbi_write_png(path.c_str(), w, h, 3, blank.data(), w * 3)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace bh
