#pragma once
// The house-ad list: a simpler cross-promotion with a fixed list address and per-platform
// entries. It downloads the list on its first frame, shows its panel when the first entry is
// switched on for Android, and a tap sends the player to that app's store page. After the list
// is read the picture of the current entry is fetched too, so the panel's show button can open
// the animated ad (ShowHouseAdAnimation on the same object).

#include <optional>
#include <string>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "houseads/ad_data.h"
#include "houseads/my_ad.h"

namespace bh {

class HouseAdData : public Behaviour {
  public:
    static constexpr const char* kListAddress =
        "https://cdn.babyhouse.example/Cradlewick/chapter_CrossPromotion_new.json";

    // Object
    std::vector<AdData> adData;  // the list in document order; only appended to
    std::optional<MyAd> ad;      // the entry whose picture arrived
    std::string url;             // the address of the last list download
    int currentAd = 0;           // rotation position, shared with the catalogue's
    bool isLoaded = false;       // a picture is ready
    bool isLoaded1 = false;
    // Scene-configured
    Ref<SceneObject> AdImage;  // the image widget the picture goes into
    Ref<SceneObject> panel;    // the house-ad panel
    // Object
    bool isShow = false;
    std::string deviceInfo = "_p.jpg";
    // Scene-configured: every download gives up after this many seconds.
    float downloadTimeout = 15.0f;

    void OnCreate() override;
    void OnFirstFrame() override;

    TimedSequence DownloadAdList();
    void Processjson(std::string data);
    std::optional<AdData> GetAdData(int id);
    void DownloadImages(int countId);
    TimedSequence Start_Downloading(AdData obj);
    void ShowHouseAd();
    void ClickADBtn();
    static float DeviceDiagonalSizeInInches();

    // A decimal integer as the list writes it: optional blanks around an optional sign and
    // digits (" 1 " reads 1); nothing for any other text or one out of range.
    static std::optional<int> ParseInteger(const std::string& text);

    static void Bind(ClassBinder<HouseAdData>& b);
};

}  // namespace bh
