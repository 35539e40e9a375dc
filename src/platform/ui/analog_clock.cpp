/*
 * Keeps one time on a 12-hour dial and derives the angles of the three hands from it. A frame adds
 * scaled game time, wraps the sum into the dial and turns the hands, while SetTime replaces the
 * time and poses at once. A hand that is not set is skipped.
 */
#include "platform/ui/analog_clock.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_time.h"
#include "platform/scene/registry.h"
#include "platform/system/log.h"

namespace bh {
namespace {

// fmod keeps the sign of its dividend, so a negative remainder is lifted by one span: Wrap(-1,
// 43200) gives 43199.
double Wrap(double value, double span) {
    const double r = std::fmod(value, span);
    return r < 0.0 ? r + span : r;
}

}  // namespace

void AnalogClock::Bind(ClassBinder<AnalogClock>& b) {
    b.Property<float>(
         "speed", [](const AnalogClock& c) { return c.speed; },
         [](AnalogClock& c, const float& v) { c.SetSpeed(v); })
        .Field("hourHand", &AnalogClock::hourHand)
        .Field("minuteHand", &AnalogClock::minuteHand)
        .Field("secondHand", &AnalogClock::secondHand)
        // The time as (hours, minutes, seconds), so scene data can set where the hands start.
        .Property<glm::vec3>(
            "time",
            [](const AnalogClock& c) {
                // 3725.5 s reads as (1, 2, 5.5). The setter rounds to whole seconds, so writing
                // that back gives 3726.
                const double t = c.DialTime();
                return glm::vec3(float(std::floor(t / 3600.0)),
                                 float(std::floor(Wrap(t, 3600.0) / 60.0)), float(Wrap(t, 60.0)));
            },
            [](AnalogClock& c, const glm::vec3& v) {
                c.SetTime(int(std::lround(v.x)), int(std::lround(v.y)), int(std::lround(v.z)));
            })
        .Operation("SetSpeed", &AnalogClock::SetSpeed);
}

void AnalogClock::SetSpeed(float factor) {
    if (!std::isfinite(factor)) {
        Log::Warning("AnalogClock on " + (Owner() ? Owner()->Path() : std::string("?")) +
                     ": speed is not a number; kept " + std::to_string(speed));
        return;
    }
    speed = factor;
}

void AnalogClock::SetTime(int hours, int minutes, int seconds) {
    // Summed in double, so large hours cannot overflow an int before the wrap: 15:00 is 54000 s
    // and lands on 10800.
    dialTime_ =
        Wrap(double(hours) * 3600.0 + double(minutes) * 60.0 + double(seconds), kDialSeconds);
    PoseHands();
}

double AnalogClock::MinuteAngle() const {
    return Wrap(dialTime_, 3600.0) / 3600.0 * 360.0;
}
double AnalogClock::SecondAngle() const {
    return Wrap(dialTime_, 60.0) / 60.0 * 360.0;
}

void AnalogClock::OnFrame() {
    // The field is public and can be set without SetSpeed, so it is tested again: a NaN added to
    // dialTime_ would stay there.
    if (std::isfinite(speed))
        dialTime_ = Wrap(dialTime_ + double(Time::DeltaTime()) * double(speed), kDialSeconds);
    PoseHands();
}

void AnalogClock::PoseHands() {
    Turn(hourHand, HourAngle());
    Turn(minuteHand, MinuteAngle());
    Turn(secondHand, SecondAngle());
}

// Clockwise on a y-up screen is a negative turn about z.
void AnalogClock::Turn(const Ref<SceneObject>& hand, double clockwiseDegrees) {
    if (SceneObject* h = hand.get())
        h->SetLocalRotation(
            glm::angleAxis(float(glm::radians(-clockwiseDegrees)), glm::vec3(0.0f, 0.0f, 1.0f)));
}

AnalogClock* AnalogClock::FindAnalogClockIn(SceneObject* object) {
    return object ? object->GetInChildren<AnalogClock>(true) : nullptr;
}

}  // namespace bh
