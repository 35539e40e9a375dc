#pragma once
// The grown-up's question of the parental gate: a sum written out in words ("What is two hundred
// and twenty-four plus seven?"), answered with three digits on a keypad. A child who cannot read
// yet has about one chance in a thousand of tapping the right digits, and each try asks anew.

#include <string>

namespace bh {

class ParentalQuestion {
  public:
    static constexpr int kMinFirst = 101;
    static constexpr int kMaxFirst = 489;
    static constexpr int kMinSecond = 3;
    static constexpr int kMaxSecond = 9;  // every drawn answer has three digits (104..498)

    ParentalQuestion() = default;
    ParentalQuestion(int first, int second) : first_(first), second_(second) {}

    // A new question from the game's seeded random source.
    static ParentalQuestion Random();
    // A whole number from 0 to 999 in English words ("two hundred and twenty-four"); digits
    // beyond that.
    static std::string InWords(int number);

    int First() const { return first_; }
    int Second() const { return second_; }
    int Answer() const { return first_ + second_; }
    // How many digits the answer is typed with.
    int Digits() const { return int(std::to_string(Answer()).size()); }
    std::string Text() const;

  private:
    int first_ = kMinFirst;
    int second_ = kMinSecond;
};

}  // namespace bh
