// Text from outside on its way into the log: no byte of it may act on the terminal, and a huge
// body must not flood it.

#include <gtest/gtest.h>

#include <string>

#include "platform/system/log.h"

namespace bh::test {
namespace {

TEST(LogRemote, EscapesControlCharactersAndKeepsTheRest) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text, 100 % fine", "plain text, 100 % fine"},
        {"\x1b[2J clear screen", "\\x1b[2J clear screen"},
        {"title\x1b]0;owned\x07", "title\\x1b]0;owned\\x07"},
        {"line\r\noverwrite\ttab", "line\\r\\noverwrite\\ttab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"utf-8 C1 \xc2\x9b"
         "31m",
         "utf-8 C1 \\xc2\\x9b31m"},
        {"bare C1 \x9b"
         "31m",
         "bare C1 \\x9b31m"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // letters stay letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::Remote(c.in), c.out) << c.in;
}

TEST(LogRemote, CapsTheLengthAndSaysHowMuchWasCut) {
    std::string body(100000, 'A');
    std::string logged = Log::Remote(body, 100);
    EXPECT_EQ(logged, std::string(100, 'A') + "... (99900 more bytes)");
    // Escapes count against the cap, and a character is never cut in half.
    EXPECT_EQ(Log::Remote(std::string(50, '\x1b'), 8), "\\x1b\\x1b... (48 more bytes)");
    EXPECT_EQ(Log::Remote("ab\xc3\xa9z", 3), "ab... (3 more bytes)");
    EXPECT_EQ(Log::Remote(body, 100000), body);
}

TEST(LogRemote, TheTerminalNeverGetsAControlSequenceFromAnyLine) {
    testing::internal::CaptureStderr();
    Log::Warning("from a careless caller: \x1b[31mred\x1b[0m and\nanother line");
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, "[warning] from a careless caller: \\x1b[31mred\\x1b[0m and\nanother line\n");
    // The kept line is what was written, for the driver's checks.
    EXPECT_EQ(Log::Lines().back().text,
              "from a careless caller: \x1b[31mred\x1b[0m and\nanother line");
}

}  // namespace
}  // namespace bh::test
