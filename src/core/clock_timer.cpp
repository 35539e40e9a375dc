/*
 * Finds a digital and an analogue clock through the owner and gives those found the configured
 * start time, speed and direction. This runs at each enabling, so enabling the object again puts
 * the clocks back to the start time.
 */
#include "core/clock_timer.h"

#include "engine/ui.h"

namespace bh {
namespace {

// One step short of the start value, then one step in the group's own direction: the group
// shows the start value and its display is refreshed by the step.
void ShowStartValue(ClockDigitGroup* group, int value) {
    if (!group) return;
    // Counting forwards, a start of 10 is set as 9 and stepped up; counting backwards, it is set
    // as 11 and stepped down.
    group->SetValue(group->CountsBackwards() ? value + 1 : value - 1);
    group->Step();
}

}  // namespace

void ClockTimer::OnEnable() {
    digitalClock = DigitalClock::FindDigitalClockIn(Owner());
    analogicClock = AnalogClock::FindAnalogClockIn(Owner());
    if (digitalClock) SetUpDigital(*digitalClock);
    if (analogicClock) SetUpAnalogue(*analogicClock);
}

void ClockTimer::SetUpDigital(DigitalClock& clock) const {
    clock.SetSpeed(clockSpeed);
    // The direction comes before the start values, because ShowStartValue asks each group which
    // way it counts.
    clock.SetCountBackwards(reverse);
    // With pointFlicker true nothing is called, so the clock keeps its own setting.
    if (!pointFlicker) clock.SetSeparatorFlicker(false);
    ShowStartValue(clock.Hours(), initialHoursValue);
    ShowStartValue(clock.Minutes(), initialMinutesValue);
    ShowStartValue(clock.Seconds(), initialSecondsValue);
}

void ClockTimer::SetUpAnalogue(AnalogClock& clock) const {
    // This clock takes its direction from the sign of the speed: 1 becomes -1 in reverse.
    clock.SetSpeed(reverse ? -clockSpeed : clockSpeed);
    clock.SetTime(initialHoursValue, initialMinutesValue, initialSecondsValue);
}

void ClockTimer::OnFrame() {
    // A later change of clockSpeed reaches the analogue clock only at the next OnEnable.
    if (digitalClock) digitalClock->SetSpeed(clockSpeed);
}

void ClockTimer::Bind(ClassBinder<ClockTimer>& b) {
    b.Field("initialHoursValue", &ClockTimer::initialHoursValue)
        .Field("initialMinutesValue", &ClockTimer::initialMinutesValue)
        .Field("initialSecondsValue", &ClockTimer::initialSecondsValue)
        .Field("clockSpeed", &ClockTimer::clockSpeed)
        .Field("pointFlicker", &ClockTimer::pointFlicker)
        .Field("reverse", &ClockTimer::reverse)
        .Field("digitalClock", &ClockTimer::digitalClock)
        .Field("analogicClock", &ClockTimer::analogicClock);
}

}  // namespace bh
