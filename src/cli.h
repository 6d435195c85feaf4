// The command line: what a run was asked to do, the help, and the exit
// statuses every mode shares. Messages here are UTF-8 for the user's
// terminal, never game text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

inline constexpr int EXIT_DIFFERS = 1;
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_INTERNAL = 70;
inline constexpr int EXIT_CANTCREAT = 73;
inline constexpr int EXIT_TEMPFAIL = 75;

struct Options {
    std::string home;     // --home DIR: DOUDING_HOME for this run
    std::string record;   // --record FILE: where this session's recording goes
    std::string script;   // --script FILE
    std::string replay;   // --replay FILE
    bool transcript = false;
    bool check = false;
    bool index = false;      // --index: with --replay, the markers
    std::string from;        // --from N or M:SS: with --replay
    std::string asciicast;   // --asciicast OUT: with --replay
    bool watch = false;      // --watch [FILE]
    std::string watch_file;  // "" the session being played in the game folder
    long delay_s = 0;        // --delay SECONDS: with --watch
    bool inspect = false;
    bool help = false;
    bool version = false;
};

// Reads `argv` (argv[0] the program) into `o`. -1 to go on; otherwise the
// exit status, after saying why on stderr.
int parse(const std::vector<std::string>& argv, Options& o);

// The game folder this run would use: --home, else the system's.
std::string game_home(const Options& o);

// The help, naming the folders this run would use so a player can find the
// files.
void usage(std::FILE* to, const Options& o, const std::string& program_dir);

}  // namespace cli
