/*
 * Keeps a value inside 0 to maxValue_ and writes it to a Text as two digits. Setting, stepping and
 * changing the range all end in SetValue, which wraps the value and refreshes the text.
 */
#include "platform/ui/clock_digit_group.h"

#include <cstdio>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/ui/ui_text.h"

namespace bh {

void ClockDigitGroup::Bind(ClassBinder<ClockDigitGroup>& b) {
    b.Field("text", &ClockDigitGroup::text)
        .Property<int>(
            "maxValue", [](const ClockDigitGroup& g) { return g.MaxValue(); },
            [](ClockDigitGroup& g, const int& v) { g.SetMaxValue(v); })
        .Property<int>(
            "value", [](const ClockDigitGroup& g) { return g.Value(); },
            [](ClockDigitGroup& g, const int& v) { g.SetValue(v); })
        .Property<bool>(
            "countBackwards", [](const ClockDigitGroup& g) { return g.CountsBackwards(); },
            [](ClockDigitGroup& g, const bool& v) { g.SetCountsBackwards(v); })
        .Operation("SetValue", &ClockDigitGroup::SetValue)
        .Operation("Step", &ClockDigitGroup::Step);
}

void ClockDigitGroup::SetValue(int value) {
    const int span = maxValue_ + 1;
    // In C++ % keeps the sign, hence the added span: with span 60, -1 becomes 59 and 60 becomes 0.
    // The span is at least 2, as SetMaxValue refuses less than 1.
    value_ = ((value % span) + span) % span;
    Show();
}

void ClockDigitGroup::SetMaxValue(int maxValue) {
    if (maxValue < 1 || maxValue > kLargestValue) {
        Log::Warning("ClockDigitGroup on " + (Owner() ? Owner()->Path() : std::string("?")) +
                     ": largest value " + std::to_string(maxValue) +
                     " does not fit two digits; kept " + std::to_string(maxValue_));
        return;
    }
    maxValue_ = maxValue;
    // Brings the old value into the new range: 45 under a largest value of 23 becomes 45 % 24 =
    // 21.
    SetValue(value_);
}

bool ClockDigitGroup::Step() {
    // Decided before SetValue, since the wrapped value no longer tells whether it went round.
    const bool wraps = backwards_ ? value_ == 0 : value_ == maxValue_;
    SetValue(value_ + (backwards_ ? -1 : 1));
    return wraps;
}

std::string ClockDigitGroup::Digits() const {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", value_);
    return digits;
}

void ClockDigitGroup::Show() {
    Text* target = text.get();
    if (!target && Owner()) target = Owner()->Get<Text>();
    if (target) target->SetText(Digits());
}

}  // namespace bh
