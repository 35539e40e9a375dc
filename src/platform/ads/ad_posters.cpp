/*
 * Supplies the poster an ad shows, in rotation. Next reads the JSON catalogue when it is first
 * needed, keeps the entries in static storage and decodes a picture when its poster first comes
 * up. SetCatalogue and Reset touch no file; they clear the loaded flag, and the following Next
 * does the reading.
 */
#include "platform/ads/ad_posters.h"

#include <stb/stb_image.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/scene/assets.h"
#include "platform/system/log.h"

namespace bh {
namespace {

constexpr const char* kAssetScheme = "asset://";
constexpr int kMaxPictureSide = 2048;

// The file an asset:// address names inside the assets folder; "" for any other address, or
// one that would climb out of the folder.
std::string AssetFile(const std::string& address) {
    const std::string scheme = kAssetScheme;
    if (address.compare(0, scheme.size(), scheme) != 0) return "";
    const std::string path = address.substr(scheme.size());
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return "";
    return path;
}

std::string TextField(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    // The type is checked first because get would throw on a number or null.
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const AdPosters::Poster* AdPosters::Next() {
    if (!loaded_) Load();
    if (posters_.empty()) return nullptr;
    Poster& poster = posters_[next_ % posters_.size()];
    next_ = (next_ + 1) % posters_.size();
    if (!poster.picture && !poster.picturePath.empty()) {
        poster.picture = Decode(poster.picturePath);
        if (!poster.picture) poster.picturePath.clear();  // tried once: shown without a picture
    }
    // Points into posters_, so it is good only until Load or Reset clears the vector.
    return &poster;
}

void AdPosters::SetCatalogue(const std::string& relativePath) {
    catalogue_ = relativePath;
    loaded_ = false;
}

void AdPosters::Reset() {
    catalogue_ = kDefaultCatalogue;
    loaded_ = false;
    posters_.clear();
    next_ = 0;
}

void AdPosters::Load() {
    // Set before reading, so a missing catalogue is tried and warned about once, not at each ad.
    loaded_ = true;
    posters_.clear();
    next_ = 0;
    const std::string file = Assets::Dir() + "/" + catalogue_;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    // With exceptions off, empty or malformed text yields a discarded value, which fails the array
    // check below; a file that did not open ends there too.
    nlohmann::json entries = nlohmann::json::parse(text.str(), nullptr, false);
    if (!entries.is_array()) {
        Log::Warning("Ad posters: " + file + " is not a readable catalogue; ads show no poster");
        return;
    }
    for (const auto& entry : entries) {
        if (!entry.is_object()) continue;
        Poster poster{TextField(entry, "name"), TextField(entry, "desc"),
                      AssetFile(TextField(entry, "image_url")), nullptr};
        if (poster.name.empty()) continue;
        posters_.push_back(std::move(poster));
    }
}

std::shared_ptr<Sprite> AdPosters::Decode(const std::string& path) {
    const std::string file = Assets::Dir() + "/" + path;
    int width = 0, height = 0, channels = 0;
    // Reads the picture's header alone, so an oversized one is refused before its pixels are
    // allocated. A side of 2048 passes, 2049 does not.
    if (!stbi_info(file.c_str(), &width, &height, &channels) || width <= 0 || height <= 0 ||
        width > kMaxPictureSide || height > kMaxPictureSide) {
        Log::Warning("Ad posters: " + file + " is not a picture of at most " +
                     std::to_string(kMaxPictureSide) + " pixels a side");
        return nullptr;
    }
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning("Ad posters: " + file + " could not be decoded");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "adposter/" + path;
    sprite->width = width;
    sprite->height = height;
    // Four channels were requested, so a pixel takes 4 bytes whatever the file holds: 320 by 50
    // gives 64000.
    sprite->pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return sprite;
}

}  // namespace bh
