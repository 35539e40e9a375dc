#include "platform/system/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace bh {
namespace {

// Enough for any script window; a long monkey run must not grow without bound.
constexpr std::size_t kMaxKeptLines = 20000;

struct LogState {
    std::vector<LogLine> lines;
    std::uint64_t next = 1;
    bool echo = true;
    std::mutex writing;  // start-up opens the stores on a worker while the window opens
};

LogState& State() {
    static LogState state;
    return state;
}

// A C1 control (0x80-0x9F): as UTF-8, after the lead byte 0xC2; or bare, after a plain ASCII
// byte, where an 8-bit terminal would read it as a command too.
bool IsC1(unsigned char c, unsigned char previous) {
    return c >= 0x80 && c <= 0x9F && (previous == 0xC2 || previous < 0x80);
}

// Appends byte `c` as an escape when it is a control character (C0, DEL or C1; `previous` is the
// byte before it); keepLines leaves line breaks and tabs. Returns whether it was escaped.
bool AppendEscaped(std::string* out, unsigned char c, unsigned char previous, bool keepLines) {
    static const char kHex[] = "0123456789abcdef";
    bool c1 = IsC1(c, previous);
    if (c >= 0x20 && c != 0x7F && !c1) return false;
    if (keepLines && (c == '\n' || c == '\t')) return false;
    bool utf8 = c1 && previous == 0xC2;
    if (utf8) out->pop_back();  // the lead byte goes with it
    if (c == '\n') {
        *out += "\\n";
    } else if (c == '\r') {
        *out += "\\r";
    } else if (c == '\t') {
        *out += "\\t";
    } else {
        if (utf8) *out += "\\xc2";
        *out += "\\x";
        *out += kHex[c >> 4];
        *out += kHex[c & 15];
    }
    return true;
}

// What reaches the terminal: whatever a caller passed, no control sequence gets through.
std::string TerminalSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    unsigned char previous = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (!AppendEscaped(&out, c, previous, true)) out += ch;
        previous = c;
    }
    return out;
}

bool NeedsEscaping(std::string_view text) {
    unsigned char previous = 0;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F || IsC1(c, previous)) return true;
        previous = c;
    }
    return false;
}

}  // namespace

std::string Log::Remote(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 16);
    unsigned char previous = 0;
    std::size_t used = 0;
    for (; used < text.size() && out.size() < maxBytes; ++used) {
        auto c = static_cast<unsigned char>(text[used]);
        if (!AppendEscaped(&out, c, previous, false)) out += text[used];
        previous = c;
    }
    if (used < text.size()) {
        // Never end inside a UTF-8 character: a cut one goes whole.
        if ((static_cast<unsigned char>(text[used]) & 0xC0) == 0x80) {
            std::size_t end = out.size();
            while (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0xC0) == 0x80)
                --end;
            if (end > 0 && static_cast<unsigned char>(out[end - 1]) >= 0xC0) {
                used -= out.size() - (end - 1);
                out.resize(end - 1);
            }
        }
        out += "... (" + std::to_string(text.size() - used) + " more bytes)";
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    const std::lock_guard<std::mutex> hold(s.writing);
    if (s.echo) {
        std::string safe = NeedsEscaping(text) ? TerminalSafe(text) : std::string();
        std::string_view shown = safe.empty() ? text : std::string_view(safe);
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(shown.size()), shown.data());
    }
    if (s.lines.size() >= kMaxKeptLines)
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
    s.lines.push_back(LogLine{s.next++, level, std::string(text)});
}

const std::vector<LogLine>& Log::Lines() {
    return State().lines;
}
std::uint64_t Log::NextSeq() {
    return State().next;
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::Clear() {
    const std::lock_guard<std::mutex> hold(State().writing);
    State().lines.clear();
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace bh
