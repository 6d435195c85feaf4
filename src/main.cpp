// Picks the backend, runs the game, and turns a stop into an exit status.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/menu.h"
#include "shell/files.h"
#include "shell/home.h"
#include "shell/platform/gbk.h"
#include "shell/platform/entry.h"
#include "shell/platform/places.h"
#include "shell/platform/script.h"
#include "shell/platform/terminal.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INTERNAL = 70;
constexpr int EXIT_CANTCREAT = 73;
constexpr int EXIT_TEMPFAIL = 75;

// --home DIR: DOUDING_HOME for this run.
std::string home_arg;

std::string game_home() { return home_arg.empty() ? dd::game_home() : home_arg; }

// The help names the folders this run would use, so a player can find the files.
void usage(std::FILE* to, const std::string& program_dir) {
    std::fputs(
        "用法: douding [--home DIR] [--script FILE]\n"
        "Usage: douding [--home DIR] [--script FILE]\n"
        "\n"
        "  (no option)      play in this terminal\n"
        "  --home DIR       keep the game's files in DIR for this run (sets DOUDING_HOME)\n"
        "  --script FILE    play FILE headless and write a transcript to standard output\n"
        "  --help           show this help\n"
        "  --version        show the version\n"
        "\n",
        to);
    std::string home = game_home();
    std::string shipped = dd::shipped_strings_dir(program_dir);
    std::fprintf(to,
                 "Files: the game runs in its own folder, which holds the accounts (user/),\n"
                 "the save-code file userdata.txt and the notice pages (strings/).\n"
                 "  game folder:     %s\n"
                 "  shipped notices: %s\n"
                 "Script mode runs in the current folder unless DOUDING_HOME is set.\n"
                 "\n"
                 "Settings (environment): DOUDING_HOME, DOUDING_SITE, DOUDING_HOLD_MS,\n"
                 "DOUDING_PBKDF2_ITERATIONS, DOUDING_DESKTOP.\n",
                 home.empty() ? "(none: set DOUDING_HOME)" : home.c_str(),
                 shipped.empty() ? "(not found)" : shipped.c_str());
    std::fputs(plat::help_places().c_str(), to);
}

// Makes `dir` the current folder; false after saying why.
bool go_home(const std::string& dir) {
    std::string why;
    if (dd::enter_home(dir, why)) return true;
    std::fprintf(stderr, "douding: cannot use the game folder %s: %s\n", dir.c_str(), why.c_str());
    return false;
}

// One game per folder: the current folder is this run's until it ends.
// False, after one line that names the folder, when another game has it;
// nothing in the folder has been touched then. A folder that takes no lock
// file (a read-only one) is played without: nothing can be saved there.
bool claim_folder() {
    if (dd::lock_dir(".") != dd::Locked::busy) return true;
    std::error_code ec;
    std::string where = plat::path_utf8(std::filesystem::current_path(ec));
    std::fprintf(stderr, "douding: 另一个游戏正在使用这个文件夹 (another game is using the folder %s)\n", where.c_str());
    return false;
}

// Runs the game on `con`; returns the exit status. `restore` gives the
// terminal back before any message is printed.
int play(plat::Console& con, void (*restore)(), std::string& message) {
    dd::set_console(&con);
    int status = 0;
    try {
        dd::run_game();
    } catch (const plat::Stop& s) {
        status = s.status;
        message = s.message;
    } catch (const plat::InputEnded&) {
        status = 0;
    } catch (const std::exception& e) {
        status = EXIT_INTERNAL;
        message = std::string("douding: internal error: ") + e.what();
    }
    if (restore) restore();
    return status;
}

// The script is read before the run moves to DOUDING_HOME, so a relative
// path means the folder it was given in.
int run_script(const char* path) {
    std::string why;
    std::optional<std::string> text = dd::read_file(path, dd::READ_CAP, &why);
    if (!text) {
        std::fprintf(stderr, "douding: cannot read script %s: %s\n", path, why.c_str());
        return EXIT_USAGE;
    }
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    if (!plat::parse_script(*text, items, err)) {
        std::fprintf(stderr, "douding: %s:%d: %s\n", path, err.line, err.why.c_str());
        return EXIT_USAGE;
    }
    // Scripts and their fixtures stay where they are unless told otherwise.
    std::string home = home_arg.empty() ? plat::env("DOUDING_HOME") : home_arg;
    if (!home.empty() && !go_home(home)) return EXIT_CANTCREAT;
    if (!claim_folder()) return EXIT_TEMPFAIL;
    // Same script, same transcript: a fixed seed and a virtual clock.
    dd::reset_state(0);
    plat::ScriptConsole con(std::move(items), std::cout);
    std::string message;
    int status = play(con, nullptr, message);
    con.finish(status);
    std::cout.flush();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

int run_terminal(const std::string& program_dir) {
    if (!plat::has_terminal()) {
        std::fputs("douding: 需要在终端里运行 (standard input and output must be a terminal; use --script FILE to play headless)\n",
                   stderr);
        return EXIT_USAGE;
    }
    std::string home = game_home();
    if (home.empty()) {
        std::fputs("douding: no home folder to keep the game in; set DOUDING_HOME or use --home DIR\n", stderr);
        return EXIT_USAGE;
    }
    if (!go_home(home)) return EXIT_CANTCREAT;
    if (!claim_folder()) return EXIT_TEMPFAIL;
    dd::refresh_pages(dd::shipped_strings_dir(program_dir), "strings");
    std::string message;
    int status;
    try {
        std::unique_ptr<plat::Console> con = plat::make_terminal_console({dd::SCREEN_COLS, dd::SCREEN_ROWS});
        status = play(*con, plat::restore_terminal, message);
    } catch (const plat::Stop& s) {
        plat::restore_terminal();
        status = s.status;
        message = s.message;
    }
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

}  // namespace

int plat::run_program(const std::vector<std::string>& argv) {
    const int argc = static_cast<int>(argv.size());
    const char* script = nullptr;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string& a = argv[i];
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version" || a == "-V") {
            std::printf("douding %s\n", DOUDING_VERSION);
            return 0;
        } else if (a == "--script" || a == "--home") {
            if (i + 1 >= argc || argv[i + 1].empty()) {
                std::fprintf(stderr, "douding: %s needs %s\n", a.c_str(), a == "--home" ? "a DIR" : "a FILE");
                return EXIT_USAGE;
            }
            ++i;
            if (a == "--home") {
                home_arg = argv[i];
            } else if (script) {
                std::fprintf(stderr, "douding: unexpected argument '%s'\n", argv[i].c_str());
                return EXIT_USAGE;
            } else {
                script = argv[i].c_str();
            }
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "douding: unknown option '%s'\n", a.c_str());
            usage(stderr, dd::program_dir());
            return EXIT_USAGE;
        } else {
            std::fprintf(stderr, "douding: unexpected argument '%s'\n", a.c_str());
            return EXIT_USAGE;
        }
    }
    if (help) {
        usage(stdout, dd::program_dir());
        return 0;
    }
    if (script) return run_script(script);
    return run_terminal(dd::program_dir());
}
