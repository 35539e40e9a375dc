// The JSON reader the catalogues are read with: values as text, walks that find nothing, and
// documents it refuses.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/storage/json_reader.h"

namespace bh {
namespace {

struct TextCase {
    const char* member;
    std::optional<std::string> text;  // nullopt: no text (null or missing)
};

TEST(HouseAdJsonReader, ReadsEveryKindOfValueAsText) {
    std::string error;
    JsonReader doc = JsonReader::Parse(R"([{"s": " 1 ", "u": "Ünïcode ★", "one": 1, "neg": -2.5,
        "big": 12345678901234, "t": true, "f": false, "n": null, "list": [1, "a"],
        "obj": {"k": [true]}, "empty": ""}])",
                                       &error);
    ASSERT_TRUE(doc.Exists()) << error;
    const TextCase cases[] = {
        {"s", " 1 "},           {"u", "Ünïcode ★"},         {"one", "1"},
        {"neg", "-2.5"},        {"big", "12345678901234"},  {"t", "true"},
        {"f", "false"},         {"n", std::nullopt},        {"missing", std::nullopt},
        {"list", R"([1,"a"])"}, {"obj", R"({"k":[true]})"}, {"empty", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(doc.At(0).Member(c.member).Text(), c.text);
    }
    EXPECT_TRUE(doc.At(0).Member("n").Exists());
    EXPECT_TRUE(doc.At(0).Member("n").IsNull());
    EXPECT_FALSE(doc.At(0).Member("missing").Exists());
}

TEST(HouseAdJsonReader, WalksThatFindNothingGiveMissingNodes) {
    std::string error;
    JsonReader doc = JsonReader::Parse(R"([{"a": 1}, 2, "three"])", &error);
    ASSERT_TRUE(doc.IsArray());
    EXPECT_EQ(doc.Count(), 3);
    EXPECT_EQ(doc.At(0).Count(), 0);  // an object has members, not elements
    EXPECT_FALSE(doc.At(3).Exists());
    EXPECT_FALSE(doc.At(-1).Exists());
    EXPECT_FALSE(doc.Member("a").Exists());        // an array has no members
    EXPECT_FALSE(doc.At(1).Member("a").Exists());  // nor has a number
    EXPECT_FALSE(doc.At(0).At(0).Exists());        // an object has no elements
    EXPECT_FALSE(doc.At(5).Member("a").At(2).Exists());
    EXPECT_EQ(doc.At(2).Text(), "three");
    // Nodes keep their document alive on their own.
    JsonReader kept = JsonReader::Parse(R"({"k": "v"})", &error).Member("k");
    EXPECT_EQ(kept.Text(), "v");
}

TEST(HouseAdJsonReader, RefusesWhatIsNotOneJsonDocument) {
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const std::string fine = std::string(64, '[') + std::string(64, ']');
    for (const std::string& text :
         {std::string("not json"), std::string(""), std::string("[1, 2"), std::string("[1] [2]"),
          std::string("{\"a\": 1,}"), std::string("[\"\xff\"]"), deep}) {
        SCOPED_TRACE(text.substr(0, 20));
        std::string error;
        JsonReader doc = JsonReader::Parse(text, &error);
        EXPECT_FALSE(doc.Exists());
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(doc.Count(), 0);
    }
    std::string error;
    EXPECT_TRUE(JsonReader::Parse(fine, &error).Exists()) << error;
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(JsonReader::Parse("[\"" + deep + "\"]", &error).Exists()) << error;
}

}  // namespace
}  // namespace bh
