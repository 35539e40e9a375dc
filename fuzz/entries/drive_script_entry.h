#pragma once
// One drive script through the driver's lexer and command parser against a small scene. Lines
// whose command would read or write files or reach the network (load, screenshot, call,
// net map) are blanked before the driver sees the script, and frames are capped, so every
// input ends quickly; everything else runs as the game's driver runs it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bh::fuzz {

class DriveScriptEntry {
  public:
    static void Run(const std::uint8_t* data, std::size_t size);
    // The script with every line the fuzzer must not run blanked (line numbers are kept).
    static std::string SafeLines(const std::string& script);
};

}  // namespace bh::fuzz
