// What a tap on a house ad may open, which pictures a catalogue may name, and which ids may key a
// show count.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "houseads/house_ad_addresses.h"

namespace bh {
namespace {

// Runs tables of ids and addresses through the static functions of HouseAdAddresses, which keep
// nothing between calls, so the order of the rows does not matter. Each click row is put to both
// ClickAddress and CountsAsAppId: an id may key a show count exactly when a tap on it would open
// something. Each picture row is asked twice, as if named by a catalogue from the network and by a
// bundled one.
struct ClickCase {
    std::string id;
    std::optional<std::string> opens;
};

TEST(HouseAdAddresses, AClickOpensAnAddressOrAPackagesStorePageAndNothingElse) {
    // A lower-case http or https address and a ready market address pass unchanged, while a dotted
    // package name is turned into its market address. The last row is well formed, 256 letters and
    // then ".b", so its length of 258 characters is what gets it refused.
    const ClickCase cases[] = {
        {"https://games.cradlewick.example/farm", "https://games.cradlewick.example/farm"},
        {"http://games.cradlewick.example/farm", "http://games.cradlewick.example/farm"},
        {"market://details?id=com.cradlewick.farm", "market://details?id=com.cradlewick.farm"},
        {"com.cradlewick.farm", "market://details?id=com.cradlewick.farm"},
        {"com.Cradle_wick.farm2", "market://details?id=com.Cradle_wick.farm2"},
        {"Cash", std::nullopt},  // one part only: no package, and a key of the game's own
        {"com..farm", std::nullopt},
        {".com.farm", std::nullopt},
        {"com.farm.", std::nullopt},
        {"com.farm&id=other", std::nullopt},
        {"com.farm/../x", std::nullopt},
        {"com.farm app", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"intent://scan/#Intent;end", std::nullopt},
        {"HTTPS://games.cradlewick.example", std::nullopt},
        {"https://", std::nullopt},
        {"https://games.example/a b", std::nullopt},
        {"https://games.example/\nrm", std::nullopt},
        {"", std::nullopt},
        {std::string(256, 'a') + ".b", std::nullopt},
    };
    for (const ClickCase& c : cases) {
        // The expectations below do not stop the loop, so the trace is what tells which id a
        // failure belongs to.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(HouseAdAddresses::ClickAddress(c.id), c.opens);
        EXPECT_EQ(HouseAdAddresses::CountsAsAppId(c.id), c.opens.has_value());
    }
    // The list's store page takes package names only, never a ready address.
    EXPECT_EQ(HouseAdAddresses::StorePage("com.cradlewick.farm"),
              "market://details?id=com.cradlewick.farm");
    EXPECT_EQ(HouseAdAddresses::StorePage("https://games.cradlewick.example"), std::nullopt);
}

TEST(HouseAdAddresses, OnlyABundledCatalogueMayNameTheGamesOwnFiles) {
    struct Case {
        const char* picture;
        bool fromNetwork;
        bool fromBundle;
    };
    const Case cases[] = {
        {"https://cdn.example/p.png", true, true},
        {"http://cdn.example/p.png", true, true},
        {"asset://houseads/p.png", false, true},
        {"file:///home/me/p.png", false, true},
        {"ftp://cdn.example/p.png", false, false},
        {"ASSET://houseads/p.png", false, false},
        {"/etc/passwd", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(HouseAdAddresses::PictureAllowed(c.picture, false), c.fromNetwork);
        EXPECT_EQ(HouseAdAddresses::PictureAllowed(c.picture, true), c.fromBundle);
    }
    // The question here is about the catalogue's own address: the two schemes that only bundled
    // catalogues may use for pictures are also the ones that mark a catalogue as bundled.
    EXPECT_TRUE(HouseAdAddresses::IsBundledAddress("asset://houseads/catalogue.json"));
    EXPECT_TRUE(HouseAdAddresses::IsBundledAddress("file:///tmp/catalogue.json"));
    EXPECT_FALSE(HouseAdAddresses::IsBundledAddress("https://cdn.example/catalogue.json"));
    EXPECT_FALSE(HouseAdAddresses::IsBundledAddress(""));
}

}  // namespace
}  // namespace bh
