// Picks the backend, runs the game, and turns a stop into an exit status.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "menu/menu.h"
#include "shell/files.h"
#include "shell/platform/gbk.h"
#include "shell/platform/posix/console.h"
#include "shell/platform/script.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INTERNAL = 70;

void usage(std::FILE* to) {
    std::fputs(
        "用法: douding [--script FILE]\n"
        "Usage: douding [--script FILE]\n"
        "\n"
        "  (no option)      play in this terminal\n"
        "  --script FILE    play FILE headless and write a transcript to standard output\n"
        "  --help           show this help\n"
        "  --version        show the version\n"
        "\n"
        "Settings (environment): DOUDING_HOME, DOUDING_SITE, DOUDING_HOLD_MS,\n"
        "DOUDING_PBKDF2_ITERATIONS, DOUDING_DESKTOP, XDG_DESKTOP_DIR; see README.md.\n",
        to);
}

// Runs the game on `con`; returns the exit status. `restore` gives the
// terminal back before any message is printed.
int play(plat::Console& con, void (*restore)(), std::string& message) {
    dd::set_console(&con);
    int status = 0;
    try {
        dd::run_game(&con);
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

int run_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fputs("douding: 需要在终端里运行 (standard input and output must be a terminal; use --script FILE to play headless)\n",
                   stderr);
        return EXIT_USAGE;
    }
    std::string message;
    int status;
    try {
        plat::PosixOptions o;
        o.min_cols = dd::SCREEN_COLS;
        o.min_rows = dd::SCREEN_ROWS;
        std::unique_ptr<plat::Console> con = plat::make_posix_console(o);
        status = play(*con, plat::posix_restore, message);
    } catch (const plat::Stop& s) {
        plat::posix_restore();
        status = s.status;
        message = s.message;
    }
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        }
        if (a == "--version" || a == "-V") {
            std::printf("douding %s\n", DOUDING_VERSION);
            return 0;
        }
        if (a == "--script") {
            if (i + 1 >= argc) {
                std::fputs("douding: --script needs a FILE\n", stderr);
                return EXIT_USAGE;
            }
            if (i + 2 < argc) {
                std::fprintf(stderr, "douding: unexpected argument '%s'\n", argv[i + 2]);
                return EXIT_USAGE;
            }
            return run_script(argv[i + 1]);
        }
        std::fprintf(stderr, "douding: unknown option '%s'\n", argv[i]);
        usage(stderr);
        return EXIT_USAGE;
    }
    return run_terminal();
}
