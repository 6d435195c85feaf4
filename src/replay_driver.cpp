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
#include "shell/platform/chars.h"
#include "shell/platform/script.h"
#include "shell/platform/terminal.h"
#include "shell/record/format.h"
#include "shell/record/inspect.h"
#include "shell/record/session.h"
#include "watch_driver.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace rec {

std::string shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        std::uint32_t cp = plat::next_code_point(text, i);
        bool whole = i - start == static_cast<std::size_t>(plat::utf8_length(static_cast<unsigned char>(text[start])));
        if (!whole || cp < 0x20 || (cp >= 0x7f && cp < 0xa0))
            out += "\xef\xbf\xbd";
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

namespace {

// Lines, each made safe.
std::string shown_lines(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out += shown(std::string_view(text).substr(at, end - at)) + "\n";
        at = end + 1;
    }
    return out;
}

// One line to stderr: "douding: " and `text`, made safe.
void say(const std::string& text) { std::fprintf(stderr, "douding: %s\n", shown(text).c_str()); }

}  // namespace

int run_replay(const ReplayArgs& a) {
    // Every line below may hold what the recording says: shown() keeps
    // any control byte of it from the terminal.
    const std::string& file = a.file;
    std::string why;
    std::optional<std::string> bytes = dd::read_file(a.file, MAX_FILE, &why);
    if (!bytes) {
        say(file + ": cannot read the recording: " + why);
        return cli::EXIT_USAGE;
    }
    Recording r;
    if (!decode(std::move(*bytes), r, why)) {
        say(file + ": " + why);
        return cli::EXIT_USAGE;
    }
    bytes.reset();
    if (a.inspect) {
        std::fputs(shown_lines(inspect(r)).c_str(), stdout);
        return 0;
    }
    // The game's texts and rules make the screens; which build of them
    // recorded is only named.
    if (r.header.game != DOUDING_GAME_HASH)
        say("warning: " + file + " was recorded by douding " + r.header.program + " (game " + r.header.game +
            "), this is " + DOUDING_RELEASE + " (game " + DOUDING_GAME_HASH + "): screens may differ");
    if (a.index) return print_index(r, a.file);
    if (!a.asciicast.empty()) return export_asciicast(r, a.file, a.asciicast);
    bool live = !a.transcript && !a.check;
    if (live && !plat::has_terminal()) {
        std::fputs("douding: --replay needs a terminal; use --transcript or --check to replay headless\n", stderr);
        return cli::EXIT_USAGE;
    }
    // In a terminal: with the seek keys and the status line (watch_driver).
    if (live) return replay_in_terminal(r, a.file, a.from);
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
        // The recording is anyone's: what it makes the game write never
        // reaches a terminal as a command, wherever the transcript goes.
        script->escape_controls(true);
    }
    plat::Console& screen = live ? *out : static_cast<plat::Console&>(*script);
    ReplayOptions o;
    o.live = live;
    o.stop_at_difference = a.check;
    o.need_cols = dd::SCREEN_COLS;
    o.need_rows = dd::SCREEN_ROWS;
    o.small_message = [](int cols, int rows) {
        return plat::too_small_message({dd::SCREEN_COLS, dd::SCREEN_ROWS}, cols, rows);
    };
    Outcome end = replay(r, screen, o, [](plat::Console& c) {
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
    // The session's own stop message, as the game printed it.
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", shown(end.message).c_str());
    std::string note = describe(end);
    // A recording of a session still going (every download of the page's,
    // a window closed, a crash) replays as far as it goes: that is no fault.
    if (end.how == Outcome::Cut && a.check) {
        std::printf("%s: identical up to input %llu, where the recording stops\n", shown(file).c_str(),
                    static_cast<unsigned long long>(end.input));
        return 0;
    }
    if (end.how == Outcome::Cut) {
        // No path: the page's own copy has a name of the page's, and the
        // page shows this line as it is.
        auto at = static_cast<unsigned long long>(end.input);
        if (std::string_view(DOUDING_SYSTEM) == "web")
            std::fprintf(stderr, "录像到此为止（第 %llu 步），录制时游戏仍在进行。\n", at);
        else
            std::fprintf(stderr, "douding: 录像到此为止 (the recording ends here, at input %llu, while the session went on)\n",
                         at);
        return 0;
    }
    if (a.check) {
        std::printf("%s: %s\n", shown(file).c_str(), note.empty() ? "identical" : shown(note).c_str());
        return note.empty() ? 0 : cli::EXIT_DIFFERS;
    }
    if (!note.empty()) say(file + ": " + note);
    if (end.how == Outcome::Differs) return cli::EXIT_DIFFERS;
    // A live replay that showed the whole session ends well, whatever the
    // session's own end was; the transcript says that end.
    return live ? 0 : end.status;
}

}  // namespace rec
