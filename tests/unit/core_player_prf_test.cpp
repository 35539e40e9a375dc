// The first-run defaults: on a fresh store the twelve lines come in the order Levels, Cash,
// character 0, then characters 1 to 9 (the scenario checks each key and line on its own).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_classes.h"
#include "core/game_settings.h"
#include "core/player_prf.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/storage/persistent_store.h"

namespace bh::test {
namespace {

// Runs PlayerPrf for one frame against a real store in a temporary directory and checks what it
// writes and logs. The fixture opens that store anew for each test, and the log serves as the
// record of which defaults were written. The tests go from an empty store, through one that lacks
// a single key, to a progress reset that must bring back the first state plus the settings.
class CorePlayerPrfTest : public EngineTest {
  protected:
    std::filesystem::path dir;

    // The log is cleared last, so messages from the setup itself never mix with the lines a test
    // reads.
    void SetUp() override {
        RegisterCoreClasses();
        EngineTest::SetUp();
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/bh-core-prefs-XXXXXX";
        dir = mkdtemp(pattern);
        std::string error;
        ASSERT_TRUE(PersistentStore::Main().Open(dir.string(), &error)) << error;
        Log::Clear();
    }
    // The scene is torn down while the store is still open, and the store is closed before its
    // directory goes.
    void TearDown() override {
        EngineTest::TearDown();
        PersistentStore::Main().Close();
        std::filesystem::remove_all(dir);
    }

    std::vector<std::string> DefaultLines() const {
        std::vector<std::string> out;
        for (const auto& line : Log::Lines())
            if (line.text.rfind("Player Prefs Set", 0) == 0) out.push_back(line.text);
        return out;
    }
};

TEST_F(CorePlayerPrfTest, FreshStoreGetsTwelveLinesInOrder) {
    Make("Prefs")->Add<PlayerPrf>();
    Frames(1);
    const std::vector<std::string> expected = {
        "Player Prefs Set For Levels: 1",       "Player Prefs Set for Cash : 0",
        "Player Prefs Set for character 0 : 1", "Player Prefs Set for character 1 : 0",
        "Player Prefs Set for character 2 : 0", "Player Prefs Set for character 3 : 0",
        "Player Prefs Set for character 4 : 0", "Player Prefs Set for character 5 : 0",
        "Player Prefs Set for character 6 : 0", "Player Prefs Set for character 7 : 0",
        "Player Prefs Set for character 8 : 0", "Player Prefs Set for character 9 : 0",
    };
    EXPECT_EQ(DefaultLines(), expected);
    EXPECT_EQ(PersistentStore::Main().All().size(), 12u);
}

TEST_F(CorePlayerPrfTest, OnlyTheMissingKeysAreWrittenAndLogged) {
    PersistentStore& store = PersistentStore::Main();
    // Every key but Cash is seeded. Levels 5 and Chars4 1 differ from the defaults 1 and 0, so an
    // overwrite would show.
    for (int i = 0; i <= 9; ++i)
        store.SetInt("Chars" + std::to_string(i), i == 4 ? 1 : 0);
    store.SetInt("Levels", 5);
    Make("Prefs")->Add<PlayerPrf>();
    Frames(1);
    EXPECT_EQ(DefaultLines(), std::vector<std::string>{"Player Prefs Set for Cash : 0"});
    EXPECT_EQ(store.GetInt("Levels"), 5);
    EXPECT_EQ(store.GetInt("Chars4"), 1);
    EXPECT_EQ(store.GetInt("Chars0"), 0);
}

// A progress reset leaves exactly what a fresh installation's first frame writes, plus the
// player's settings, whatever progress there was.
TEST_F(CorePlayerPrfTest, ResetProgressEqualsAFreshInstallationAndKeepsSettings) {
    PersistentStore& store = PersistentStore::Main();
    Make("Prefs")->Add<PlayerPrf>();
    Frames(1);
    const auto fresh = store.All();

    store.SetInts({{"Cash", 4200},
                   {"Levels", 9},
                   {"Chars6", 1},
                   {"RateUS_NewShow_Pref", 1},
                   {"houseAdCounter", 2},
                   {GameSettings::kMusicVolumeKey, 3},
                   {GameSettings::kReadAloudKey, 0}});
    // The chosen character is held outside the store, so the store comparison alone would not
    // notice it surviving the reset.
    StaticVariables::CharachterId = 6;
    ASSERT_TRUE(GameSettings::ResetProgress());
    auto expected = fresh;
    expected.emplace_back(GameSettings::kMusicVolumeKey, 3);
    expected.emplace_back(GameSettings::kReadAloudKey, 0);
    // Vectors compare by position, so the two appended settings must be sorted into their places
    // among the keys.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store.All(), expected);
    EXPECT_EQ(StaticVariables::CharachterId, 0);
    EXPECT_EQ(GameSettings::MusicVolume(), 3);
    EXPECT_FALSE(GameSettings::ReadAloud());
}

}  // namespace
}  // namespace bh::test
