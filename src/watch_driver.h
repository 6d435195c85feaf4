// `douding --watch [FILE]`, and --replay's terminal, --index, --from and
// --asciicast: the drivers over seek.h, watch.h and asciicast.h. Part of
// the program, not the game library: messages are UTF-8 for the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "shell/record/format.h"

namespace rec {

struct WatchArgs {
    std::string file;           // "" the session being played in `home`
    std::string home;           // the game folder, for its recordings/
    std::int64_t delay_ms = 0;  // --delay
};

// Returns the exit status.
int run_watch(const WatchArgs& a);

// --replay FILE in a terminal, with the seek keys; `from` as --from takes it.
int replay_in_terminal(const Recording& r, const std::string& file, const std::string& from);
// --replay FILE --index.
int print_index(const Recording& r, const std::string& file);
// --replay FILE --asciicast OUT.
int export_asciicast(const Recording& r, const std::string& file, const std::string& out);

}  // namespace rec
