#include "core/player_prf.h"

#include <string>

#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "engine/timing.h"

namespace bh {
namespace {

// Writes `value` under `key` when the store lacks it; true when it wrote. `read` gets the value
// read back, so the log line shows what the store really holds.
bool WriteDefault(const std::string& key, int value, int* read) {
    PersistentStore& store = PersistentStore::Main();
    if (store.HasKey(key)) return false;
    store.SetInt(key, value);
    *read = store.GetInt(key);
    return true;
}

}  // namespace

PersistentStore::Values PlayerPrf::FirstRunDefaults() {
    PersistentStore::Values values = {{StaticVariables::LevelPrefs, 1},
                                      {StaticVariables::Cash, 0},
                                      {StaticVariables::CharPrefs + "0", 1}};
    for (int i = 1; i <= 9; ++i)
        values.emplace_back(StaticVariables::CharPrefs + std::to_string(i), 0);
    return values;
}

void PlayerPrf::OnFirstFrame() {
    Time::SetScale(1.0f);
    int read = 0;
    if (WriteDefault(StaticVariables::LevelPrefs, 1, &read))
        Log::Info("Player Prefs Set For Levels: " + std::to_string(read));
    if (WriteDefault(StaticVariables::Cash, 0, &read))
        Log::Info("Player Prefs Set for Cash : " + std::to_string(read));
    if (WriteDefault(StaticVariables::CharPrefs + "0", 1, &read))
        Log::Info("Player Prefs Set for character 0 : " + std::to_string(read));
    for (int i = 1; i <= 9; ++i) {
        if (WriteDefault(StaticVariables::CharPrefs + std::to_string(i), 0, &read))
            Log::Info("Player Prefs Set for character " + std::to_string(i) + " : " +
                      std::to_string(read));
    }
}

}  // namespace bh
