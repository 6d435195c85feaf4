/*
 * Turns the argument words into an Options record, checks that the chosen modes fit together, and
 * prints the help. parse reads the words once from left to right, stops at the first bad one, and
 * only then tests the combinations, since an option may come before the one it depends on. It
 * starts no mode itself: the caller acts on the filled Options. usage gets the game folder through
 * game_home, so the help follows a --home given on the same command line.
 */
#include "cli.h"

#include <cstdlib>
#include <filesystem>

#include "shell/record/markers.h"

#include "shell/home.h"
#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "version.h"

namespace cli {

// Empty stands for "no --home", as parse refuses an empty DIR. The result can still be empty when
// the system offers no folder, and usage allows for that.
std::string game_home(const Options& o) { return o.home.empty() ? dd::game_home() : o.home; }

namespace {

// The help speaks the system's own language: on the system whose paths use
// backslashes the command is douding.exe, and every path is written with
// one kind of separator.
constexpr char SEP = static_cast<char>(std::filesystem::path::preferred_separator);
constexpr const char* PROGRAM = SEP == '\\' ? "douding.exe" : "douding";

// Goes from UTF-8 to a path and back because make_preferred works on paths; it rewrites each / as
// the system's own separator.
std::string shown(const std::string& path) { return plat::path_utf8(plat::utf8_path(path).make_preferred()); }

}  // namespace

// `o` may be only partly filled: parse calls this at an unknown option, so a --home further along
// the line does not show in the folders named.
void usage(std::FILE* to, const Options& o, const std::string& program_dir) {
    std::fprintf(to, "新·豆丁闯关记 %s\n", DOUDING_RELEASE);
    for (const char* says : {"用法", "Usage"})
        std::fprintf(to, "%s: %s [--home DIR] [--script FILE] [--record FILE] [--replay FILE [--transcript|--check|--inspect]]\n",
                     says, PROGRAM);
    // The arguments at the end fill two %s with the program name and then the %c after
    // "recordings". A help line with a new conversion needs its argument at the matching place,
    // and a literal percent sign must be doubled.
    std::fprintf(to,
                 "       %s --replay FILE [--index | --from N | --asciicast OUT]\n"
                 "       %s [--home DIR] --watch [FILE] [--delay SECONDS]\n"
                 "\n"
                 "  (no option)      play in this terminal\n"
                 "  --home DIR       keep the game's files in DIR for this run (sets DOUDING_HOME)\n"
                 "  --script FILE    play FILE headless and write a transcript to standard output\n"
                 "  --record FILE    record this session into FILE (terminal sessions are recorded\n"
                 "                   into recordings%c of the game folder anyway; DOUDING_RECORD=0 stops that)\n"
                 "  --replay FILE    play a recording back in this terminal (Space pause, + - speed,\n"
                 "                   . one step while paused, Q end); it reads and writes no game file\n"
                 "  --transcript     with --replay: write the script-mode transcript instead\n"
                 "  --check          with --replay: say whether the replay's screens are the recording's\n"
                 "  --inspect        with --replay: list what the recording holds (names, sizes, typed lines)\n"
                 "  --index          with --replay: list where each level, story, shop... begins, with\n"
                 "                   its time and input number\n"
                 "  --from N|M:SS    with --replay: begin at input N, or at a time of the session\n"
                 "  --asciicast OUT  with --replay: write the session as an asciicast v2 file (88x31)\n"
                 "  --watch [FILE]   follow a session while it is recorded: FILE, or the one being\n"
                 "                   played in the game folder; reads only the recording\n"
                 "  --delay SECONDS  with --watch: stay that far behind (0 to 600)\n"
                 "  keys of --replay and --watch: Space pause, + - speed, , . one input back/on,\n"
                 "                   [ ] previous/next marker, g N Enter go to input N, Home End, Q\n"
                 "  --help           show this help\n"
                 "  --version        show the version\n"
                 "\n",
                 PROGRAM, PROGRAM, SEP);
    std::string home = game_home(o);
    std::string shipped = dd::shipped_strings_dir(program_dir);
    std::string recordings = "recordings" + std::string(1, SEP);
    // The temporary strings behind these c_str() calls live until the fprintf call is over.
    // Storing such a pointer in a variable first would leave it dangling.
    std::fprintf(to,
                 "Files: the game runs in its own folder, which holds the accounts (user%c),\n"
                 "the save-code file userdata.txt and the notice pages (strings%c).\n"
                 "  game folder:     %s\n"
                 "  shipped notices: %s\n"
                 "Script mode runs in the current folder unless DOUDING_HOME is set.\n"
                 "\n"
                 "Recordings (no passwords in them): %s\n"
                 "Settings (environment): DOUDING_HOME, DOUDING_SITE, DOUDING_HOLD_MS,\n"
                 "DOUDING_PBKDF2_ITERATIONS, DOUDING_DESKTOP, DOUDING_RECORD.\n",
                 SEP, SEP, home.empty() ? "(none: set DOUDING_HOME)" : shown(home).c_str(),
                 shipped.empty() ? "(not found)" : shown(shipped).c_str(),
                 home.empty() ? (recordings + " in the game folder").c_str() : (shown(home) + SEP + recordings).c_str());
    std::fputs(plat::help_places().c_str(), to);
}

// Repeating an option that takes a value keeps the last one, except --script, which is refused the
// second time. After an error `o` keeps what was read before it.
int parse(const std::vector<std::string>& argv, Options& o) {
    const std::size_t argc = argv.size();
    bool have_script = false;
    for (std::size_t i = 1; i < argc; ++i) {
        const std::string& a = argv[i];
        if (a == "--help" || a == "-h") {
            // Only noted, so the words after it are still read: `--help --bogus` ends with
            // EXIT_USAGE.
            o.help = true;
        } else if (a == "--version" || a == "-V") {
            // Said at once: nothing after it is looked at.
            o.version = true;
            // This also skips the combination tests below, so `--check --version` passes.
            return -1;
        } else if (a == "--transcript") {
            o.transcript = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--inspect") {
            o.inspect = true;
        } else if (a == "--index") {
            o.index = true;
        } else if (a == "--watch") {
            // `--watch --delay 5` leaves watch_file empty; `--watch a.rec --delay 5` takes a.rec
            // and steps past it, or the loop would meet it again as an unexpected argument.
            o.watch = true;
            // FILE is optional: the next word, unless it is an option.
            if (i + 1 < argc && !argv[i + 1].empty() && argv[i + 1][0] != '-') o.watch_file = argv[++i];
        } else if (a == "--from" || a == "--asciicast" || a == "--delay") {
            // Refusing an empty value lets the tests after the loop read an empty string as
            // "option not given".
            if (i + 1 >= argc || argv[i + 1].empty()) {
                std::fprintf(stderr, "douding: %s needs %s\n", a.c_str(),
                             a == "--from" ? "an input number or a time (M:SS)" : a == "--delay" ? "SECONDS" : "a FILE");
                return EXIT_USAGE;
            }
            const std::string& v = argv[++i];
            if (a == "--from") {
                // `f` serves only for the check; the text itself is kept.
                rec::From f;
                if (!rec::parse_from(v, f)) {
                    std::fprintf(stderr, "douding: --from takes an input number (1, 2...) or a time (12:30, 1:02:30), not '%s'\n",
                                 v.c_str());
                    return EXIT_USAGE;
                }
                o.from = v;
            } else if (a == "--asciicast") {
                o.asciicast = v;
            } else {
                char* end = nullptr;
                long s = std::strtol(v.c_str(), &end, 10);
                // 600 has three characters, so a longer word is refused whatever its value, even
                // 0060. *end is the first character strtol could not use: for 5s it is the s, for
                // abc the a.
                if (v.size() > 3 || *end || s < 0 || s > 600) {
                    std::fputs("douding: --delay takes a number of seconds from 0 to 600\n", stderr);
                    return EXIT_USAGE;
                }
                o.delay_s = s;
            }
        } else if (a == "--script" || a == "--home" || a == "--record" || a == "--replay") {
            // The next word is the value even if it begins with a dash.
            if (i + 1 >= argc || argv[i + 1].empty()) {
                std::fprintf(stderr, "douding: %s needs %s\n", a.c_str(), a == "--home" ? "a DIR" : "a FILE");
                return EXIT_USAGE;
            }
            ++i;
            if (a == "--home") {
                o.home = argv[i];
            } else if (a == "--record") {
                o.record = argv[i];
            } else if (a == "--replay") {
                o.replay = argv[i];
            } else if (have_script) {
                // The other three options were handled above, so this is a second --script.
                std::fprintf(stderr, "douding: unexpected argument '%s'\n", argv[i].c_str());
                return EXIT_USAGE;
            } else {
                o.script = argv[i];
                have_script = true;
            }
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "douding: unknown option '%s'\n", a.c_str());
            usage(stderr, o, dd::program_dir());
            return EXIT_USAGE;
        } else {
            // Bare words end here, and so does an empty one, which the test above keeps away from
            // a[0].
            std::fprintf(stderr, "douding: unexpected argument '%s'\n", a.c_str());
            return EXIT_USAGE;
        }
    }
    // Help comes before the combination tests: `--help --check` passes without a --replay.
    if (o.help) return -1;
    if ((o.transcript || o.check || o.inspect) && o.replay.empty()) {
        std::fputs("douding: --transcript, --check and --inspect go with --replay FILE\n", stderr);
        return EXIT_USAGE;
    }
    if (!o.replay.empty() && (have_script || !o.record.empty())) {
        std::fputs("douding: --replay goes with neither --script nor --record\n", stderr);
        return EXIT_USAGE;
    }
    if ((o.index || !o.from.empty() || !o.asciicast.empty()) && o.replay.empty()) {
        std::fputs("douding: --index, --from and --asciicast go with --replay FILE\n", stderr);
        return EXIT_USAGE;
    }
    // Each term is 0 or 1. --transcript and --check share one, so they may go together, while
    // `--check --inspect` adds up to 2 and is refused.
    if (int(o.index) + int(!o.from.empty()) + int(!o.asciicast.empty()) + int(o.transcript || o.check) + int(o.inspect) > 1) {
        std::fputs("douding: --index, --from, --asciicast, --inspect and --transcript/--check are one at a time\n", stderr);
        return EXIT_USAGE;
    }
    // --watch with --index needs no test of its own: without --replay it failed above, and with it
    // it fails here.
    if (o.watch && (!o.replay.empty() || have_script || !o.record.empty())) {
        std::fputs("douding: --watch goes with neither --replay, --script nor --record\n", stderr);
        return EXIT_USAGE;
    }
    // `--delay 0` equals the default, so it passes without --watch.
    if (o.delay_s > 0 && !o.watch) {
        std::fputs("douding: --delay goes with --watch\n", stderr);
        return EXIT_USAGE;
    }
    // The words fit together, but no file they name has been opened yet.
    return -1;
}

}  // namespace cli
