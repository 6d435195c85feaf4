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
    bool index = false;     // list the markers
    std::string from;       // begin at this input or time
    std::string asciicast;  // write an asciicast file here
};

// Returns the exit status.
int run_replay(const ReplayArgs& a);

}  // namespace rec
