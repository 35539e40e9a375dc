/*
 * Splits the input into a database file and an optional log, then takes its own PersistentStore
 * through two rounds of opening and closing. RefusedUntouched makes the first attempt, and a
 * proper refusal ends the run there. Otherwise FirstRun changes the store and returns the key it
 * deleted, so that Run can check after reopening that the saved value stayed and the deleted key
 * did not.
 */
#include "entries/store_open_entry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "entries/fuzz_sandbox.h"
#include "platform/storage/persistent_store.h"

namespace bh::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSavedKey = "Cash";
constexpr int kSavedValue = 1234;

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    FuzzSandbox::Require(bool(out), "cannot write " + path.string());
}

// A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted because directory order is unspecified, and two listings are compared for equality.
std::vector<std::string> Files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Open(PersistentStore& store, const fs::path& dir, const char* when) {
    std::string error;
    const bool opened = store.Open(dir.string(), &error);
    FuzzSandbox::Require(opened, std::string("the store did not open ") + when + ": " + error);
    FuzzSandbox::Require(store.IsOpen(), std::string("the store is not open ") + when);
}

// A sound file the store cannot use (another version's layout or format) is refused: then it
// must be exactly as it was, with nothing added beside it, and nothing may pass for saved.
bool RefusedUntouched(PersistentStore& store, const fs::path& dir) {
    // Both snapshots must be taken before Open, which may change the folder.
    const std::string before = Read(dir / "babyhouse.db");
    const std::vector<std::string> files = Files(dir);
    std::string error;
    // On this path the store is left open, and the caller closes it.
    if (store.Open(dir.string(), &error)) return false;
    FuzzSandbox::Require(!error.empty(), "the store refused the file without a reason");
    FuzzSandbox::Require(!store.IsOpen(), "the store refused the file but reads as open");
    FuzzSandbox::Require(Read(dir / "babyhouse.db") == before, "a refused file was changed");
    FuzzSandbox::Require(Files(dir) == files, "a refused file got companions: " + error);
    store.Close();
    return true;
}

// The first run: what is there is read, a value saved, one key deleted.
std::string FirstRun(PersistentStore& store) {
    std::string deleted;
    for (const auto& [key, value] : store.All()) {
        FuzzSandbox::Require(store.HasKey(key) && store.GetInt(key) == value,
                             "the store lists " + key + " but does not read it back");
        // Takes the first listed key other than the one saved below, so the deletion cannot undo
        // that value. An empty string means none was chosen, so an empty key is passed over.
        if (deleted.empty() && key != kSavedKey) deleted = key;
    }
    store.SetInt(kSavedKey, kSavedValue);
    FuzzSandbox::Require(store.GetInt(kSavedKey) == kSavedValue, "a saved value reads back wrong");
    // Done after the loop, so no key is removed while the listing is being walked.
    if (!deleted.empty()) store.DeleteKey(deleted);
    return deleted;
}

}  // namespace

void StoreOpenEntry::Run(const std::uint8_t* data, std::size_t size) {
    FuzzSandbox::Prepare();
    const fs::path dir = fs::path(FuzzSandbox::ScratchDir()) / "store";
    std::error_code ec;
    // Files left by the previous input, such as a log, would otherwise be opened together with
    // this one's database.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string bytes = FuzzSandbox::Text(data, size);
    const std::size_t marker = bytes.find(kWalMarker);
    // Without a marker the position is npos and the whole input becomes the database, with no log
    // file. "AB", the marker and "CD" give a database of "AB" and a log of "CD".
    Write(dir / "babyhouse.db", bytes.substr(0, marker));
    if (marker != std::string::npos)
        Write(dir / "babyhouse.db-wal", bytes.substr(marker + std::string(kWalMarker).size()));

    PersistentStore store;
    if (RefusedUntouched(store, dir)) return;
    // Ends the successful open made inside RefusedUntouched, so the first run starts from a closed
    // store.
    store.Close();
    Open(store, dir, "at the first run");
    const std::string deleted = FirstRun(store);
    store.Close();

    Open(store, dir, "at the second run");
    FuzzSandbox::Require(store.GetInt(kSavedKey) == kSavedValue,
                         "a value saved in the first run is gone in the second");
    // Nothing was deleted if the store listed no key besides the saved one, so there is nothing to
    // look for.
    FuzzSandbox::Require(deleted.empty() || !store.HasKey(deleted),
                         "a key deleted in the first run is back in the second");
    store.Close();
    // The check takes a path rather than the store, and runs on the file as the last Close left
    // it.
    std::string detail;
    FuzzSandbox::Require(PersistentStore::CheckIntegrity((dir / "babyhouse.db").string(), &detail),
                         "the store file fails its integrity check after use: " + detail);
}

}  // namespace bh::fuzz
