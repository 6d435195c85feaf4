/*
 * Plays recordings back by running the real game against them: every driver hands play_game to the
 * recording code, which supplies the console it runs on. Listing and terminal replay first take an
 * index of the whole recording, export turns the run into a file, and live watching lets a
 * Follower extend the Recording while a Player is playing it. The two drivers that draw own the
 * terminal console, and give it back before they print how the run ended.
 */
#include "watch_driver.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "cli.h"
#include "replay_driver.h"
#include "game_id.h"
#include "version.h"
#include "menu/menu.h"
#include "shell/platform/places.h"
#include "shell/platform/terminal.h"
#include "shell/record/asciicast.h"
#include "shell/record/markers.h"
#include "shell/record/seek.h"
#include "shell/record/watch.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace rec {

namespace {

// The console must be set first, since every Handle in the game resolves to that one global.
void play_game(plat::Console& c) {
    dd::set_console(&c);
    dd::run_game();
}

ReplayOptions shown_options() {
    ReplayOptions o;
    o.need_cols = dd::SCREEN_COLS;
    o.need_rows = dd::SCREEN_ROWS;
    o.small_message = [](int cols, int rows) {
        return plat::too_small_message({dd::SCREEN_COLS, dd::SCREEN_ROWS}, cols, rows);
    };
    return o;
}

// The status line goes on the row below the game's grid, where the window
// has one; the grid itself is never touched.
std::function<void(const std::string&)> status_line(plat::Console& term) {
    // The callback keeps a reference to the console, so `term` must outlive any Player that holds
    // it.
    return [&term](const std::string& text) { plat::show_status_line(term, dd::SCREEN_ROWS, text); };
}

// What the recording says goes through shown(): it never drives the terminal.
void warn_version(const Recording& r, const std::string& file) {
    // The game's texts and rules make the screens; which build of them
    // recorded is only named.
    if (r.header.game != DOUDING_GAME_HASH)
        std::fprintf(stderr, "douding: %s\n",
                     shown("warning: " + file + " was recorded by douding " + r.header.program + " (game " +
                           r.header.game + "), this is " + DOUDING_RELEASE + " (game " + DOUDING_GAME_HASH +
                           "): screens may differ")
                         .c_str());
}

}  // namespace

// The note on how the run ended is only printed: the status is 0 even when the replay differs,
// unlike in the other two --replay drivers.
int print_index(const Recording& r, const std::string& file) {
    Index ix = index(r, play_game);
    std::printf("%s\n", shown(file + ": " + std::to_string(ix.input_ms.size()) + " inputs, " +
                               clock_text(ix.end.elapsed_ms))
                             .c_str());
    for (const MarkerAt& m : ix.markers.list())
        std::printf("%8s  input %-6llu %s\n", clock_text(m.ms).c_str(), static_cast<unsigned long long>(m.input),
                    marker_name(m).c_str());
    std::string note = describe(ix.end);
    if (!note.empty()) std::printf("%s\n", shown(file + ": " + note).c_str());
    return 0;
}

int replay_in_terminal(const Recording& r, const std::string& file, const std::string& from) {
    // Where the markers are and when each input came, counted first
    // without drawing (an hour of play takes about a second).
    Index ix = index(r, play_game);
    PlayerOptions o;
    o.replay = shown_options();
    o.markers = ix.markers;
    o.marker_calls = ix.marker_calls;
    o.input_ms = ix.input_ms;
    if (!from.empty()) {
        From f;
        parse_from(from, f);
        // A time that is not negative selects by time; otherwise `from` named an input number.
        if (f.ms >= 0) {
            // Stands when the time lies past the last input: playback then starts at the last one.
            o.start_at = ix.input_ms.size();
            for (std::size_t i = 0; i < ix.input_ms.size(); ++i)
                if (ix.input_ms[i] >= f.ms) {
                    // Inputs count from 1, the vector from 0. With inputs at 100, 250 and 400 ms,
                    // a start at 200 stops at i = 1 and gives input 2.
                    o.start_at = i + 1;
                    break;
                }
        } else {
            o.start_at = std::min<std::uint64_t>(f.input, ix.input_ms.size());
        }
        // Input 0, or a recording without inputs, would leave 0 here; the first input is the
        // lowest start.
        if (o.start_at == 0) o.start_at = 1;
        o.pause_at_start = true;
    }
    std::unique_ptr<plat::Console> term = plat::make_terminal_console({dd::SCREEN_COLS, dd::SCREEN_ROWS});
    o.status = status_line(*term);
    Outcome end;
    {
        // The inner block ends the Player before the console it refers to is released below.
        // Player takes a Recording it may change, as watching needs, hence the cast; no follow
        // callback is set here.
        Player p(const_cast<Recording&>(r), *term, std::move(o));
        end = p.run(play_game);
    }
    // The terminal goes back to its normal state first, so the messages below are not written into
    // the game's screen.
    term.reset();
    plat::restore_terminal();
    if (!end.message.empty()) std::fprintf(stderr, "%s\n", shown(end.message).c_str());
    // A viewer who quit gets no note about how the recording ended.
    std::string note = end.quit ? "" : describe(end);
    if (end.how == Outcome::Cut) {
        // A session that went on after its recording stops: no fault.
        std::fprintf(stderr, "douding: 录像到此为止 (the recording ends here, at input %llu, while the session went on)\n",
                     static_cast<unsigned long long>(end.input));
        return 0;
    }
    if (!note.empty()) std::fprintf(stderr, "douding: %s\n", shown(file + ": " + note).c_str());
    return end.how == Outcome::Differs ? cli::EXIT_DIFFERS : 0;
}

