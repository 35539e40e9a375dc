/*
 * Reads and writes the player's settings straight through the persistent store; no copy is held
 * here, so a getter returns what the store has now. A volume setter clamps, stores and then pushes
 * both volumes to the audio buses. The progress reset swaps the store's contents in one call and
 * only then brings the in-memory menu choices into line.
 */
#include "core/game_settings.h"

#include <algorithm>

#include "core/cash_ledger.h"
#include "core/player_prf.h"
#include "core/static_variables.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace bh {
namespace {

// Every setting key must start with this, or ResetProgress wipes it along with the progress.
constexpr const char* kSettingPrefix = "Settings";

PersistentStore& Store() {
    return PersistentStore::Main();
}

// Step 7 of 10 becomes 0.7; in integer division every step below the top would give 0.
float Gain(int volume) {
    return float(volume) / float(GameSettings::kMaxVolume);
}

}  // namespace

int GameSettings::ReadVolume(const char* key, int fallback) {
    // A stored 0 is a choice of silence, so the fallback depends on the key being absent, not on
    // the value.
    if (!Store().HasKey(key)) return fallback;
    return std::clamp(Store().GetInt(key), 0, kMaxVolume);
}

void GameSettings::WriteVolume(const char* key, int volume) {
    Store().SetInt(key, std::clamp(volume, 0, kMaxVolume));
    Apply();
}

int GameSettings::MusicVolume() {
    return ReadVolume(kMusicVolumeKey, kDefaultMusicVolume);
}

int GameSettings::SoundVolume() {
    return ReadVolume(kSoundVolumeKey, kDefaultSoundVolume);
}

bool GameSettings::ReadAloud() {
    return !Store().HasKey(kReadAloudKey) || Store().GetInt(kReadAloudKey) != 0;
}

void GameSettings::SetMusicVolume(int volume) {
    WriteVolume(kMusicVolumeKey, volume);
}

void GameSettings::SetSoundVolume(int volume) {
    WriteVolume(kSoundVolumeKey, volume);
}

void GameSettings::SetReadAloud(bool on) {
    Store().SetInt(kReadAloudKey, on ? 1 : 0);
    if (!on) GameAudio::Get().StopSpeech();  // switched off mid-sentence: quiet at once
}

void GameSettings::Apply() {
    AudioSystem::Get().SetBusVolume(AudioBus::Music, Gain(MusicVolume()));
    AudioSystem::Get().SetBusVolume(AudioBus::Effects, Gain(SoundVolume()));
}

bool GameSettings::IsSettingKey(const std::string& key) {
    return key.rfind(kSettingPrefix, 0) == 0;
}

bool GameSettings::ResetProgress() {
    // Has to be read before ReplaceAll, which overwrites the balance the ledger needs as its
    // starting point.
    const int cashBefore = Store().GetInt(StaticVariables::Cash);
    if (!Store().ReplaceAll(PlayerPrf::FirstRunDefaults(), IsSettingKey)) {
        Log::Error("Progress was not reset: the store refused the write");
        return false;
    }
    CashLedger::Report(CashReason::ProgressReset, cashBefore,
                       Store().GetInt(StaticVariables::Cash));
    // Character ids count from 0 and level ids from 1.
    StaticVariables::CharachterId = 0;
    StaticVariables::levelId = 1;
    Log::Info("Progress reset to a fresh start; settings kept");
    return true;
}

}  // namespace bh
