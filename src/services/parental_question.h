#pragma once
// The grown-up's question of the parental gate: a sum written out in words ("What is
// twenty-four plus seven?"), answered with two digits on a keypad. A child who cannot read yet
// has about one chance in a hundred of tapping the right two digits, and each try asks anew.

#include <string>

namespace bh {

class ParentalQuestion {
  public:
    static constexpr int kMinFirst = 12;
    static constexpr int kMaxFirst = 49;
    static constexpr int kMinSecond = 3;
    static constexpr int kMaxSecond = 9;
    static constexpr int kDigits = 2;  // every answer lies in 15..58

    ParentalQuestion() = default;
    ParentalQuestion(int first, int second) : first_(first), second_(second) {}

    // A new question from the game's seeded random source.
    static ParentalQuestion Random();
    // A whole number from 0 to 99 in English words ("twenty-four"); digits beyond that.
    static std::string InWords(int number);

    int First() const { return first_; }
    int Second() const { return second_; }
    int Answer() const { return first_ + second_; }
    std::string Text() const;

  private:
    int first_ = kMinFirst;
    int second_ = kMinSecond;
};

}  // namespace bh
