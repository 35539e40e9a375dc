#pragma once
// The player's settings, kept in the store beside the progress: music volume, sound volume (in
// steps of a tenth) and whether texts are read aloud. They take effect the moment they change,
// and at start-up. Resetting progress takes the store back to a fresh installation's progress
// but keeps these.

#include <string>

namespace bh {

class GameSettings {
  public:
    static constexpr const char* kMusicVolumeKey = "SettingsMusicVolume";
    static constexpr const char* kSoundVolumeKey = "SettingsSoundVolume";
    static constexpr const char* kReadAloudKey = "SettingsReadAloud";
    static constexpr int kMaxVolume = 10;
    static constexpr int kDefaultMusicVolume = 7;
    static constexpr int kDefaultSoundVolume = 10;

    // Volumes from 0 (silent) to kMaxVolume; out-of-range stored values are brought in range.
    static int MusicVolume();
    static int SoundVolume();
    static bool ReadAloud();
    static void SetMusicVolume(int volume);
    static void SetSoundVolume(int volume);
    static void SetReadAloud(bool on);

    // Hands the stored volumes to the audio system (start-up, after a change).
    static void Apply();

    // True for the keys that hold settings: they survive a progress reset.
    static bool IsSettingKey(const std::string& key);

    // The store back to a fresh installation's progress (cash, levels, owned babies, and every
    // other progress key gone), settings kept, in one transaction; the menus' choices go back to
    // the first baby and the first level. False when the store refused, and then nothing changed.
    static bool ResetProgress();

  private:
    static int ReadVolume(const char* key, int fallback);
    static void WriteVolume(const char* key, int volume);
};

}  // namespace bh
