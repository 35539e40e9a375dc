/*
 * Gives one text to two house-ad components in turn, each in its own empty scene, and fails when a
 * count, position or index breaks its rule. A full reset separates the two, so the list starts
 * without the catalogue's scene or stored values.
 */
#include "entries/house_ad_catalogue_entry.h"

#include "entries/fuzz_sandbox.h"
#include "houseads/house_ad_data.h"
#include "houseads/house_ad_server_data.h"
#include "platform/scene/engine.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/installed_apps.h"

namespace bh::fuzz {
namespace {

// An app the player has, so the rotation also skips entries.
constexpr const char* kInstalledApp = "com.cradlewick.bubblefarm";

void Catalogue(Scene* scene, const std::string& text) {
    auto* catalogue = scene->CreateRoot("HouseAdServerData")->Add<HouseAdServerData>();
    FuzzSandbox::Require(catalogue != nullptr, "no catalogue was made");
    catalogue->maxAdCounter = 1;
    catalogue->Processjson(text);
    catalogue->Processjson(text);
    // Relies on reads adding to adData: 3 entries kept twice make 6, while 3 and then 4 make an
    // odd 7.
    FuzzSandbox::Require(catalogue->adData.size() % 2 == 0,
                         "a second read of one catalogue kept a different number of entries");
    catalogue->ShowHouseAd();
    catalogue->ClickADBtn();
    catalogue->DisableAd();
    // With an empty catalogue only the sign is checked, as no position lies below a size of zero.
    const int position = PersistentStore::Main().GetInt("houseAdCounter");
    FuzzSandbox::Require(
        position >= 0 && (catalogue->adData.empty() || position < int(catalogue->adData.size())),
        "the stored rotation position is outside the catalogue");
}

void List(Scene* scene, const std::string& text) {
    auto* list = scene->CreateRoot("HouseAdData")->Add<HouseAdData>();
    list->Processjson(text);
    list->ShowHouseAd();
    list->ClickADBtn();
    // Goes one past both ends: for two entries, -1 and 2 must give nothing while 0 and 1 give a
    // value.
    for (int i = -1; i <= int(list->adData.size()); ++i)
        FuzzSandbox::Require(
            list->GetAdData(i).has_value() == (i >= 0 && i < int(list->adData.size())),
            "GetAdData answers outside the list");
}

}  // namespace

void HouseAdCatalogueEntry::Run(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox::Prepare();
    FuzzSandbox::FreshGame();
    const std::string text = FuzzSandbox::Text(data, size);
    // Must follow FreshGame, which clears the override; the next reset drops it again, so List
    // runs without it.
    InstalledApps::Override({kInstalledApp});
    Catalogue(Engine::Get().StartEmptyScene("FuzzHouseAds"), text);
    FuzzSandbox::FreshGame();
    List(Engine::Get().StartEmptyScene("FuzzHouseAdList"), text);
    FuzzSandbox::FreshGame();
}

}  // namespace bh::fuzz
