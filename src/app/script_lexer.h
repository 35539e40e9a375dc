#pragma once
// Splits a drive script into commands: one per line, a `#` that begins the line or is followed by
// a space starts a comment (so `#Tag` and `#2` are words), words separated by
// spaces, a word with spaces in double quotes (escapes \" \\ \n). A JSON list such as [1, 2] is
// one word even with spaces inside.

#include <string>
#include <vector>

namespace bh {

struct ScriptWord {
    std::string text;
    bool quoted = false;
};

struct ScriptLine {
    int number = 0;
    std::vector<ScriptWord> words;
};

class ScriptLexer {
  public:
    // Lines with at least one word; false and a message naming the line on a malformed line.
    static bool Split(const std::string& script, std::vector<ScriptLine>* lines,
                      std::string* error);
    static bool SplitLine(const std::string& line, int number, ScriptLine* out, std::string* error);
};

}  // namespace bh
