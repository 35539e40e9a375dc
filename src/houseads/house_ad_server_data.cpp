/*
 * Keeps a catalogue of promoted apps in one persistent object, chooses which to show, fetches its
 * picture and shows it in a panel. OnFirstFrame starts DownloadCatalogue, Processjson fills
 * adData, LoadHouseAd settles currentAd and FetchPicture fills ad and sets isLoaded. ShowHouseAd
 * uses that picture up and advances the position; ClickADBtn ends in DisableAd, which hides the
 * panel and searches for the next picture. The position is mirrored in the persistent store, and
 * bundledEntries_ runs parallel to adData, so that each entry keeps the origin of its catalogue.
 */
#include "houseads/house_ad_server_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/net.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/ui.h"
#include "houseads/house_ad_addresses.h"
#include "houseads/picture_download.h"
#include "houseads/show_house_ad_animation.h"
#include "services/ads_mediator.h"
#include "services/analytics_mediator.h"
#include "services/persistent_singleton.h"
#include "services/saturating_count.h"

namespace bh {
namespace {

using Singleton = PersistentSingleton<HouseAdServerData>;
// The texts are matched by position, so their order has to follow that of Singleton::Texts.
constexpr Singleton::Texts kSingletonTexts{
    "HouseAdServerData",
    "The default HouseAdServerData template failed to load; creating a bare HouseAdServerData",
    "Problem during the creation of HouseAd_instance",
    "Destroying HouseAd_instance, already exists..."};
// The same key text as in house_ad_data.cpp, so both rotations read and write one stored position.
constexpr const char* kCounterKey = "houseAdCounter";
// Compared as text, unlike the parsed value of the house-ad list: " 1 " or "01" does not count as
// active here.
constexpr const char* kActive = "1";
constexpr float kLargeScreenInches = 6.5f;
// Caps on what a server can make the game hold: a catalogue is a few kilobytes, a poster a few
// hundred.
constexpr std::size_t kMaxCatalogueBytes = 256u << 10;
constexpr std::size_t kMaxPictureBytes = 4u << 20;
constexpr int kMaxPictureSide = 4096;
constexpr double kMinTimeoutSeconds = 0.5;
constexpr double kMaxTimeoutSeconds = 120.0;

PersistentStore& Store() {
    return PersistentStore::Main();
}

double TimeoutSeconds(float configured) {
    double t = configured;
    // The test is negated on purpose of NaN: it fails every comparison, so a plain t <
    // kMinTimeoutSeconds would let it through.
    if (!(t >= kMinTimeoutSeconds)) return kMinTimeoutSeconds;  // also a NaN
    return std::min(t, kMaxTimeoutSeconds);
}

// A float in its shortest round-trip decimal form ("6.8847", "5").
std::string FloatText(float value) {
    // Shortest-form floats fit well within 32 characters. to_chars writes no terminating zero, so
    // the string is built from the start and end pointers.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// The five members of a catalogue entry as text; nothing (with a line) when one is missing or
// null.
std::optional<AdDateFromServer> ReadEntry(const JsonReader& element, int index) {
    AdDateFromServer entry;
    // The pointers lead into the local entry. Members are read in this order, and the first one
    // without a text ends the reading.
    const std::pair<const char*, std::string*> members[] = {{"id", &entry.id},
                                                            {"name", &entry.name},
                                                            {"image_url", &entry.image_url},
                                                            {"value", &entry.value},
                                                            {"desc", &entry.desc}};
    for (const auto& [key, text] : members) {
        std::optional<std::string> value = element.Member(key).Text();
        if (!value) {
            Log::Info("House-ad catalogue entry " + std::to_string(index) + " has no \"" + key +
                      "\" (or it is null); the catalogue is read no further");
            return std::nullopt;
        }
        *text = std::move(*value);
    }
    return entry;
}

void SendAnalytics(Analytics_Type event) {
    if (Analytics_Mediator* analytics = Analytics_Mediator::Analytics_Mediator_instance.get())
        analytics->Call_FireBase(event, 0);
    else
        Log::Warning("House ads: no analytics mediator to send the event to");
}

// An unset scene reference is skipped, so the catalogue also runs on an object that has no panel
// configured.
void Show(const Ref<SceneObject>& object, bool show) {
    if (object) object->SetActive(show);
}

}  // namespace

// ---- Persistent singleton -------------------------------------------------------------------

HouseAdServerData* HouseAdServerData::Instance() {
    return Singleton::Instance(SingletonSlots(), kSingletonTexts);
}

void HouseAdServerData::OnCreate() {
    // An object whose claim fails leaves here, before its picture variant is worked out.
    if (!Singleton::Claim(this, SingletonSlots(), kSingletonTexts, Singleton::Choice::OneLive))
        return;
    deviceInfo = PictureVariantFor(Device::OperatingSystem(), DeviceDiagonalSizeInInches());
}

void HouseAdServerData::OnFirstFrame() {
    // When Keep answers false no sequence starts, so such an object neither downloads a catalogue
    // nor moves the stored position.
    if (!Singleton::Keep(this, SingletonSlots(), Singleton::Choice::OneLive)) return;
    StartSequence(DownloadCatalogue());
}

// Gathers the shared statics and the per-object destroying flag for the PersistentSingleton calls.
// Instance, OnCreate and OnFirstFrame all go through here, so they work on the same state.
PersistentSingleton<HouseAdServerData>::Slots HouseAdServerData::SingletonSlots() {
    return {HouseAd_instance, instantiated, IsPersistent, &HouseAdServerData::destroying};
}

// Resets only the three statics; the catalogue, the position and the picture belong to the object
// and are not touched.
void HouseAdServerData::RestoreStartValues() {
    HouseAd_instance = nullptr;
    instantiated = false;
    IsPersistent = true;
}

// ---- The catalogue --------------------------------------------------------------------------

TimedSequence HouseAdServerData::DownloadCatalogue() {
    currentAd = Store().GetInt(kCounterKey);
    // Set before the request goes out, because Processjson judges from url whether the entries
    // count as bundled and names it in its warning.
    url = AND_Ad_Json_link;
    auto request = WebRequest::Get(url, TimeoutSeconds(downloadTimeout), kMaxCatalogueBytes);
    // A named awaiter around a plain pointer: this compiler mishandles temporaries with captured
    // shared pointers inside a co_await expression.
    WebRequest* pending = request.get();
    auto arrived = WaitUntil([pending] { return pending->IsDone(); });
    co_await arrived;
    if (!request->Succeeded()) {
        Log::Info("ERROR: " + Log::Remote(PictureDownload::FailureText(*request)));
        co_return;
    }
    Log::Info(Log::Remote(request->Text()));
    Processjson(request->Text());
}

void HouseAdServerData::Processjson(std::string data) {
    std::string error;
    JsonReader catalogue = JsonReader::Parse(data, &error);
    if (!catalogue.Exists()) {
        Log::Warning("The house-ad catalogue is not JSON: " + Log::Remote(error) +
                     (url.empty() ? std::string() : " (from " + Log::Remote(url) + ")"));
        return;
    }
    if (!catalogue.IsArray()) Log::Info("The house-ad catalogue is not a JSON array: no entries");
    const bool bundled = HouseAdAddresses::IsBundledAddress(url);
    maxRecheckCounter = catalogue.Count();
    for (int i = 0; i < catalogue.Count(); ++i) {
        std::optional<AdDateFromServer> entry = ReadEntry(catalogue.At(i), i);
        if (!entry) return;  // the entries before it stay; no search starts
        // Both vectors grow together, as DownloadImages looks up the flag by the entry's index.
        // Entries from an earlier catalogue keep the flag they were read with.
        adData.push_back(std::move(*entry));
        bundledEntries_.push_back(bundled);
    }
    LoadHouseAd();
}

// Runs after a catalogue is read, after the panel is hidden, and when ShowHouseAd has no picture
// ready. With an empty adData the loop condition holds before any element is touched,
// CheckAnyAvailableAds gives -1 and the method returns with position 0.
void HouseAdServerData::LoadHouseAd() {
    const int count = int(adData.size());
    // Start at the stored position when that entry is active, else at the first active entry.
    while (currentAd < 0 || currentAd >= count || adData[std::size_t(currentAd)].value != kActive) {
        // The index found is in range and active, so the loop body runs once at most. A stored 5
        // with 3 entries, of which only the second is active, becomes 1.
        currentAd = CheckAnyAvailableAds();
        if (currentAd == -1) {
            Log::Info("No Ads available Error Code -1");
            currentAd = 0;
            Store().SetInt(kCounterKey, 0);
            return;
        }
        StoreCounter();
    }
    Log::Info("load start");
    isLoadingAd = true;
    // The first app in rotation order that is not installed gets its picture; the skip moves on
    // without looking at `value`, and a low show count only ends the scan early.
    bool installed = true;
    for (int i = 0; i < count; ++i) {
        installed = CheckAppInstall(adData[std::size_t(currentAd)].id);
        if (installed) {
            // Steps past an installed app and wraps at the end: with 3 entries, position 2 goes to
            // 0. The loop counter i only limits the scan to one round.
            currentAd = AdvancedPosition(currentAd, count);
        } else if (Store().GetInt(adData[std::size_t(i)].id) < maxAdCounter) {
            Log::Info("start downloading find");
            Log::Info("start downloading 1");
            DownloadImages(currentAd);
            return;
        }
    }
    // Not installed here means that the scan ran out of rounds while standing on such an app, so
    // currentAd still points at it.
    if (!installed) {
        Log::Info("start downloading 1");
        DownloadImages(currentAd);
        return;
    }
    // Every app is installed already: nothing to promote to this player.
    IsAdAvailableForThisUser = false;
    // A full round of skips has brought currentAd back to where it began, so one more step makes
    // the next search start further on. From 1 with 3 entries it goes 2, 0, 1, and then 2 is
    // stored.
    currentAd = AdvancedPosition(currentAd, count);
    StoreCounter();
}

int HouseAdServerData::CheckAnyAvailableAds() {
    for (std::size_t i = 0; i < adData.size(); ++i)
        if (adData[i].value == kActive) return int(i);
    return -1;
}

bool HouseAdServerData::CheckAppInstall(std::string bundleId) {
    // An exception that got out would leave LoadHouseAd halfway, after isLoadingAd was set.
    // Counting the app as not installed lets its ad be shown instead.
    try {
        if (InstalledApps::IsInstalled(bundleId)) {
            Log::Info("install");
            return true;
        }
    } catch (const std::exception&) {
        // A query that fails counts as not installed.
    }
    Log::Info(" no install");
    return false;
}

void HouseAdServerData::DownloadImages(int countId) {
    Log::Info("start downloading");
    if (countId < 0 || countId >= int(adData.size())) {
        Log::Error("HouseAdServerData: there is no catalogue entry " + std::to_string(countId) +
                   " to download the picture of");
        return;
    }
    const std::size_t i = std::size_t(countId);
    // An entry without a flag counts as not bundled, which is the stricter rule: only http and
    // https pictures. The entry is copied into the coroutine, so later changes to adData do not
    // reach it.
    StartSequence(FetchPicture(adData[i], i < bundledEntries_.size() && bundledEntries_[i]));
}

// An entry handed in from outside has no index to look its flag up by, so its origin is judged by
// the address of the last catalogue.
TimedSequence HouseAdServerData::Start_Downloading(AdDateFromServer obj) {
    return FetchPicture(std::move(obj), HouseAdAddresses::IsBundledAddress(url));
}

TimedSequence HouseAdServerData::FetchPicture(AdDateFromServer obj, bool bundled) {
    if (!HouseAdAddresses::PictureAllowed(obj.image_url, bundled)) {
        Log::Info("refused: the house-ad picture \"" + Log::Remote(obj.image_url) +
                  "\" is not an http or https address");
        // PutAdImage runs at the end of each path. After a refusal or a failure it puts back the
        // picture still held in ad, if there is one.
        PutAdImage();
        co_return;
    }
    PictureDownload::Limits limits;
    limits.timeoutSeconds = TimeoutSeconds(downloadTimeout);
    limits.maxBytes = kMaxPictureBytes;
    limits.maxSide = kMaxPictureSide;
    auto picture = PictureDownload::Start(obj.image_url, limits);
    PictureDownload* pending = picture.get();  // see DownloadCatalogue
    auto arrived = WaitUntil([pending] { return pending->IsDone(); });
    co_await arrived;
    if (!picture->Succeeded()) {
        Log::Info(Log::Remote(picture->Error()));
    } else {
        // The sprite covers the whole picture, centred, which is how every sprite is drawn.
        ad = Ad{obj.id, obj.name, picture->TakeSprite("houseads/" + obj.id), obj.value, obj.desc};
        // Set only once ad holds the new sprite, since ShowHouseAd looks at this flag alone. A
        // failed download leaves the flag as it was.
        isLoaded = true;
        isLoadingAd = false;
        Log::Info("Loading_Complete_house_ad" + Device::LocalTimeText("%I:%M:%S"));
    }
    PutAdImage();
}

float HouseAdServerData::DeviceDiagonalSizeInInches() {
    const float dpi = Device::Dpi();
    const float width = float(Device::ScreenWidth()) / dpi;
    const float height = float(Device::ScreenHeight()) / dpi;
    // The diagonal by Pythagoras: 1080 by 1920 pixels at 320 dpi is 3.375 by 6 inches, about 6.88,
    // which PictureVariantFor counts as a large screen.
    const float inches = std::sqrt(width * width + height * height);
    Log::Info("Getting device inches: " + FloatText(inches));
    return inches;
}

// Gives "_t.jpg" only for Android above 6.5 inches; exactly 6.5, or another system at any size,
// gives "_p.jpg".
std::string HouseAdServerData::PictureVariantFor(const std::string& operatingSystem, float inches) {
    const bool android = operatingSystem.find("Android") != std::string::npos;
    return android && inches > kLargeScreenInches ? "_t.jpg" : "_p.jpg";
}

// ---- The panel ------------------------------------------------------------------------------

bool HouseAdServerData::ShowHouseAd() {
    // Without a picture the request goes to the ad mediator, and a new search starts so that a
    // later call may find one ready. False tells the caller that no house ad was shown.
    if (!isLoaded) {
        ShowInterstitialInstead();
        LoadHouseAd();
        return false;
    }
    Log::Info("in show House Ad");
    PutAdImage();
    StoreCounter();
    // Has to come before the position advances, because CountShow takes the id from the entry at
    // currentAd.
    CountShow();
    Show(panel, true);
    if (panel && panel->Child(0)) panel->Child(0)->SetActive(true);
    if (auto* animation = Owner()->Get<ShowHouseAdAnimation>()) animation->OnOpenBtnClick();
    // The next picture is searched for when the panel is closed or clicked.
    currentAd = AdvancedPosition(currentAd, int(adData.size()));
    StoreCounter();
    // The picture is used up, so another show before the next download finishes takes the
    // interstitial path. ad itself stays, because ClickADBtn still needs its id.
    isLoaded = false;
    SendAnalytics(Analytics_Type::InHouse_Ad_Shown);
    return true;
}

// Works on the object in HouseAd_instance, which need not be this one, and does not create one
// when it is missing.
void HouseAdServerData::ShowInhouseAd() {
    if (HouseAdServerData* catalogue = HouseAd_instance.get())
        catalogue->ShowHouseAd();
    else
        Log::Warning("ShowInhouseAd: there is no house-ad catalogue");
}

void HouseAdServerData::ClickADBtn() {
    // Sent before the checks, so a tap that opens nothing is reported too.
    SendAnalytics(Analytics_Type::InHouse_Ad_Clicked);
    if (!ad) {
        Log::Warning("The house ad was tapped while none is held; nothing was opened");
    } else if (std::optional<std::string> address = HouseAdAddresses::ClickAddress(ad->id)) {
        Device::OpenUrl(*address);
    } else {
        Log::Warning("The house ad's id \"" + Log::Remote(ad->id) +
                     "\" is neither an http, https or market address nor a package name; "
                     "nothing was opened");
    }
    // Comes last because it starts the search for the next picture, whose download replaces ad and
    // with it the id used above.
    DisableAd();
}

// Hides the child and then the panel, the reverse of the order in ShowHouseAd. With no panel set,
// the search for the next ad still runs.
void HouseAdServerData::DisableAd() {
    if (panel && panel->Child(0)) panel->Child(0)->SetActive(false);
    Show(panel, false);
    LoadHouseAd();
}

// ---- Helpers --------------------------------------------------------------------------------

void HouseAdServerData::PutAdImage() {
    if (!ad || !ad->image) return;  // no picture yet: the widget keeps what it shows
    Image* image = AdImage ? AdImage->Get<Image>() : nullptr;
    if (!image) {
        Log::Error("HouseAdServerData: AdImage is not set to an object with an Image");
        return;
    }
    image->sprite = ad->image;
}

void HouseAdServerData::StoreCounter() {
    Store().SetInt(kCounterKey, currentAd);
}

void HouseAdServerData::CountShow() {
    // A picture can also arrive through Start_Downloading with no catalogue read; then adData is
    // empty, position 0 is already out of range and nothing is counted.
    if (currentAd < 0 || currentAd >= int(adData.size())) return;
    const std::string& id = adData[std::size_t(currentAd)].id;
    // The id is a store key here; one that could name the game's own progress is not used.
    if (!HouseAdAddresses::CountsAsAppId(id)) {
        Log::Warning("House ad \"" + Log::Remote(id) +
                     "\" has no app id, so its shows are not counted");
        return;
    }
    // LoadHouseAd reads these counts under the same key and compares them with maxAdCounter.
    Store().SetInt(id, SaturatingCount::Add(Store().GetInt(id), 1));
}

void HouseAdServerData::ShowInterstitialInstead() {
    if (Ads_Mediator* ads = Ads_Mediator::Ads_Mediator_instance.get())
        ads->Call_AbMob(Ads_Type::Show_Interstitial);
    else
        Log::Warning("No house ad is ready and there is no ad mediator for an interstitial");
}

int HouseAdServerData::AdvancedPosition(int position, int count) {
    // The saturating add keeps the largest int from overflowing to a negative index; it fails the
    // range test below and wraps to 0. With 3 entries 1 becomes 2 and 2 becomes 0, and a count of
    // 0 gives 0.
    position = SaturatingCount::Add(position, 1);
    return position >= count ? 0 : position;
}

void HouseAdServerData::Bind(ClassBinder<HouseAdServerData>& b) {
    b.Static("HouseAd_instance", &HouseAdServerData::HouseAd_instance)
        .Static("instantiated", &HouseAdServerData::instantiated)
        .Static("IsPersistent", &HouseAdServerData::IsPersistent)
        .Field("destroying", &HouseAdServerData::destroying)
        .Field("AND_Ad_Json_link", &HouseAdServerData::AND_Ad_Json_link)
        .Field("IOS_Ad_Json_link", &HouseAdServerData::IOS_Ad_Json_link)
        // Written as a whole by a driver, the list's entries count as from the last catalogue.
        .Property<std::vector<AdDateFromServer>>(
            "adData", [](const HouseAdServerData& c) { return c.adData; },
            [](HouseAdServerData& c, const std::vector<AdDateFromServer>& entries) {
                // Replaces both lists together: assign gives the flags the length of the new
                // entries, so no entry is left with the flag of an old one.
                c.adData = entries;
                c.bundledEntries_.assign(entries.size(), HouseAdAddresses::IsBundledAddress(c.url));
            })
        .Field("ad", &HouseAdServerData::ad)
        .Field("url", &HouseAdServerData::url)
        .Field("currentAd", &HouseAdServerData::currentAd)
        .Field("isLoaded", &HouseAdServerData::isLoaded)
        .Field("isLoaded1", &HouseAdServerData::isLoaded1)
        .Field("isLoadingAd", &HouseAdServerData::isLoadingAd)
        .Field("AdImage", &HouseAdServerData::AdImage)
        .Field("panel", &HouseAdServerData::panel)
        .Field("isShow", &HouseAdServerData::isShow)
        .Field("deviceInfo", &HouseAdServerData::deviceInfo)
        .Field("IsAdAvailableForThisUser", &HouseAdServerData::IsAdAvailableForThisUser)
        .Field("maxAdCounter", &HouseAdServerData::maxAdCounter)
        .Field("maxRecheckCounter", &HouseAdServerData::maxRecheckCounter)
        .Field("downloadTimeout", &HouseAdServerData::downloadTimeout)
        .Operation("DownloadCatalogue", &HouseAdServerData::DownloadCatalogue)
        .Operation("Processjson", &HouseAdServerData::Processjson)
        .Operation("LoadHouseAd", &HouseAdServerData::LoadHouseAd)
        .Operation("CheckAnyAvailableAds", &HouseAdServerData::CheckAnyAvailableAds)
        .Operation("CheckAppInstall", &HouseAdServerData::CheckAppInstall)
        .Operation("DownloadImages", &HouseAdServerData::DownloadImages)
        .Operation("Start_Downloading", &HouseAdServerData::Start_Downloading)
        .StaticOperation("DeviceDiagonalSizeInInches",
                         &HouseAdServerData::DeviceDiagonalSizeInInches)
        .Operation("ShowHouseAd", &HouseAdServerData::ShowHouseAd)
        .Operation("ShowInhouseAd", &HouseAdServerData::ShowInhouseAd)
        .Operation("ClickADBtn", &HouseAdServerData::ClickADBtn)
        .Operation("DisableAd", &HouseAdServerData::DisableAd);
}

}  // namespace bh
