/*
 * Keeps one table from target name to entry function, built on first use, which Find searches for
 * an exact match.
 */
#include "entries/fuzz_targets.h"

#include "entries/drive_script_entry.h"
#include "entries/house_ad_catalogue_entry.h"
#include "entries/picture_decoder_entry.h"
#include "entries/scene_loader_entry.h"
#include "entries/store_open_entry.h"

namespace bh::fuzz {

const std::vector<FuzzTargets::Target>& FuzzTargets::All() {
    // The replay also uses these names as input folder names, and the fuzzer mains look them up,
    // so a rename must reach both.
    static const std::vector<Target> targets = {
        {"house_ad_catalogue", &HouseAdCatalogueEntry::Run},
        {"scene_loader", &SceneLoaderEntry::Run},
        {"drive_script", &DriveScriptEntry::Run},
        {"picture_decoder", &PictureDecoderEntry::Run},
        {"store_open", &StoreOpenEntry::Run},
    };
    return targets;
}

FuzzTargets::Entry FuzzTargets::Find(const std::string& name) {
    for (const Target& t : All())
        if (name == t.name) return t.entry;
    return nullptr;
}

}  // namespace bh::fuzz
