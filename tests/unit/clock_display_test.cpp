// The HUD clocks: a digital clock's digit groups carry into each other forwards and backwards,
// keep time at any speed and with a group left out, its separator blinks unless told not to; an
// analogue clock turns its hands clockwise, or back when its speed is negative; and the finders
// the level's clock set-up uses.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>

#include "engine_fixture.h"
#include "platform/scene/registry.h"
#include "platform/ui/analog_clock.h"
#include "platform/ui/clock_digit_group.h"
#include "platform/ui/digital_clock.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace bh {
namespace {

// Runs digital and analogue clocks inside the engine fixture and checks them by what they show:
// group and separator texts for one, hand rotations for the other. ClockTest builds a digital
// clock from scene objects and advances game time in fixed frames; AnalogTest adds a face with
// three hands. The parameterised suites derive from these fixtures and take start, speed and
// expected result from case structs. A test builds its clock, sets direction, speed or time, runs
// frames and then reads the result. Time scale is shared engine state, so a test that changes it
// puts it back.
struct Hms {
    int h, m, s;
};

class ClockTest : public test::EngineTest {
  protected:
    void SetUp() override {
        RegisterUi();
        RegisterClockDisplay();
        EngineTest::SetUp();
    }

    // The Text and the digit group sit on the same object, because Shown reads a group's digits
    // through its owner's Text.
    ClockDigitGroup* Group(const char* name, SceneObject* parent) {
        SceneObject* o = Make(name, parent);
        o->Add<Text>();
        return o->Add<ClockDigitGroup>();
    }

    // "Clock" with Hours, Colon, Minutes and (unless left out) Seconds below it.
    DigitalClock* MakeDigital(bool withSeconds = true) {
        SceneObject* root = Make("Clock");
        auto* clock = root->Add<DigitalClock>();
        clock->hours = Group("Hours", root);
        clock->separators.push_back(Make("Colon", root)->Add<Text>());
        clock->minutes = Group("Minutes", root);
        // Left out, the clock's Seconds() is null, so helpers that go through the groups test each
        // pointer first.
        if (withSeconds) clock->seconds = Group("Seconds", root);
        return clock;
    }

    // What the clock shows, its groups joined by ":".
    static std::string Shown(DigitalClock* c) {
        std::string out;
        // Reads the groups' own texts and puts the ":" in itself, so a blinked-out separator never
        // changes the result. A missing group is skipped along with its colon: hours 1 and minutes
        // 0 without seconds give "01:00".
        for (ClockDigitGroup* g : {c->Hours(), c->Minutes(), c->Seconds()}) {
            if (!g) continue;
            if (!out.empty()) out += ":";
            out += g->Owner()->Get<Text>()->GetText();
        }
        return out;
    }

    // Writes each group directly, so no carry is involved in reaching the start time. Without a
    // seconds group, t.s is dropped.
    static void Set(DigitalClock* c, Hms t) {
        if (ClockDigitGroup* g = c->Hours()) g->SetValue(t.h);
        if (ClockDigitGroup* g = c->Minutes()) g->SetValue(t.m);
        if (ClockDigitGroup* g = c->Seconds()) g->SetValue(t.s);
    }

    // Game time in quarter-second frames (exact in binary, so no second is lost to rounding).
    void Run(double gameSeconds) { Frames(int(std::lround(gameSeconds * 4.0)), 0.25); }

