/*
 * Downloads a JSON list of ads, fetches the picture of one entry and shows it on request. On the
 * first frame DownloadAdList reads the stored position and requests the list; Processjson then
 * appends the entries to adData and has DownloadImages start the picture for currentAd.
 * Start_Downloading fills ad and sets isLoaded, and until then ShowHouseAd does nothing. The
 * position is kept in the persistent store under the same key as the catalogue's, so either
 * rotation moves the other.
 */
#include "houseads/house_ad_data.h"

#include <cctype>
#include <charconv>

#include "engine/device.h"
#include "engine/log.h"
#include "engine/net.h"
#include "engine/storage.h"
#include "engine/ui.h"
#include "houseads/house_ad_addresses.h"
#include "houseads/house_ad_server_data.h"
#include "houseads/picture_download.h"
#include "houseads/show_house_ad_animation.h"
#include "services/saturating_count.h"

namespace bh {
namespace {

constexpr const char* kCounterKey = "houseAdCounter";
constexpr const char* kTotalKey = "HouseAdTottleCount";
constexpr int kAnimatedShows = 10;  // the first shows open the animated panel
constexpr std::size_t kMaxListBytes = 256u << 10;
constexpr std::size_t kMaxPictureBytes = 4u << 20;
constexpr int kMaxPictureSide = 4096;

PersistentStore& Store() {
    return PersistentStore::Main();
}

// Keeps the configured wait between 0.5 and 120 seconds: 15 stays 15, 0 becomes 0.5 and 600
// becomes 120.
double TimeoutSeconds(float configured) {
    double t = configured;
    if (!(t >= 0.5)) return 0.5;  // also a NaN
    return std::min(t, 120.0);
}

// The six characters that std::isspace accepts in the C locale, but without its undefined
// behaviour for a negative char.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The seven members of a list entry as text, in the order the list is read; nothing (with a
// line) when one is missing or null.
std::optional<AdData> ReadEntry(const JsonReader& element, int index) {
    AdData entry;
    // Pairs each JSON key with the field it fills. The pointers lead into the local entry, and the
    // order decides which missing member is named in the log.
    const std::pair<const char*, std::string*> members[] = {{"id_ios", &entry.id_ios},
                                                            {"id_android", &entry.id_android},
                                                            {"name", &entry.name},
                                                            {"image_url", &entry.image_url},
                                                            {"value_ios", &entry.value_ios},
                                                            {"value_android", &entry.value_android},
                                                            {"desc", &entry.desc}};
    for (const auto& [key, text] : members) {
        std::optional<std::string> value = element.Member(key).Text();
        if (!value) {
            Log::Info("House-ad list entry " + std::to_string(index) + " has no \"" + key +
                      "\" (or it is null); the list is read no further");
            return std::nullopt;
        }
        *text = std::move(*value);
    }
    return entry;
}

}  // namespace

void HouseAdData::OnCreate() {
    deviceInfo = HouseAdServerData::PictureVariantFor(Device::OperatingSystem(),
                                                      DeviceDiagonalSizeInInches());
}

void HouseAdData::OnFirstFrame() {
    StartSequence(DownloadAdList());
}

TimedSequence HouseAdData::DownloadAdList() {
    // Read before the download, because Processjson hands this position on to DownloadImages once
    // the list is there.
    currentAd = Store().GetInt(kCounterKey);
    url = kListAddress;
    auto request = WebRequest::Get(url, TimeoutSeconds(downloadTimeout), kMaxListBytes);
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

// Appends to adData, so a second list goes behind the first. A bad entry ends the whole method: if
// the second of three lacks "name", the first stays in adData, but neither the panel nor a picture
// download is started.
void HouseAdData::Processjson(std::string data) {
    std::string error;
    JsonReader list = JsonReader::Parse(data, &error);
    if (!list.Exists()) {
        Log::Info("The house-ad list is not JSON: " + Log::Remote(error));
        return;
    }
    if (!list.IsArray()) Log::Info("The house-ad list is not a JSON array: no entries");
    for (int i = 0; i < list.Count(); ++i) {
        std::optional<AdData> entry = ReadEntry(list.At(i), i);
        if (!entry) return;
        adData.push_back(std::move(*entry));
    }
    // Only the first entry decides whether the panel shows.
    if (!adData.empty() && ParseInteger(adData.front().value_android) == 1) {
        // Reached only when the text parses to exactly 1, such as "1" or " 1 ". Unreadable text
        // gives an empty optional, which never equals 1, and leaves the panel as it was.
        if (panel) panel->SetActive(true);
    }
    // The picture step is started here, so the panel's show button has an ad to open.
    DownloadImages(currentAd);
}

std::optional<AdData> HouseAdData::GetAdData(int id) {
    if (id < 0 || id >= int(adData.size())) return std::nullopt;
    return adData[std::size_t(id)];
}

void HouseAdData::DownloadImages(int countId) {
    if (adData.empty()) return;
    // The stored position can be out of range, for instance when the list has become shorter or
    // the catalogue moved it. Position 7 with 3 entries resets the store to 0 and goes on with
    // entry 0.
    if (countId < 0 || countId >= int(adData.size())) {
        Store().SetInt(kCounterKey, 0);
        countId = 0;
    }
    const AdData& entry = adData[std::size_t(countId)];
    if (ParseInteger(entry.value_android).value_or(0) != 0) {
        StartSequence(Start_Downloading(entry));
    } else {
        // A value that reads 0 or cannot be read means no picture this time. The position moves on
        // by one and is stored, so the next DownloadAdList starts from there.
        currentAd = SaturatingCount::Add(currentAd, 1);
        Store().SetInt(kCounterKey, currentAd);
    }
}

// Takes the entry by value, so the copy lives in the coroutine frame and outlasts the wait even if
// adData grows and moves its elements. A refused or failed picture leaves ad and isLoaded as they
// were.
TimedSequence HouseAdData::Start_Downloading(AdData obj) {
    // The list always comes over the network, so only web pictures are fetched.
    if (!HouseAdAddresses::PictureAllowed(obj.image_url, false)) {
        Log::Info("refused: the house-ad picture \"" + Log::Remote(obj.image_url) +
                  "\" is not an http or https address");
        co_return;
    }
    PictureDownload::Limits limits;
    limits.timeoutSeconds = TimeoutSeconds(downloadTimeout);
    limits.maxBytes = kMaxPictureBytes;
    limits.maxSide = kMaxPictureSide;
    auto picture = PictureDownload::Start(obj.image_url, limits);
    PictureDownload* pending = picture.get();  // see DownloadAdList
    auto arrived = WaitUntil([pending] { return pending->IsDone(); });
    co_await arrived;
    if (!picture->Succeeded()) {
        Log::Info(Log::Remote(picture->Error()));
        co_return;
    }
    ad = MyAd{obj.id_android, obj.id_ios,
              obj.name,       picture->TakeSprite("houseads/" + obj.id_android),
              obj.value_ios,  obj.value_android,
              obj.desc};
    // Set after ad is filled, since ShowHouseAd checks both before it draws.
    isLoaded = true;
}

void HouseAdData::ShowHouseAd() {
    if (!isLoaded || !ad) return;
    if (Image* image = AdImage ? AdImage->Get<Image>() : nullptr)
        image->sprite = ad->image;
    else
        Log::Error("HouseAdData: AdImage is not set to an object with an Image");
    // Moves the rotation on and wraps it at the end: with 3 entries, position 2 becomes 3 and is
    // then put back to 0, in the store as well.
    currentAd = SaturatingCount::Add(currentAd, 1);
    Store().SetInt(kCounterKey, currentAd);
    if (currentAd >= int(adData.size())) {
        currentAd = 0;
        Store().SetInt(kCounterKey, 0);
    }
    // The total is read before it is raised, so totals 0 to 10 take the animated path and 11 or
    // more only switch the panel on.
    const int shows = Store().GetInt(kTotalKey);
    if (shows <= kAnimatedShows) {
        if (auto* animation = Owner()->Get<ShowHouseAdAnimation>()) animation->OnOpenBtnClick();
    } else if (panel) {
        panel->SetActive(true);
    }
    Store().SetInt(kTotalKey, SaturatingCount::Add(shows, 1));
}

// Needs a list that has been read, but no picture: the id comes from the first entry, not from ad.
void HouseAdData::ClickADBtn() {
    if (adData.empty()) return;
    const std::string& id = adData.front().id_android;
    if (std::optional<std::string> page = HouseAdAddresses::StorePage(id))
        Device::OpenUrl(*page);
    else
        Log::Warning("The house-ad list's first id \"" + Log::Remote(id) +
                     "\" is not a package name; no store page was opened");
}

float HouseAdData::DeviceDiagonalSizeInInches() {
    return HouseAdServerData::DeviceDiagonalSizeInInches();
}

std::optional<int> HouseAdData::ParseInteger(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    // from_chars takes a minus but not a plus, and nothing but digits after either.
    const bool plus = begin < end && text[begin] == '+';
    // The plus is skipped by hand, and a digit must follow it. Without that check "+-5" would
    // pass, because from_chars would accept the "-5" that is left.
    if (plus) ++begin;
    if (begin == end || (plus && !std::isdigit(static_cast<unsigned char>(text[begin]))))
        return std::nullopt;
    int value = 0;
    auto [at, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // The whole text has to be used up: "1a" stops at the letter and is refused, and 99999999999
    // fails as out of range for an int.
    if (ec != std::errc() || at != text.data() + end) return std::nullopt;
    return value;
}

void HouseAdData::Bind(ClassBinder<HouseAdData>& b) {
    b.Field("adData", &HouseAdData::adData)
        .Field("ad", &HouseAdData::ad)
        .Field("url", &HouseAdData::url)
        .Field("currentAd", &HouseAdData::currentAd)
        .Field("isLoaded", &HouseAdData::isLoaded)
        .Field("isLoaded1", &HouseAdData::isLoaded1)
        .Field("AdImage", &HouseAdData::AdImage)
        .Field("panel", &HouseAdData::panel)
        .Field("isShow", &HouseAdData::isShow)
        .Field("deviceInfo", &HouseAdData::deviceInfo)
        .Field("downloadTimeout", &HouseAdData::downloadTimeout)
        .Operation("DownloadAdList", &HouseAdData::DownloadAdList)
        .Operation("Processjson", &HouseAdData::Processjson)
        .Operation("GetAdData", &HouseAdData::GetAdData)
        .Operation("DownloadImages", &HouseAdData::DownloadImages)
        .Operation("Start_Downloading", &HouseAdData::Start_Downloading)
        .Operation("ShowHouseAd", &HouseAdData::ShowHouseAd)
        .Operation("ClickADBtn", &HouseAdData::ClickADBtn)
        .StaticOperation("DeviceDiagonalSizeInInches", &HouseAdData::DeviceDiagonalSizeInInches);
}

}  // namespace bh
