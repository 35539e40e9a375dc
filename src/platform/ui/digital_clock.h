#pragma once
// A digital clock on the HUD: hours, minutes and seconds digit groups (any of them may be left
// out) and separator texts between them. It counts clock seconds with game time times its speed,
// forwards or backwards, each second carrying into the minutes and hours; its separators blink
// once per clock second unless the flicker is switched off.

#include <string>
#include <vector>

#include "../scene/behaviour.h"
#include "../scene/object.h"

namespace bh {

template <class T>
class ClassBinder;
class ClockDigitGroup;
class Text;

// Registers ClockDigitGroup, DigitalClock and AnalogClock (a second call does nothing).
void RegisterClockDisplay();

class DigitalClock : public Behaviour {
  public:
    float speed = 1.0f;  // clock seconds per second of game time; 0 or less stands still
    bool countBackwards = false;
    bool separatorFlicker = true;
    Ref<ClockDigitGroup> hours;    // counts 0..23
    Ref<ClockDigitGroup> minutes;  // counts 0..59
    Ref<ClockDigitGroup> seconds;  // counts 0..59
    std::vector<Ref<Text>> separators;
    std::string separator = ":";  // what a separator shows while lit

    void SetSpeed(float factor);
    float Speed() const { return speed; }
    // Turns the groups round too, so a group asked right after tells the new direction.
    void SetCountBackwards(bool backwards);
    void SetSeparatorFlicker(bool flicker);

    // The groups, set up with this clock's ranges and direction; nullptr for one that is missing.
    ClockDigitGroup* Hours() { return Adopt(hours, 23); }
    ClockDigitGroup* Minutes() { return Adopt(minutes, 59); }
    ClockDigitGroup* Seconds() { return Adopt(seconds, 59); }

    // One clock second in the counting direction, carrying into minutes and hours. A missing
    // group still counts its 60 steps unseen, so the groups above it keep time.
    void StepSecond();
    bool SeparatorLit() const { return !separatorFlicker || phase_ < 0.5; }

    // The first digital clock on the object's own components, else in its children depth first,
    // inactive ones included; nullptr when there is none.
    static DigitalClock* FindDigitalClockIn(SceneObject* object);

    static void Bind(ClassBinder<DigitalClock>& b);

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

  private:
    ClockDigitGroup* Adopt(const Ref<ClockDigitGroup>& group, int maxValue) const;
    static bool Carry(ClockDigitGroup* group, int& unseen);
    void ShowSeparators();

    double phase_ = 0.0;  // how far into the current clock second
    int unseenSeconds_ = 0;
    int unseenMinutes_ = 0;
};

}  // namespace bh