    static std::string Separator(DigitalClock* c) { return c->separators.front()->GetText(); }
};

// ---- digital clock

struct CarryCase {
    // Also becomes the test's name suffix, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char* label;
    bool backwards;
    Hms start;
    const char* after;  // one clock second later
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CarryCase; without it a failing case is printed as raw bytes.
void PrintTo(const CarryCase& c, std::ostream* os) {
    *os << c.label;
}

class DigitalCarry : public ClockTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(DigitalCarry, OneClockSecondCarriesThroughTheGroups) {
    const CarryCase& c = GetParam();
    DigitalClock* clock = MakeDigital();
    clock->SetCountBackwards(c.backwards);
    Set(clock, c.start);
    const std::string before = Shown(clock);
    // Three frames of 0.25 s leave the clock second a quarter short; the single frame in the next
    // Run fills it and must trigger the whole carry at once.
    Run(0.75);
    EXPECT_EQ(Shown(clock), before) << "nothing moves before the second is full";
    Run(0.25);
    EXPECT_EQ(Shown(clock), c.after);
}

// Each direction is tried with no carry, one carry, two carries and the wrap at midnight. For
// example, 00:59:59 forwards overflows seconds to 00, which overflows minutes to 00 and brings
// hours to 01.
INSTANTIATE_TEST_SUITE_P(
    Clock, DigitalCarry,
    ::testing::Values(CarryCase{"ForwardSecond", false, {10, 20, 30}, "10:20:31"},
                      CarryCase{"ForwardIntoMinutes", false, {0, 0, 59}, "00:01:00"},
                      CarryCase{"ForwardIntoHours", false, {0, 59, 59}, "01:00:00"},
                      CarryCase{"ForwardRoundMidnight", false, {23, 59, 59}, "00:00:00"},
                      CarryCase{"BackSecond", true, {10, 20, 30}, "10:20:29"},
                      CarryCase{"BackOutOfMinutes", true, {0, 1, 0}, "00:00:59"},
                      CarryCase{"BackOutOfHours", true, {1, 0, 0}, "00:59:59"},
                      CarryCase{"BackRoundMidnight", true, {0, 0, 0}, "23:59:59"}),
    [](const ::testing::TestParamInfo<CarryCase>& info) { return std::string(info.param.label); });

// The clock's own speed and the engine's time scale are separate factors on the ten seconds run:
// 10 x 30 x 1 gives 300 clock seconds, shown as 00:05:00, and a zero in either factor stops the
// clock.
struct SpeedCase {
    const char* label;
    float speed;
    float timeScale;
    const char* afterTenSeconds;
};
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.label;
}

class DigitalSpeed : public ClockTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(DigitalSpeed, CountsGameTimeTimesItsSpeed) {
    const SpeedCase& c = GetParam();
    DigitalClock* clock = MakeDigital();
    clock->SetSpeed(c.speed);
    Time::SetScale(c.timeScale);
    Run(10.0);
    // The scale is global, so it is put back before the check and does not reach later tests.
    Time::SetScale(1.0f);
    EXPECT_EQ(Shown(clock), c.afterTenSeconds);
}

// With quarter-second frames, Fast adds 7.5 clock seconds per frame, so one frame has to count
// several seconds and keep the remainder, while Half needs eight frames for a single second.
INSTANTIATE_TEST_SUITE_P(Clock, DigitalSpeed,
                         ::testing::Values(SpeedCase{"Normal", 1.0f, 1.0f, "00:00:10"},
                                           SpeedCase{"Double", 2.0f, 1.0f, "00:00:20"},
                                           SpeedCase{"Half", 0.5f, 1.0f, "00:00:05"},
                                           SpeedCase{"Fast", 30.0f, 1.0f, "00:05:00"},
                                           SpeedCase{"Stopped", 0.0f, 1.0f, "00:00:00"},
                                           SpeedCase{"GamePaused", 1.0f, 0.0f, "00:00:00"}),
                         [](const ::testing::TestParamInfo<SpeedCase>& info) {
                             return std::string(info.param.label);
                         });

// Only time after the change is doubled: 3 + 3 x 2 = 9. Rescaling the time already run would give
// 12.
TEST_F(ClockTest, SpeedChangedWhileRunningTakesEffectAtOnce) {
    DigitalClock* clock = MakeDigital();
    Run(3.0);
    clock->SetSpeed(2.0f);
    Run(3.0);
    EXPECT_EQ(Shown(clock), "00:00:09");
}

TEST_F(ClockTest, MissingSecondsGroupStillKeepsHoursAndMinutes) {
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        DigitalClock* clock = MakeDigital(false);
        clock->SetCountBackwards(backwards);
        EXPECT_EQ(clock->Seconds(), nullptr);
        ASSERT_NE(clock->Hours(), nullptr);
        ASSERT_NE(clock->Minutes(), nullptr);
        // Both starts are one minute away from an hour change, so the step at 60 s has to move
        // minutes and hours although no group shows the seconds being counted.
        Set(clock, backwards ? Hms{1, 0, 0} : Hms{0, 59, 0});
        Run(59.0);
        EXPECT_EQ(Shown(clock), backwards ? "01:00" : "00:59");
        Run(1.0);
        EXPECT_EQ(Shown(clock), backwards ? "00:59" : "01:00");
        // Each pass builds its own "Clock", so the old one is destroyed and a frame run before the
        // next direction is tried.
        Engine::Get().Destroy(clock->Owner());
        Frames(1);
    }
}

