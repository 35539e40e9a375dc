/*
 * Turns game time into whole clock seconds and steps the digit groups once for each. OnFrame
 * gathers scaled time in phase_, takes out the whole seconds and keeps the fraction, which also
 * decides whether the separators are lit. Groups are reached through Hours, Minutes and Seconds,
 * which set range and direction on each call, so a step cannot run with stale settings.
 */
#include "platform/ui/digital_clock.h"

#include <cmath>

#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"
#include "platform/ui/analog_clock.h"
#include "platform/ui/clock_digit_group.h"
#include "platform/ui/ui_text.h"

namespace bh {
namespace {

constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;

}  // namespace

void RegisterClockDisplay() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry::Register<ClockDigitGroup>("ClockDigitGroup");
    Registry::Register<DigitalClock>("DigitalClock");
    Registry::Register<AnalogClock>("AnalogClock");
}

void DigitalClock::Bind(ClassBinder<DigitalClock>& b) {
    b.Property<float>(
         "speed", [](const DigitalClock& c) { return c.speed; },
         [](DigitalClock& c, const float& v) { c.SetSpeed(v); })
        .Property<bool>(
            "countBackwards", [](const DigitalClock& c) { return c.countBackwards; },
            [](DigitalClock& c, const bool& v) { c.SetCountBackwards(v); })
        .Property<bool>(
            "separatorFlicker", [](const DigitalClock& c) { return c.separatorFlicker; },
            [](DigitalClock& c, const bool& v) { c.SetSeparatorFlicker(v); })
        .Field("hours", &DigitalClock::hours)
        .Field("minutes", &DigitalClock::minutes)
        .Field("seconds", &DigitalClock::seconds)
        .Field("separators", &DigitalClock::separators)
        .Field("separator", &DigitalClock::separator)
        .Operation("SetSpeed", &DigitalClock::SetSpeed)
        .Operation("SetCountBackwards", &DigitalClock::SetCountBackwards)
        .Operation("SetSeparatorFlicker", &DigitalClock::SetSeparatorFlicker)
        .Operation("StepSecond", &DigitalClock::StepSecond);
}

void DigitalClock::SetSpeed(float factor) {
    if (!std::isfinite(factor)) {
        Log::Warning("DigitalClock on " + (Owner() ? Owner()->Path() : std::string("?")) +
                     ": speed is not a number; kept " + std::to_string(speed));
        return;
    }
    speed = factor;
}

void DigitalClock::SetCountBackwards(bool backwards) {
    countBackwards = backwards;
    // Called for their side effect: Adopt passes the new direction to each group that is set.
    Hours();
    Minutes();
    Seconds();
}

void DigitalClock::SetSeparatorFlicker(bool flicker) {
    separatorFlicker = flicker;
    ShowSeparators();
}

ClockDigitGroup* DigitalClock::Adopt(const Ref<ClockDigitGroup>& group, int maxValue) const {
    ClockDigitGroup* g = group.get();
    if (!g) return nullptr;
    // Skipped when the range already fits, because SetMaxValue also wraps the value and rewrites
    // the text.
    if (g->MaxValue() != maxValue) g->SetMaxValue(maxValue);
    g->SetCountsBackwards(countBackwards);
    return g;
}

bool DigitalClock::Carry(ClockDigitGroup* group, int& unseen) {
    if (group) return group->Step();
    // Counts upwards in both directions, as only the carry on each 60th call matters.
    unseen = (unseen + 1) % 60;
    return unseen == 0;
}

void DigitalClock::StepSecond() {
    // Seconds go first, and a higher group moves only when the one below went round: 23:59:59
    // forwards becomes 00:00:00, and 00:00:00 backwards becomes 23:59:59.
    if (!Carry(Seconds(), unseenSeconds_)) return;
    if (!Carry(Minutes(), unseenMinutes_)) return;
    if (ClockDigitGroup* h = Hours()) h->Step();
}

void DigitalClock::OnCreate() {
    SetCountBackwards(countBackwards);
}

void DigitalClock::OnEnable() {
    ShowSeparators();
}

void DigitalClock::OnFrame() {
    // At zero or negative speed phase_ stays put, so the digits stand still and the separators
    // hold their state.
    if (std::isfinite(speed) && speed > 0.0f) phase_ += double(Time::DeltaTime()) * double(speed);
    if (phase_ >= 1.0) {
        const double whole = std::floor(phase_);
        // Keeping the fraction stops time from being lost between frames: a phase of 2.3 makes two
        // steps and leaves 0.3.
        phase_ -= whole;
        // Past a whole day every group is back where it was: only the rest needs stepping.
        const long steps = long(std::fmod(whole, kSecondsPerDay));
        for (long i = 0; i < steps; ++i)
            StepSecond();
    }
    // Runs even without a step, since the separators change halfway through a clock second.
    ShowSeparators();
}

void DigitalClock::ShowSeparators() {
    const std::string shown = SeparatorLit() ? separator : std::string();
    for (const Ref<Text>& text : separators)
        if (Text* t = text.get()) t->SetText(shown);
}

DigitalClock* DigitalClock::FindDigitalClockIn(SceneObject* object) {
    return object ? object->GetInChildren<DigitalClock>(true) : nullptr;
}

}  // namespace bh
