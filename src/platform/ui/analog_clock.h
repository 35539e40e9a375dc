#pragma once
// A clock face with hands: its time runs with game time times its speed (a negative speed runs
// it backwards) and it turns its hands about their local z axis, clockwise as seen on a y-up
// screen: 360 degrees per 12 hours, per 60 minutes and per 60 seconds, sweeping smoothly.

#include "../scene/behaviour.h"
#include "../scene/object.h"

namespace bh {

template <class T>
class ClassBinder;

class AnalogClock : public Behaviour {
  public:
    static constexpr double kDialSeconds = 12.0 * 60.0 * 60.0;

    float speed = 1.0f;
    Ref<SceneObject> hourHand;
    Ref<SceneObject> minuteHand;
    Ref<SceneObject> secondHand;

    void SetSpeed(float factor);
    float Speed() const { return speed; }
    // Any values: 15:00 shows as 3 o'clock, 0:-1 as one second before 12.
    void SetTime(int hours, int minutes, int seconds);
    double DialTime() const { return dialTime_; }  // seconds past 12 o'clock, [0, 12 h)

    // Clockwise angles from 12 o'clock, in degrees [0, 360), of the hands at the current time.
    double HourAngle() const { return dialTime_ / kDialSeconds * 360.0; }
    double MinuteAngle() const;
    double SecondAngle() const;

    // The first analogue clock on the object's own components, else in its children depth first,
    // inactive ones included; nullptr when there is none.
    static AnalogClock* FindAnalogClockIn(SceneObject* object);

    static void Bind(ClassBinder<AnalogClock>& b);

    void OnEnable() override { PoseHands(); }
    void OnFrame() override;

  private:
    void PoseHands();
    static void Turn(const Ref<SceneObject>& hand, double clockwiseDegrees);

    double dialTime_ = 0.0;
};

}  // namespace bh
