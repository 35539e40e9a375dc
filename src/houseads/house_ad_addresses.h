#pragma once
// The address rules of the house ads: what a tap on an ad opens, which pictures a catalogue may
// name, and which ids may serve as the key of an app's show count. A catalogue is data from the
// network, so none of its texts is trusted as an address or a store key as it stands.

#include <optional>
#include <string>

namespace bh {

class HouseAdAddresses {
  public:
    // An Android package name: letters, digits and underscores in dot-separated parts, at least
    // two of them, none empty ("com.cradlewick.bubblefarm").
    static bool IsPackageName(const std::string& id);
    // An http, https or market address with something after the scheme and no space or control
    // character in it.
    static bool IsStoreOrWebAddress(const std::string& id);
    // What a tap on the ad for `id` opens: an address as it is, a package name as its store page
    // ("market://details?id=" + id); nothing for any other text.
    static std::optional<std::string> ClickAddress(const std::string& id);
    // The store page of a package name; nothing when it is not one.
    static std::optional<std::string> StorePage(const std::string& packageName);

    // A catalogue read from the project's own files (asset:// or file://), as opposed to one
    // that came over the network.
    static bool IsBundledAddress(const std::string& catalogueUrl);
    // Whether a catalogue read from `catalogueUrl` may have its picture fetched from
    // `pictureUrl`: http and https always; asset:// and file:// only from a bundled catalogue.
    static bool PictureAllowed(const std::string& pictureUrl, bool bundledCatalogue);

    // An id whose shows may be counted in the persistent store under its own text: an app id
    // cannot then collide with the game's own keys ("Cash", "Levels", ...), none of which has a
    // dot or a scheme.
    static bool CountsAsAppId(const std::string& id);
};

}  // namespace bh
