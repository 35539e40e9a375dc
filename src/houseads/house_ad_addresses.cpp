/*
 * Judges the ids and addresses of house ads by their text alone; nothing is opened or looked up. A
 * click goes to the id itself when that is a full address, or else to a store page built from a
 * package name. Which pictures are allowed depends on where the catalogue came from.
 */
#include "houseads/house_ad_addresses.h"

#include <algorithm>
#include <cctype>

namespace bh {
namespace {

constexpr std::size_t kMaxIdLength = 255;
constexpr std::size_t kMaxAddressLength = 2048;
constexpr const char* kStorePagePrefix = "market://details?id=";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsIdCharacter(char c) {
    // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

bool HouseAdAddresses::IsPackageName(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    int parts = 0;
    std::size_t start = 0;
    // The bound includes size() so that a trailing dot gets one more round: in "com.app." the last
    // start is 8, equal to the size, and the empty part is refused. For "com.app" start ends at 8,
    // past the size of 7, with two parts counted.
    while (start <= id.size()) {
        std::size_t dot = id.find('.', start);
        if (dot == std::string::npos) dot = id.size();
        if (dot == start) return false;  // an empty part: a leading, trailing or double dot
        if (!std::all_of(id.begin() + long(start), id.begin() + long(dot), IsIdCharacter))
            return false;
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

bool HouseAdAddresses::IsStoreOrWebAddress(const std::string& id) {
    if (id.size() > kMaxAddressLength) return false;
    bool schemeOk = false;
    // A bare scheme with nothing after it fails, and the match is case-sensitive.
    for (const char* scheme : {"http://", "https://", "market://"})
        if (StartsWith(id, scheme) && id.size() > std::string(scheme).size()) schemeOk = true;
    if (!schemeOk) return false;
    // The address goes to the desktop's handler as one argument; spaces and control characters
    // have no business in it.
    return std::none_of(id.begin(), id.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Unsigned, so bytes from 0x80 up pass instead of comparing as negative.
        return u <= 0x20 || u == 0x7F;
    });
}

std::optional<std::string> HouseAdAddresses::ClickAddress(const std::string& id) {
    if (IsStoreOrWebAddress(id)) return id;
    return StorePage(id);
}

std::optional<std::string> HouseAdAddresses::StorePage(const std::string& packageName) {
    if (!IsPackageName(packageName)) return std::nullopt;
    return kStorePagePrefix + packageName;
}

bool HouseAdAddresses::IsBundledAddress(const std::string& catalogueUrl) {
    return StartsWith(catalogueUrl, "asset://") || StartsWith(catalogueUrl, "file://");
}

bool HouseAdAddresses::PictureAllowed(const std::string& pictureUrl, bool bundledCatalogue) {
    if (StartsWith(pictureUrl, "http://") || StartsWith(pictureUrl, "https://")) return true;
    // A catalogue from elsewhere cannot point at asset or file pictures.
    return bundledCatalogue && IsBundledAddress(pictureUrl);
}

bool HouseAdAddresses::CountsAsAppId(const std::string& id) {
    return IsPackageName(id) || IsStoreOrWebAddress(id);
}

}  // namespace bh
