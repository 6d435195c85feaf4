// `douding --replay FILE [--transcript] [--check]`: reads a recording, plays
// it back through the game on a terminal or the script console, and says
// how it went. Part of the program, not the game library: its messages are
// UTF-8 for the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace rec {

struct ReplayArgs {
    std::string file;
    bool transcript = false;
    bool check = false;
    bool inspect = false;  // list what the recording holds instead
    bool index = false;     // list the markers
    std::string from;       // begin at this input or time
    std::string asciicast;  // write an asciicast file here
};

// `text` (UTF-8 that may come from a recording) as one safe line: every
// control character, DEL, C1 and every broken sequence as U+FFFD.
std::string shown(std::string_view text);

// Returns the exit status.
int run_replay(const ReplayArgs& a);

}  // namespace rec
