// What the menus keep across a restart of the game: a bought baby stays bought and the screenshot
// numbering goes on. Each run is the real game, headless, on the same data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include "bh_test_paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bh {
namespace {

// Starts the game executable twice per test with different scripts and one shared data directory,
// so anything the second run finds must have been written to disk by the first. Each script
// presses buttons and states its own expectations, and the exit status carries the verdict back to
// the test. The temporary directory also holds the script and the captured output, and is removed
// afterwards.
class MenusRestartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/bh-menus-restart-XXXXXX";
        dir = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the game on `scene` with the script; its exit status (the driver's: 0 all held).
    int RunGame(const std::string& scene, const std::string& script) {
        const std::filesystem::path file = dir / "script.drive";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // completely on disk before the game is started to read it.
        std::ofstream(file) << script;
        // Only the "data" folder carries state from one run to the next; the script and the output
        // file are overwritten each time.
        const std::string command = std::string(BH_BABYHOUSE_TEST_EXE) +
                                    " --headless --seed 1 --data-dir " + (dir / "data").string() +
                                    " --scene " + scene + " --script " + file.string() + " >" +
                                    (dir / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        // The result of std::system is a wait status, not an exit code. A run ended by a signal
        // gives -1, which cannot be mistaken for the 0 that the tests ask for.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const {
        // Holds what the latest run printed, errors included, and is shown when that run fails.
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir;
};

TEST_F(MenusRestartTest, ABoughtBabyStaysBought) {
    // One press of Next selects baby 1, which costs 100 here: the 250 set in this run becomes the
    // 150 that the next run expects.
    ASSERT_EQ(RunGame("CharachterSelection",
                      "frames 1\n"
                      "store set Cash 250\n"
                      "press CharachterSelectionUI.NextButtonPressed\n"
                      "frames 2\n"
                      "press CharachterSelectionUI.BuyButtonPressed\n"
                      "expect store Chars1 1\n"),
              0)
        << Output();
    // Nothing is set up this time. Cash and ownership come from the data directory, so the lock
    // and the buy button must be gone and Play must lead on to the levels.
    ASSERT_EQ(RunGame("CharachterSelection",
                      "frames 1\n"
                      "expect store Cash 150\n"
                      "press CharachterSelectionUI.NextButtonPressed\n"
                      "expect active /Canvas/Lock false\n"
                      "expect active /Canvas/BuyButton false\n"
                      "press CharachterSelectionUI.PlayButtonPressed\n"
                      "frames 1\n"
                      "expect scene LevelSelection\n"),
              0)
        << Output();
}

TEST_F(MenusRestartTest, ScreenshotNumbersGoOnAfterARestart) {
    // Three right clicks, each followed by a frame, take pictures 2, 3 and 4; the stored number is
    // that of the last picture taken.
    ASSERT_EQ(RunGame("MainMenu",
                      "frames 1\n"
                      "mouse right\nframes 1\nmouse right\nframes 1\nmouse right\nframes 1\n"
                      "expect file screenshot4.png\n"
                      "expect store screen 4\n"),
              0)
        << Output();
    // Another scene in a new process goes on with 5, so the count belongs to the stored data and
    // not to one menu.
    ASSERT_EQ(RunGame("LevelSelection",
                      "frames 1\n"
                      "expect store screen 4\n"
                      "mouse right\nframes 1\n"
                      "expect file screenshot5.png\n"
                      "expect store screen 5\n"),
              0)
        << Output();
    for (int n = 2; n <= 5; ++n)
        EXPECT_TRUE(
            std::filesystem::exists(dir / "data" / ("screenshot" + std::to_string(n) + ".png")));
    // The first picture is numbered 2, so a file with number 1 would mean that the counting had
    // started differently.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "screenshot1.png"));
}

}  // namespace
}  // namespace bh
