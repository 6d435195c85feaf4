#include "replay_driver.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>

#include "cli.h"
#include "game_id.h"
#include "version.h"
#include "menu/menu.h"
#include "shell/files.h"
#include "shell/platform/script.h"
#include "shell/platform/terminal.h"
#include "shell/record/format.h"
#include "shell/record/session.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace rec {

int run_replay(const ReplayArgs& a) {
    const char* file = a.file.c_str();
    std::string why;
    std::optional<std::string> bytes = dd::read_file(a.file, MAX_FILE, &why);
    if (!bytes) {
        std::fprintf(stderr, "douding: %s: cannot read the recording: %s\n", file, why.c_str());
        return cli::EXIT_USAGE;
    }
    Recording r;
    if (!decode(*bytes, r, why)) {
        std::fprintf(stderr, "douding: %s: %s\n", file, why.c_str());
        return cli::EXIT_USAGE;
    }
    bytes.reset();
    // The game's texts and rules make the screens; which build of them
    // recorded is only named.
    if (r.header.game != DOUDING_GAME_HASH)
        std::fprintf(stderr,
                     "douding: warning: %s was recorded by douding %s (game %s), this is %s (game %s): "
                     "screens may differ\n",
                     file, r.header.program.c_str(), r.header.game.c_str(), DOUDING_RELEASE, DOUDING_GAME_HASH);
    bool live = !a.transcript && !a.check;
    if (live && !plat::has_terminal()) {
        std::fputs("douding: --replay needs a terminal; use --transcript or --check to replay headless\n", stderr);
        return cli::EXIT_USAGE;
    }
    // The replay touches no file of the player's: the recording answers.
    dd::reset_state(r.header.seed);
    // --check alone: the transcript goes nowhere (an hour of level 8 would
    // be a hundred megabytes of it).
    struct Nowhere : std::streambuf {
        int overflow(int c) override { return c; }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } nowhere;
    std::ostream discard(&nowhere);
    std::unique_ptr<plat::Console> out;
    std::unique_ptr<plat::ScriptConsole> script;
    if (live) {
        out = plat::make_terminal_console({dd::SCREEN_COLS, dd::SCREEN_ROWS});
    } else {
        script = std::make_unique<plat::ScriptConsole>(transcript_items(r),
                                                        a.transcript ? static_cast<std::ostream&>(std::cout) : discard);
    }
    plat::Console& shown = live ? *out : static_cast<plat::Console&>(*script);
    ReplayOptions o;
    o.live = live;
    o.stop_at_difference = a.check;
    o.need_cols = dd::SCREEN_COLS;
    o.need_rows = dd::SCREEN_ROWS;
    o.small_message = [](int cols, int rows) {
        return plat::too_small_message({dd::SCREEN_COLS, dd::SCREEN_ROWS}, cols, rows);
    };
    Outcome end = replay(r, shown, o, [](plat::Console& c) {
        dd::set_console(&c);
        dd::run_game();
    });
    if (live) {
        out.reset();
        plat::restore_terminal();
    } else {
        script->finish(end.status);
        std::cout.flush();
    }
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
    std::string note = describe(end);
    // A recording of a session still going (the page's, a crash's) checks
    // as far as it goes.
    if (end.how == Outcome::Cut && a.check) {
        std::printf("%s: identical up to input %llu, where the recording stops\n", file,
                    static_cast<unsigned long long>(end.input));
        return 0;
    }
    if (end.how == Outcome::Cut) {
        std::fprintf(stderr, "douding: %s: %s\n", file, note.c_str());
        return cli::EXIT_USAGE;
    }
    if (a.check) {
        std::printf("%s: %s\n", file, note.empty() ? "identical" : note.c_str());
        return note.empty() ? 0 : cli::EXIT_DIFFERS;
    }
    if (!note.empty()) std::fprintf(stderr, "douding: %s: %s\n", file, note.c_str());
    if (end.how == Outcome::Differs) return cli::EXIT_DIFFERS;
    // A live replay that showed the whole session ends well, whatever the
    // session's own end was; the transcript says that end.
    return live ? 0 : end.status;
}

}  // namespace rec
