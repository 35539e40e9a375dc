#pragma once
// How the services reach the house-ad catalogue (HouseAdServerData). The catalogue is a layer
// built on top of these services, so they find it by its registered names instead of including
// it: when no catalogue class or instance exists, every query reports it absent.

#include <optional>
#include <string>

namespace bh {

class Component;

class HouseAdLink {
  public:
    // The live catalogue object (HouseAd_instance), nullptr when there is none.
    static Component* Instance();
    // Its isLoaded flag: a picture is ready and has not been shown. False without a catalogue.
    static bool IsLoaded();
    // Starts its catalogue download (a timed sequence on the catalogue's object).
    static void DownloadCatalogue();
    // The id of the house ad it holds now; nullopt without a catalogue or an ad.
    static std::optional<std::string> HeldAdId();

    static constexpr const char* kClassName = "HouseAdServerData";
};

}  // namespace bh