// The level's set-up: turn the clock round, then for each group set the value one step away
// and step it, so it shows the start value whatever the direction.
TEST_F(ClockTest, GroupsFollowTheClocksDirectionAndRange) {
    DigitalClock* clock = MakeDigital();
    EXPECT_FALSE(clock->Hours()->CountsBackwards());
    clock->SetCountBackwards(true);
    // The groups were never told the direction themselves; they have to report the clock's current
    // one, even when it changes after they were attached.
    for (ClockDigitGroup* g : {clock->Hours(), clock->Minutes(), clock->Seconds()})
        EXPECT_TRUE(g->CountsBackwards());

    struct Start {
        ClockDigitGroup* group;
        int value;
        const char* shown;
    };
    for (bool backwards : {false, true}) {
        clock->SetCountBackwards(backwards);
        for (Start s : {Start{clock->Hours(), 0, "00"}, Start{clock->Hours(), 23, "23"},
                        Start{clock->Minutes(), 59, "59"}, Start{clock->Seconds(), 0, "00"},
                        Start{clock->Seconds(), 7, "07"}}) {
            // The value set here may lie outside the range: going backwards, 23 is reached from
            // 24, and going forwards, 0 is reached from -1. SetValue and Step together must still
            // end on the wanted value.
            s.group->SetValue(s.group->CountsBackwards() ? s.value + 1 : s.value - 1);
            s.group->Step();
            EXPECT_EQ(s.group->Value(), s.value);
            EXPECT_EQ(s.group->Owner()->Get<Text>()->GetText(), s.shown);
        }
    }
    // The maximum is the highest value shown, not the number of values: 23 for hours and 59 for
    // seconds.
    EXPECT_EQ(clock->Hours()->MaxValue(), 23);
    EXPECT_EQ(clock->Seconds()->MaxValue(), 59);
}

TEST_F(ClockTest, SeparatorBlinksOncePerClockSecondUnlessFlickerIsOff) {
    DigitalClock* clock = MakeDigital();
    clock->SetSpeed(2.0f);  // a clock second is half a game second
    std::string seen;
    for (int i = 0; i < 8; ++i) {  // a quarter of a clock second each
        Frames(1, 0.125);
        // An empty text is the dark state. At speed 2 the frames end at 0.25, 0.5, 0.75 and 1.0
        // clock seconds, giving lit, dark, dark, lit, so exactly half a second already counts as
        // dark.
        seen += Separator(clock).empty() ? '_' : '|';
    }
    EXPECT_EQ(seen, "|__||__|");  // lit for the first half of each clock second

    Frames(1, 0.125);  // into a lit half...
    Frames(1, 0.125);  // ...and a dark one
    // The separator must be dark here, or the check after switching the flicker off would pass
    // without proving anything.
    ASSERT_EQ(Separator(clock), "");
    clock->SetSeparatorFlicker(false);
    EXPECT_EQ(Separator(clock), ":");  // lit at once, not at the next frame
    // Six frames cover one and a half clock seconds, long enough to pass through a stretch that
    // would be dark with flicker on.
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.125);
        EXPECT_EQ(Separator(clock), ":");
    }
}

// ---- analogue clock

struct Hands {
    SceneObject* hour;
    SceneObject* minute;
    SceneObject* second;
};

// Where a hand points on a y-up screen: 12 o'clock is +y, 3 o'clock is +x.
glm::vec3 Pointing(const SceneObject* hand) {
    // An unrotated hand points at 12, so turning +y by its local rotation gives its direction on
    // the face.
    return hand->LocalRotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

// Clockwise from +y, an angle r points at (sin r, cos r), so 90 degrees gives (1, 0). Comparing
// directions rather than angles makes 270 and -90, or a full extra turn, count as equal.
void ExpectPointsAt(const SceneObject* hand, double clockwiseDegrees) {
    const double r = glm::radians(clockwiseDegrees);
    const glm::vec3 p = Pointing(hand);
    EXPECT_NEAR(p.x, std::sin(r), 1e-4) << hand->name << " at " << clockwiseDegrees;
    EXPECT_NEAR(p.y, std::cos(r), 1e-4) << hand->name << " at " << clockwiseDegrees;
}

class AnalogTest : public ClockTest {
  protected:
    AnalogClock* MakeAnalog() {
        SceneObject* face = Make("Face");
        auto* clock = face->Add<AnalogClock>();
        hands = {Make("HourHand", face), Make("MinuteHand", face), Make("SecondHand", face)};
        clock->hourHand = hands.hour;
        clock->minuteHand = hands.minute;
        clock->secondHand = hands.second;
        return clock;
    }
    Hands hands{};
};

TEST_F(AnalogTest, HandsShowTheTimeClockwise) {
    AnalogClock* clock = MakeAnalog();
    clock->SetTime(3, 0, 0);
    ExpectPointsAt(hands.hour, 90.0);
    // Checked without the helper's sine and cosine, so a mirrored dial cannot be hidden by the
    // same sign mistake in both places.
    EXPECT_NEAR(Pointing(hands.hour).x, 1.0f, 1e-4);  // three o'clock is to the right
    ExpectPointsAt(hands.minute, 0.0);
    ExpectPointsAt(hands.second, 0.0);

    clock->SetTime(15, 30, 45);  // the afternoon shows on the same dial
    // The hands move smoothly: 45 s makes the minute 30.75, which puts the minute hand at 184.5
    // degrees and the hour hand at 105.375.
    ExpectPointsAt(hands.hour, 90.0 + 30.0 * (30.75 / 60.0));
    ExpectPointsAt(hands.minute, 30.75 * 6.0);
    ExpectPointsAt(hands.second, 270.0);
}

struct RunCase {
    const char* label;
    float speed;
    double seconds;
    Hms shows;
};
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.label;
}

