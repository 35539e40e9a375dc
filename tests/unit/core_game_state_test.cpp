// The gameplay core's pure pieces: the time and level-number texts, the pronoun table, the reset
// of the per-level state.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "platform/scene/game_time.h"

namespace bh::test {
namespace {

// Checks static helpers and shared state without building a scene. The text tests call pure
// functions with tables of inputs and need no fixture. The pronoun and reset tests write to the
// static variables, call the code and read the same variables back, so this fixture restores them
// on both sides of each test, together with the global time scale.
class CoreGameStateTest : public ::testing::Test {
  protected:
    void SetUp() override { StaticVariables::RestoreStartValues(); }
    void TearDown() override {
        StaticVariables::RestoreStartValues();
        Time::SetScale(1.0f);
    }
};

// Padding depends only on the value being below ten, and the zero goes in front of the sign: -1
// gives "0-1" and -12 gives "0-12". Three digits pass through uncut.
TEST(CoreDualDigitTest, LeadingZeroUpToNine) {
    const struct {
        int value;
        const char* shown;
    } cases[] = {{0, "00"},  {7, "07"},    {9, "09"},   {10, "10"},
                 {59, "59"}, {100, "100"}, {-1, "0-1"}, {-12, "0-12"}};
    for (const auto& c : cases)
        EXPECT_EQ(GameController::ToDualDigit(c.value), c.shown) << c.value;
}

// Fractions are dropped, not rounded, so 59.99 stays "00:59". Minutes are not folded into hours:
// 6059.9 is 100 full minutes and 59 s. Anything below zero shows as "00:00".
TEST(CoreTimeTextTest, MinutesAndSecondsTruncatedTowardZeroAndStoppingAtZero) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {125.7f, "02:05"},   {59.99f, "00:59"}, {600.0f, "10:00"}, {6000.0f, "100:00"},
        {6059.9f, "100:59"}, {-0.5f, "00:00"},  {-1.2f, "00:00"},  {0.0f, "00:00"},
        {60.0f, "01:00"},    {9.5f, "00:09"},   {-61.0f, "00:00"}, {3599.0f, "59:59"},
        {0.99f, "00:00"},    {1.0f, "00:01"},   {-0.0f, "00:00"},  {-1e30f, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameController::ToHourseMinutesSeconds(c.seconds), c.shown) << c.seconds;
}

TEST(CoreTimeTextTest, ValuesWithoutMeaningStillGiveAText) {
    EXPECT_EQ(GameController::ToHourseMinutesSeconds(std::numeric_limits<float>::quiet_NaN()),
              "00:00");
    // 1e30 is far beyond what an integer holds, so only the presence of a text is required, not
    // its digits.
    EXPECT_FALSE(GameController::ToHourseMinutesSeconds(1e30f).empty());
}

// Odd numbers give "She" and even ones "He", except 9, which is "He"; the choice is a table, not a
// parity rule.
TEST_F(CoreGameStateTest, PronounsFollowTheBaby) {
    const struct {
        int baby;
        const char* gender;
        const char* pronoun;
    } cases[] = {{0, "He", "Him"}, {1, "She", "Her"}, {2, "He", "Him"}, {3, "She", "Her"},
                 {4, "He", "Him"}, {5, "She", "Her"}, {6, "He", "Him"}, {7, "She", "Her"},
                 {8, "He", "Him"}, {9, "He", "Him"}};
    for (const auto& c : cases) {
        // Placeholder texts that no baby uses, so a pronoun left unwritten fails the comparison
        // instead of passing on the previous case's value.
        StaticVariables::Gender = "x";
        StaticVariables::GenderPronoun = "y";
        StaticVariables::CharachterId = c.baby;
        GameController::ChoosePronouns();
        EXPECT_EQ(StaticVariables::Gender, c.gender) << c.baby;
        EXPECT_EQ(StaticVariables::GenderPronoun, c.pronoun) << c.baby;
    }
}

// Numbers outside 0 to 9 are not an error: the pronouns chosen earlier stay.
TEST_F(CoreGameStateTest, OtherBabiesLeaveThePronounsAlone) {
    for (int baby : {-1, 10, 42}) {
        StaticVariables::Gender = "She";
        StaticVariables::GenderPronoun = "Her";
        StaticVariables::CharachterId = baby;
        GameController::ChoosePronouns();
        EXPECT_EQ(StaticVariables::Gender, "She") << baby;
        EXPECT_EQ(StaticVariables::GenderPronoun, "Her") << baby;
    }
}

TEST_F(CoreGameStateTest, ResetClearsTheLevelAndKeepsTheChoices) {
    using SV = StaticVariables;
    // Each value that reset should clear is first moved away from its cleared state; otherwise the
    // checks below would pass even if reset did nothing.
    SV::IsnideLivingRoomCorner = SV::InsideBedRoom = SV::InsideBabyRoom = SV::InsideToilet = true;
    SV::ClotheInHand = SV::FeederFound = SV::OneTime = SV::OneTimeFail = true;
    SV::LevelComplete = SV::LevelFailed = SV::isObjective = SV::isAnimEnable = true;
    SV::isLevelStart = SV::isLevelCompleted = SV::GameOver = SV::Nos = true;
    SV::IsPlaneFyling = SV::IsTouchingToParking = SV::onetime = SV::AnimOver = true;
    // The one flag here that reset turns on rather than off, so it starts false and is checked
    // apart from the others.
    SV::ControlHandeler = false;
    SV::ParkingCounter = 4;
    SV::Speed = SV::Reverse = SV::LeftRight = 1;
    SV::PickedCoins = 12;
    SV::PickedToys = 7;
    SV::PickedCandies = 9;
    // what reset must leave as it is
    SV::levelId = 6;
    SV::CharachterId = 3;
    SV::Gender = "She";
    SV::GenderPronoun = "Her";
    // The picked counts go back to zero while these totals stay, so the two groups must not be
    // mixed up when a counter is added.
    SV::TotalCoins = 12;
    SV::TotalToys = 7;
    SV::TotalCandies = 12;
    SV::walking = SV::IsReversing = SV::NetConnected = true;
    SV::CharacterPrice = 500;
    Time::SetScale(0.0f);  // left from the pause screen

    SV::reset();

    // Holds the same twenty flags as were set to true above; a new one has to be added in both
    // places to be tested.
    for (bool flag :
         {SV::IsnideLivingRoomCorner, SV::InsideBedRoom,       SV::InsideBabyRoom, SV::InsideToilet,
          SV::ClotheInHand,           SV::FeederFound,         SV::OneTime,        SV::OneTimeFail,
          SV::LevelComplete,          SV::LevelFailed,         SV::isObjective,    SV::isAnimEnable,
          SV::isLevelStart,           SV::isLevelCompleted,    SV::GameOver,       SV::Nos,
          SV::IsPlaneFyling,          SV::IsTouchingToParking, SV::onetime,        SV::AnimOver})
        EXPECT_FALSE(flag);
    EXPECT_TRUE(SV::ControlHandeler);
    EXPECT_EQ(SV::ParkingCounter, 0);
    EXPECT_EQ(SV::Speed, 0);
    EXPECT_EQ(SV::Reverse, 0);
    EXPECT_EQ(SV::LeftRight, 0);
    EXPECT_EQ(SV::PickedCoins, 0);
    EXPECT_EQ(SV::PickedToys, 0);
    EXPECT_EQ(SV::PickedCandies, 0);
    // The scale belongs to the engine's clock, yet reset must bring it back to 1, or a level begun
    // after a pause would stand still.
    EXPECT_EQ(Time::Scale(), 1.0f);

    EXPECT_EQ(SV::levelId, 6);
    EXPECT_EQ(SV::CharachterId, 3);
    EXPECT_EQ(SV::Gender, "She");
    EXPECT_EQ(SV::GenderPronoun, "Her");
    EXPECT_EQ(SV::TotalCoins, 12);
    EXPECT_EQ(SV::TotalToys, 7);
    EXPECT_EQ(SV::TotalCandies, 12);
    EXPECT_TRUE(SV::walking);
    EXPECT_TRUE(SV::IsReversing);
    EXPECT_TRUE(SV::NetConnected);
    EXPECT_EQ(SV::CharacterPrice, 500);
    // The test never writes these three names; they are checked so that reset does not clear them
    // along with the level state.
    EXPECT_EQ(SV::LevelPrefs, "Levels");
    EXPECT_EQ(SV::CharPrefs, "Chars");
    EXPECT_EQ(SV::Cash, "Cash");
}

}  // namespace
}  // namespace bh::test
