#pragma once

namespace bh {
// Parses the command line, starts the game (headless or in a window) and returns the exit status.
int RunApp(int argc, char** argv);
}  // namespace bh
