// The nesting limit of every JSON the game reads: exactly the limit is taken, one level more is
// refused with a reason, and a hundred thousand levels cost no stack.

#include <gtest/gtest.h>

#include <string>

#include "platform/storage/json_reader.h"
#include "platform/storage/json_text.h"

namespace bh::test {
namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(std::size_t(depth), open) + std::string(std::size_t(depth), close);
}

TEST(JsonText, TakesTheLimitAndRefusesOneLevelMore) {
    struct Case {
        std::string text;
        int maxDepth;
        bool ok;
        const char* says;
    } cases[] = {
        {"3", 0, true, ""},
        {Nested(8), 8, true, ""},
        {Nested(9), 8, false, "nest deeper than 8 levels"},
        {R"({"a": {"b": [1, {"c": []}]}})", 5, true, ""},
        {R"({"a": {"b": [1, {"c": []}]}})", 4, false, "nest deeper than 4 levels"},
        {R"(["[[[[[[[[[[[[", "]]]]"])", 1, true, ""},  // brackets inside strings do not count
        {Nested(100000), 64, false, "nest deeper than 64 levels"},
        {Nested(100000).substr(0, 100000), 64, false, "nest deeper than 64 levels"},  // unclosed
        {"[1, 2", 64, false, "parse_error"},
        {"", 64, false, "parse_error"},
    };
    for (const Case& c : cases) {
        nlohmann::json out;
        std::string error;
        EXPECT_EQ(JsonText::Parse(c.text, c.maxDepth, &out, &error), c.ok) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(JsonText::NestsDeeper(c.text, c.maxDepth),
                  error.find("nest deeper") != std::string::npos);
    }
}

TEST(JsonText, TheCatalogueReaderRefusesDeepDocuments) {
    std::string error;
    EXPECT_FALSE(JsonReader::Parse(Nested(100000, '{', '}'), &error).Exists());
    EXPECT_FALSE(JsonReader::Parse("[" + Nested(JsonReader::kMaxDepth) + "]", &error).Exists());
    EXPECT_NE(error.find("nest deeper than 64"), std::string::npos) << error;
    EXPECT_TRUE(JsonReader::Parse(Nested(JsonReader::kMaxDepth), &error).Exists());
}

}  // namespace
}  // namespace bh::test