class AnalogRun : public AnalogTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(AnalogRun, AdvancesWithGameTimeTimesSpeed) {
    const RunCase& c = GetParam();
    AnalogClock* clock = MakeAnalog();
    clock->SetSpeed(c.speed);
    clock->SetTime(3, 0, 0);
    Run(c.seconds);
    // Seconds since midnight become degrees: 43200 s per turn for the hour hand, 3600 for the
    // minute hand and 60 for the second hand. For 2:58:00, t is 10680, giving 89, 348 and 0
    // degrees.
    const double t = c.shows.h * 3600.0 + c.shows.m * 60.0 + c.shows.s;
    ExpectPointsAt(hands.hour, t / 120.0);
    ExpectPointsAt(hands.minute, std::fmod(t, 3600.0) / 10.0);
    ExpectPointsAt(hands.second, std::fmod(t, 60.0) * 6.0);
}

// Game seconds times speed is added to 3:00:00. BackPastNoon subtracts 4 x 3600 s and so has to
// wrap below zero on the dial to 11:00, with the hour hand at 330 degrees.
INSTANTIATE_TEST_SUITE_P(Clock, AnalogRun,
                         ::testing::Values(RunCase{"Forwards", 1.0f, 30.0, {3, 0, 30}},
                                           RunCase{"Backwards", -1.0f, 30.0, {2, 59, 30}},
                                           RunCase{"BackAMinuteASecond", -60.0f, 2.0, {2, 58, 0}},
                                           RunCase{"BackPastNoon", -3600.0f, 4.0, {11, 0, 0}},
                                           RunCase{"Stopped", 0.0f, 5.0, {3, 0, 0}}),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(AnalogTest, SceneDataSetsTheTimeAndSpeed) {
    AnalogClock* clock = MakeAnalog();
    const ClassInfo* info = Registry::Find("AnalogClock");
    ASSERT_NE(info, nullptr);
    // The values go in through the registered field setters, as JSON, and the hands must already
    // be turned before any frame runs. At 9:15 the hour hand has moved a quarter of its 30 degrees
    // past 270.
    info->FindField("time")->set(clock, Json::array({9, 15, 0}), nullptr);
    info->FindField("speed")->set(clock, -2.0, nullptr);
    ExpectPointsAt(hands.minute, 90.0);
    ExpectPointsAt(hands.hour, 270.0 + 7.5);
    Run(15.0);
    ExpectPointsAt(hands.second, 180.0);  // 30 s back from 9:15:00
}

// ---- finders

TEST_F(ClockTest, FindersLookAtTheObjectFirstThenItsChildrenDepthFirstEvenInactive) {
    // Deep lies two levels down but in the first branch, while Later is a direct child. A
    // breadth-first search would return Later's clocks, so the expected results pin the
    // depth-first order.
    SceneObject* panel = Make("Panel");
    SceneObject* hidden = Make("Hidden", panel);
    SceneObject* deep = Make("Deep", hidden);
    SceneObject* later = Make("Later", panel);
    auto* deepDigital = deep->Add<DigitalClock>();
    auto* deepAnalog = deep->Add<AnalogClock>();
    later->Add<DigitalClock>();
    later->Add<AnalogClock>();
    hidden->SetActive(false);

    EXPECT_EQ(DigitalClock::FindDigitalClockIn(panel), deepDigital);
    EXPECT_EQ(AnalogClock::FindAnalogClockIn(panel), deepAnalog);

    // Only a digital clock is added to the panel itself, so that finder's answer changes and the
    // analogue one still has to search below.
    auto* own = panel->Add<DigitalClock>();
    EXPECT_EQ(DigitalClock::FindDigitalClockIn(panel), own);
    EXPECT_EQ(AnalogClock::FindAnalogClockIn(panel), deepAnalog);

    EXPECT_EQ(DigitalClock::FindDigitalClockIn(Make("Empty")), nullptr);
    EXPECT_EQ(AnalogClock::FindAnalogClockIn(nullptr), nullptr);
}

}  // namespace
}  // namespace bh
