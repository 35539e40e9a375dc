/*
 * Cuts a drive script into numbered lines of words. Split finds the line ends and hands each line
 * to SplitLine, which scans it once from left to right and tells comments, quoted words and bare
 * words apart by their first character. The first malformed line stops the work, and lines
 * accepted before it remain in the output. Neither method clears its output, so callers pass in
 * empty ones.
 */
#include "app/script_lexer.h"

namespace bh {

bool ScriptLexer::Split(const std::string& script, std::vector<ScriptLine>* lines,
                        std::string* error) {
    int number = 0;
    std::size_t start = 0;
    // The end itself is a valid start: an empty script, or the text after a final newline, gives
    // one empty line, which yields no words and is dropped.
    while (start <= script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        // Scripts with Windows line ends would otherwise carry a carriage return in their last
        // word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank and comment lines are counted too, so the number in a message matches the line in
        // the file.
        ++number;
        ScriptLine parsed;
        if (!SplitLine(line, number, &parsed, error)) return false;
        if (!parsed.words.empty()) lines->push_back(std::move(parsed));
        if (end == script.size()) break;
        start = end + 1;
    }
    return true;
}

bool ScriptLexer::SplitLine(const std::string& line, int number, ScriptLine* out,
                            std::string* error) {
    out->number = number;
    std::size_t i = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        // A comment starts the line, or is a # followed by a space; #Tag and #N are words.
        if (c == '#' && (out->words.empty() || i + 1 >= line.size() || line[i + 1] == ' ' ||
                         line[i + 1] == '\t'))
            break;
        ScriptWord word;
        if (c == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // The backslash is dropped and the next character decides what is stored, so \"
                // adds a quote without closing the word.
                if (d == '\\') {
                    if (i >= line.size()) return fail("a backslash ends the line inside quotes");
                    char e = line[i++];
                    if (e == 'n')
                        word.text += '\n';
                    else if (e == '"' || e == '\\')
                        word.text += e;
                    else
                        return fail(std::string("unknown escape \\") + e);
                } else {
                    word.text += d;
                }
            }
            if (!closed) return fail("a quoted word is not closed");
            // Refuses "a"b, which could be read as one word or two.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t')
                return fail("a quoted word must be followed by a space");
        } else {
            // A bare word; inside [ ] or { } spaces and quoted strings belong to it.
            int depth = 0;
            bool inString = false;
            // Brackets and quotes are kept in the text, unlike those around a quoted word. In [1,
            // "a ]"] the space after the comma stays because depth is 1, the ] inside the string
            // is not counted, and the last ] brings depth back to 0.
            while (i < line.size()) {
                char d = line[i];
                if (inString) {
                    word.text += d;
                    // Copies the escaped character along with its backslash, so that \" does not
                    // end the string.
                    if (d == '\\' && i + 1 < line.size())
                        word.text += line[++i];
                    else if (d == '"')
                        inString = false;
                    ++i;
                    continue;
                }
                if ((d == ' ' || d == '\t') && depth == 0) break;
                if (d == '[' || d == '{') ++depth;
                if (d == ']' || d == '}') --depth;
                if (d == '"') inString = true;
                word.text += d;
                ++i;
            }
            // A surplus closing bracket counts as well: "a]" ends with a depth of -1.
            if (depth != 0 || inString)
                return fail("unbalanced brackets or quotes in \"" + word.text + "\"");
        }
        out->words.push_back(std::move(word));
    }
    return true;
}

}  // namespace bh
