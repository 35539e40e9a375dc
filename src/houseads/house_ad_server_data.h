#pragma once
// The house-ad catalogue: the studio's other apps, promoted inside the game. It downloads the
// catalogue (a JSON array) from AND_Ad_Json_link, keeps its entries in order and walks them in
// rotation: the next active entry whose app is not installed has its picture downloaded and held
// ready, so the house-ad panel can show it at once. The rotation position ("houseAdCounter") and
// each app's show count (under its id) are stored, so the rotation goes on across runs.
// A persistent singleton: the first one lives on with the process, later copies remove
// themselves. The ad mediator reaches it by its registered names (services/house_ad_link.h).

#include <optional>
#include <string>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "houseads/ad.h"
#include "houseads/ad_date_from_server.h"
#include "services/persistent_singleton.h"

namespace bh {

class HouseAdServerData : public Behaviour {
  public:
    static inline Ref<HouseAdServerData> HouseAd_instance;  // the live catalogue

    // Fields marked "scene" come from scene data; the catalogue keeps the others itself.
    std::string AND_Ad_Json_link;          // scene: the catalogue's address
    std::string IOS_Ad_Json_link;          // scene: kept for iOS builds; not read here
    std::vector<AdDateFromServer> adData;  // the catalogue in document order; only appended to
    std::optional<Ad> ad;                  // the last entry whose picture arrived
    std::string url;                       // the address of the last catalogue download
    int currentAd = 0;                     // rotation position, an index into adData
    bool isLoaded = false;                 // a picture is ready and has not been shown yet
    bool isLoaded1 = false;
    bool isLoadingAd = false;  // a search started; cleared when its picture has arrived
    Ref<SceneObject> AdImage;  // scene: the image widget the ad picture is put into
    Ref<SceneObject> panel;    // scene: the house-ad panel; its first child is the ad content
    bool isShow = false;
    std::string deviceInfo = "_p.jpg";      // picture variant for this screen
    bool IsAdAvailableForThisUser = false;  // scene; cleared when every app is installed
    int maxAdCounter = 0;       // scene: a search stops early at an app shown fewer times than this
    int maxRecheckCounter = 0;  // entries of the last catalogue read
    // Scene: every download gives up after this many seconds, so a stalling server costs
    // nothing but the missing ad.
    float downloadTimeout = 15.0f;

    // The live catalogue, made from the "HouseAdServerData" template when no scene holds one.
    static HouseAdServerData* Instance();

    void OnCreate() override;
    void OnFirstFrame() override;

    // The catalogue
    TimedSequence DownloadCatalogue();
    void Processjson(std::string data);
    void LoadHouseAd();
    int CheckAnyAvailableAds();
    bool CheckAppInstall(std::string bundleId);
    void DownloadImages(int countId);
    TimedSequence Start_Downloading(AdDateFromServer obj);
    static float DeviceDiagonalSizeInInches();
    // "_t.jpg" for an Android device whose screen is more than 6.5 inches across, else "_p.jpg".
    static std::string PictureVariantFor(const std::string& operatingSystem, float inches);

    // The panel
    bool ShowHouseAd();
    void ShowInhouseAd();
    void ClickADBtn();
    void DisableAd();

    // Back to the values of a fresh process (tests that run several games in one process).
    static void RestoreStartValues();

    static void Bind(ClassBinder<HouseAdServerData>& b);

  private:
    static inline bool instantiated = false;  // Instance has resolved the live catalogue
    static inline bool IsPersistent = true;   // the catalogue survives scene loads
    bool destroying = false;                  // set on a copy that removes itself
    static PersistentSingleton<HouseAdServerData>::Slots SingletonSlots();
    // Per entry of adData: whether it came from a bundled catalogue, whose pictures may be
    // files of the game; a catalogue from the network may only name web pictures.
    std::vector<bool> bundledEntries_;

    TimedSequence FetchPicture(AdDateFromServer obj, bool bundled);
    void PutAdImage();
    void StoreCounter();
    void CountShow();
    void ShowInterstitialInstead();
    static int AdvancedPosition(int position, int count);
};

}  // namespace bh
