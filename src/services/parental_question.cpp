/*
 * Draws two numbers for a sum and spells them out in English, so that the question shows no
 * digits.
 */
#include "services/parental_question.h"

#include "engine/scene.h"

namespace bh {

ParentalQuestion ParentalQuestion::Random() {
    // The upper bound of Range is exclusive, so adding 1 lets kMaxFirst itself be drawn.
    int first = bh::Random::Range(kMinFirst, kMaxFirst + 1);
    int second = bh::Random::Range(kMinSecond, kMaxSecond + 1);
    return ParentalQuestion(first, second);
}

std::string ParentalQuestion::InWords(int number) {
    static const char* const kSmall[] = {"zero",    "one",     "two",       "three",    "four",
                                         "five",    "six",     "seven",     "eight",    "nine",
                                         "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                         "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    // The first two entries are never read, because numbers below 20 come from kSmall.
    static const char* const kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                        "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (number < 0 || number > 999) return std::to_string(number);
    if (number >= 100) {
        std::string words = std::string(kSmall[number / 100]) + " hundred";
        // The remainder is spelled by a second call: 224 gives "two hundred", then " and " and
        // "twenty-four", while 300 stops at "three hundred".
        return number % 100 ? words + " and " + InWords(number % 100) : words;
    }
    if (number < 20) return kSmall[number];
    std::string words = kTens[number / 10];
    if (number % 10 != 0) words += std::string("-") + kSmall[number % 10];
    return words;
}

std::string ParentalQuestion::Text() const {
    return "What is " + InWords(first_) + " plus " + InWords(second_) + "?";
}

}  // namespace bh
