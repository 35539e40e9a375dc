/*
 * Checks how a sum is put into words and how random sums are drawn. The first test feeds fixed
 * numbers and one fixed sum through the wording. The second draws 400 questions from a seeded
 * generator, checks the range and digit count of each, then seeds again to see the first question
 * return.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/scene/random.h"
#include "services/parental_question.h"

namespace bh::test {
namespace {

TEST(ParentalQuestionTest, NumbersReadAsWords) {
    // The values sit at the edges of the wording: the teens, the hyphen, the "and" after hundreds.
    // 1000 and -1 are expected back as numerals.
    const struct {
        int number;
        const char* words;
    } cases[] = {
        {0, "zero"},
        {3, "three"},
        {12, "twelve"},
        {15, "fifteen"},
        {19, "nineteen"},
        {20, "twenty"},
        {21, "twenty-one"},
        {40, "forty"},
        {49, "forty-nine"},
        {58, "fifty-eight"},
        {99, "ninety-nine"},
        {100, "one hundred"},
        {101, "one hundred and one"},
        {224, "two hundred and twenty-four"},
        {310, "three hundred and ten"},
        {498, "four hundred and ninety-eight"},
        {999, "nine hundred and ninety-nine"},
        {1000, "1000"},
        {-1, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParentalQuestion::InWords(c.number), c.words) << c.number;
    EXPECT_EQ(ParentalQuestion(24, 7).Text(), "What is twenty-four plus seven?");
    EXPECT_EQ(ParentalQuestion(24, 7).Answer(), 31);
    // 24 + 7 = 31, so two digits.
    EXPECT_EQ(ParentalQuestion(24, 7).Digits(), 2);
}

// Every drawn question needs exactly three digits, and the draws vary enough that remembering one
// answer does not open the next gate.
TEST(ParentalQuestionTest, DrawsAreTwoDigitSumsThatVaryAndRepeatWithTheSeed) {
    Random::Seed(11);
    std::set<int> answers;
    std::string first;
    for (int i = 0; i < 400; ++i) {
        ParentalQuestion q = ParentalQuestion::Random();
        ASSERT_GE(q.First(), ParentalQuestion::kMinFirst);
        ASSERT_LE(q.First(), ParentalQuestion::kMaxFirst);
        ASSERT_GE(q.Second(), ParentalQuestion::kMinSecond);
        ASSERT_LE(q.Second(), ParentalQuestion::kMaxSecond);
        ASSERT_EQ(q.Digits(), 3) << q.Text();
        answers.insert(q.Answer());
        if (i == 0) first = q.Text();
    }
    // A set drops repeats, so this counts the distinct sums among the 400 draws.
    EXPECT_GT(answers.size(), 200u);
    Random::Seed(11);
    EXPECT_EQ(ParentalQuestion::Random().Text(), first);
}

}  // namespace
}  // namespace bh::test
