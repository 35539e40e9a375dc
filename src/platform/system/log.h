#pragma once
// The debug log: info, warning and error lines to standard error, kept in memory so the
// driver can check what was written. Main thread only: worker threads hand their lines to the
// main thread (as the analytics uploader and the downloads do).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bh {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    std::uint64_t seq = 0;  // position in the whole run, for the driver's `mark` windows
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Text that came from outside (a server's body, a catalogue's addresses and ids, a parser's
    // quote of them) made safe to log: control characters as escapes (\n, \t, \x1b ...), so no
    // byte reaches the terminal as a command, and at most maxBytes of it, the cut said so.
    static constexpr std::size_t kRemoteMaxBytes = 2048;
    static std::string Remote(std::string_view text, std::size_t maxBytes = kRemoteMaxBytes);

    // Lines kept for the driver (the newest ones; old lines are dropped past a cap).
    static const std::vector<LogLine>& Lines();
    static std::uint64_t NextSeq();
    static void SetEcho(bool echo);  // standard error output; on by default
    static void Clear();
    static const char* LevelName(LogLevel level);
};

}  // namespace bh