int export_asciicast(const Recording& r, const std::string& file, const std::string& out) {
    // Binary mode keeps line ends as written on Windows, and an existing file is replaced.
    std::ofstream f(plat::utf8_path(out), std::ios::binary | std::ios::trunc);
    if (!f) {
        std::fprintf(stderr, "douding: cannot write %s\n", out.c_str());
        return cli::EXIT_CANTCREAT;
    }
    CastResult c = write_asciicast(r, play_game, f);
    // Closing flushes what is still buffered, so a full disk may show only now; the stream is
    // therefore tested a second time.
    f.close();
    if (!f) {
        std::fprintf(stderr, "douding: cannot write %s\n", out.c_str());
        return cli::EXIT_CANTCREAT;
    }
    std::string note = describe(c.end);
    char figures[64];
    std::snprintf(figures, sizeof figures, ": %llu frames, %.1f s", static_cast<unsigned long long>(c.events), c.seconds);
    std::printf("%s\n", shown(file + ": " + out + figures + (note.empty() ? "" : "; " + note)).c_str());
    // A replay that differs still leaves its file written; only the note and the status tell.
    return c.end.how == Outcome::Differs ? cli::EXIT_DIFFERS : 0;
}

int run_watch(const WatchArgs& a) {
    if (!plat::has_terminal()) {
        std::fputs("douding: --watch needs a terminal\n", stderr);
        return cli::EXIT_USAGE;
    }
    std::unique_ptr<plat::Console> term = plat::make_terminal_console({dd::SCREEN_COLS, dd::SCREEN_ROWS});
    std::string file = a.file;
    std::filesystem::path path;
    std::string name = file;
    // Until there is something to watch: a line saying what is awaited; Q leaves.
    auto waiting = [&](const std::string& what) {
        term->set_attr(7);
        term->clear();
        term->write("douding --watch: waiting for " + what + " (Q leaves)\n");
        term->flush();
    };
    // Takes typed characters until none is left, so other keys do not pile up while waiting. 3 is
    // the character Ctrl+C sends.
    auto leave_asked = [&] {
        for (int c; (c = term->take_char()) >= 0;)
            if (c == 'q' || c == 'Q' || c == 3) return true;
        return false;
    };
    Recording r;
    std::unique_ptr<Follower> follower;
    std::string why;
    bool shown_wait = false;
    // Each pass looks for a recording if none is followed yet, polls it, and sleeps 100 ms unless
    // there is enough to play.
    for (;;) {
        if (!follower) {
            if (file.empty()) {
                // Without a named file the search is repeated each pass, so watching can begin
                // before the session does. Once a Follower exists, its path stays fixed.
                path = live_recording(plat::utf8_path(a.home));
                if (!path.empty()) name = plat::path_utf8(path);
            } else {
                path = plat::utf8_path(file);
            }
            if (!path.empty()) follower = std::make_unique<Follower>(path, a.delay_ms);
        }
        if (follower && follower->poll(r, term->steady_ms(), why) == Follower::Got::failed) {
            term.reset();
            plat::restore_terminal();
            std::fprintf(stderr, "douding: %s\n", shown(name + ": " + why).c_str());
            return cli::EXIT_USAGE;
        }
        // Both are needed before playing: the header for the version warning, and a count above
        // zero so that there is something to play.
        if (follower && follower->has_header() && r.count > 0) break;
        if (!shown_wait) {
            waiting(file.empty() ? "a session in " + a.home + "/recordings" : file);
            shown_wait = true;
        }
        if (leave_asked()) {
            term.reset();
            plat::restore_terminal();
            return 0;
        }
        term->sleep_ms(100);
    }
    warn_version(r, name);
    PlayerOptions o;
    o.replay = shown_options();
    o.start_at = PRESENT;
    o.status = status_line(*term);
    // Plain pointers for the callback; the unique_ptrs keep ownership and outlive the Player.
    Follower* f = follower.get();
    plat::Console* t = term.get();
    std::string failed;
    o.follow = [f, t, &failed](Recording& rr) {
        std::string w;
        Follower::Got g = f->poll(rr, t->steady_ms(), w);
        // The bool can only say whether more arrived, so a failure leaves as an exception, through
        // the running game and the Player, to the catch below.
        if (g == Follower::Got::failed) throw FollowFailed{w};
        return g == Follower::Got::more;
    };
    Outcome end;
    try {
        Player p(r, *term, std::move(o));
        end = p.run(play_game);
    } catch (const FollowFailed& e) {
        // Unwinding has already destroyed the Player, so nothing refers to the console any more.
        term.reset();
        plat::restore_terminal();
        std::fprintf(stderr, "douding: %s\n", shown(name + ": " + e.why).c_str());
        return cli::EXIT_USAGE;
    }
    term.reset();
    plat::restore_terminal();
    // Printed only for a recording that reached its end; leaving a session still in progress ends
    // silently.
    if (r.complete) std::printf("douding: %s: the session ended\n", name.c_str());
    return 0;
}

}  // namespace rec
