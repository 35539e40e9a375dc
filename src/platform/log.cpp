/*
 * Numbers log lines, prints them to stderr while echo is on and keeps recent ones in memory for
 * Lines to return. One shared state, created on first use, holds them.
 */
#include "platform/log.h"

#include <cstdio>

namespace bh {
namespace {

// Enough for any script window; a long monkey run must not grow without bound.
constexpr std::size_t kMaxKeptLines = 20000;

struct LogState {
    std::vector<LogLine> lines;
    std::uint64_t next = 1;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.echo)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    // At 20000 kept lines the oldest 10000 go at once, so the costly shift of the vector is rare.
    // A line's number is therefore not its index.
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
// The numbering carries on, so no sequence number is used again.
void Log::Clear() {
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
