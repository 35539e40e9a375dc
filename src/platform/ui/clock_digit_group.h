#pragma once
// One two-digit group of a digital clock (its hours, minutes or seconds), shown on a Text with a
// leading zero. The group counts round its range, 0 up to its largest value, forwards or
// backwards; a step that goes round tells the clock to carry into the next group.

#include <string>

#include "../scene/component.h"
#include "../scene/object.h"

namespace bh {

template <class T>
class ClassBinder;
class Text;

class ClockDigitGroup : public Component {
  public:
    static constexpr int kLargestValue = 99;  // two digits

    Ref<Text> text;  // where the digits show; the Text on this object when not set

    int Value() const { return value_; }
    // Any value is taken round into the range (so -1 is the largest value) and shown at once.
    void SetValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int maxValue);  // 1..99; the value is taken round into the new range
    bool CountsBackwards() const { return backwards_; }
    void SetCountsBackwards(bool backwards) { backwards_ = backwards; }

    // One step in the counting direction, shown at once. True when the value went round (past
    // the largest value to 0 forwards, below 0 to the largest value backwards).
    bool Step();
    std::string Digits() const;  // "07"

    static void Bind(ClassBinder<ClockDigitGroup>& b);

  protected:
    void OnFirstActivation() override { Show(); }

  private:
    void Show();

    int value_ = 0;
    int maxValue_ = 59;
    bool backwards_ = false;
};

}  // namespace bh
