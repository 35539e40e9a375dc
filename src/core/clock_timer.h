#pragma once
// Sets a clock display (digital, analogue or both, on this object or its children) to configured
// start values each time the object becomes active, and keeps the digital clock's speed in step
// with clockSpeed every frame.

#include "engine/reflection.h"
#include "engine/scene.h"

namespace bh {

class AnalogClock;
class DigitalClock;

class ClockTimer : public Behaviour {
  public:
    int initialHoursValue = 0;
    int initialMinutesValue = 0;
    int initialSecondsValue = 0;
    float clockSpeed = 1.0f;
    bool pointFlicker = true;        // false: the digital clock's separator stays lit
    bool reverse = false;            // true: the clocks count down
    Ref<DigitalClock> digitalClock;  // found when the object becomes active
    Ref<AnalogClock> analogicClock;  // found when the object becomes active

    void OnEnable() override;
    void OnFrame() override;

    static void Bind(ClassBinder<ClockTimer>& b);

  private:
    void SetUpDigital(DigitalClock& clock) const;
    void SetUpAnalogue(AnalogClock& clock) const;
};

}  // namespace bh
