// `douding --replay FILE [--transcript] [--check]`: reads a recording, plays
// it back through the game on a terminal or the script console, and says
// how it went. Part of the program, not the game library: its messages are
// UTF-8 for the user's terminal.
#pragma once

#include <string>

namespace rec {

struct ReplayArgs {
    std::string file;
    bool transcript = false;
    bool check = false;
};

// Returns the exit status.
int run_replay(const ReplayArgs& a);

}  // namespace rec
