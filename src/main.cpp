// The start: reads the command line and runs the mode it asks for, turning
// a stop into an exit status.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/account.h"
#include "cli.h"
#include "game_id.h"
#include "version.h"

#include "menu/menu.h"
#include "shell/files.h"
#include "shell/home.h"
#include "shell/layout.h"
#include "shell/platform/entry.h"
#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/random.h"
#include "shell/platform/script.h"
#include "shell/platform/terminal.h"
#include "shell/record/format.h"
#include "replay_driver.h"
#include "shell/record/session.h"
#include "shell/record/store.h"
#include "watch_driver.h"
#include "shell/seams.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace {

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
    dd::Locked got = dd::lock_dir(".");
    if (got != dd::Locked::busy && got != dd::Locked::not_a_file) return true;
    std::error_code ec;
    std::string where = plat::path_utf8(std::filesystem::current_path(ec));
    if (got == dd::Locked::not_a_file) {
        std::fprintf(stderr, "douding: %s 不是普通文件 (%s in the folder %s is not a regular file: a folder or a link; remove it)\n",
                     plat::LOCK_NAME, plat::LOCK_NAME, where.c_str());
        return false;
    }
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
        status = cli::EXIT_INTERNAL;
        message = std::string("douding: internal error: ") + e.what();
    }
    if (restore) restore();
    return status;
}

// A session being recorded, when it is: the decorators at every seam and
// the file the recording goes to.
struct Recording {
    std::unique_ptr<rec::FileSink> sink;
    std::unique_ptr<rec::RecordingSession> session;

    // Starts recording `con` into `path`; false (and nothing recorded)
    // when the file cannot be made.
    bool start(plat::Console& con, const std::filesystem::path& path, std::uint64_t seed, bool script) {
        sink = std::make_unique<rec::FileSink>(path);
        if (!sink->ok()) return false;
        rec::Header h;
        h.program = DOUDING_RELEASE;
        h.game = DOUDING_GAME_HASH;
        h.system = DOUDING_SYSTEM;
        h.seed = seed;
        h.script = script;
        rec::FileSink* out = sink.get();
        // Asked before the recording starts: the desktop, whose other files
        // are the player's business.
        std::string desktop = dd::desktop_dir();
        // The password file's content never enters a recording: the check's
        // verdict stands for it.
        session = std::make_unique<rec::RecordingSession>(
            con, h, [out](std::string_view b) { (*out)(b); },
            [](const std::string& path) { return dd::is_password_file(path); },
            [desktop](const std::string& dir, const std::string& name) {
                // The game only tidies its own leftovers there.
                return !desktop.empty() && dir == desktop && !dd::layout::is_leftover_name(name);
            });
        return true;
    }
    plat::Console& console(plat::Console& con) { return session ? session->console() : con; }
    void finish(int status) {
        if (session) session->finish(status);
    }
    // Said after the game: the recording reached a bound the reader holds
    // files to and stopped there (readable, cut at that point).
    void note_stop(const std::string& file) const {
        if (session && session->recorder().encoder().stopped())
            std::fprintf(stderr, "douding: the recording stopped at its size limit; it ends there: %s\n", file.c_str());
    }
};

std::uint64_t fresh_seed(plat::Console& con) {
    std::uint64_t seed = 0;
    if (!plat::random_bytes(&seed, sizeof seed)) seed = static_cast<std::uint64_t>(con.steady_ms());
    return seed;
}

// The script is read before the run moves to DOUDING_HOME, so a relative
// path means the folder it was given in.
int run_script(const cli::Options& o) {
    const char* path = o.script.c_str();
    std::string why;
    std::optional<std::string> text = dd::read_file(path, dd::READ_CAP, &why);
    if (!text) {
        std::fprintf(stderr, "douding: cannot read script %s: %s\n", path, why.c_str());
        return cli::EXIT_USAGE;
    }
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    if (!plat::parse_script(*text, items, err)) {
        std::fprintf(stderr, "douding: %s:%d: %s\n", path, err.line, err.why.c_str());
        return cli::EXIT_USAGE;
    }
    std::filesystem::path record_path;
    if (!o.record.empty()) record_path = std::filesystem::absolute(plat::utf8_path(o.record));
    // Scripts and their fixtures stay where they are unless told otherwise.
    std::string home = o.home.empty() ? plat::env("DOUDING_HOME") : o.home;
    if (!home.empty() && !go_home(home)) return cli::EXIT_CANTCREAT;
    if (!claim_folder()) return cli::EXIT_TEMPFAIL;
    // Same script, same transcript: a fixed seed and a virtual clock.
    dd::reset_state(0);
    plat::ScriptConsole con(std::move(items), std::cout);
    // Script mode records only when asked.
    Recording recording;
    if (!record_path.empty() && !recording.start(con, record_path, 0, true)) {
        std::fprintf(stderr, "douding: cannot write the recording %s\n", o.record.c_str());
        return cli::EXIT_CANTCREAT;
    }
    std::string message;
    int status = play(recording.console(con), nullptr, message);
    recording.finish(status);
    con.finish(status);
    recording.note_stop(o.record);
    std::cout.flush();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

// Where this terminal session's recording goes: --record FILE, else a new
// file in recordings/ of the game folder (older ones pruned), unless
// DOUDING_RECORD=0. Empty: none.
std::filesystem::path session_file(std::int64_t wall, const std::filesystem::path& record_path) {
    if (!record_path.empty()) return record_path;
    if (plat::env("DOUDING_RECORD") == "0") return {};
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::current_path(ec) / "recordings";
    // The player's alone, and the game's own: a link there is not followed.
    plat::create_folder(dir, plat::Access::Private);
    if (plat::is_link(dir) || !plat::is_folder(dir)) return {};
    std::filesystem::path file = rec::new_name(dir, wall);
    rec::prune(dir, file);
    return file;
}

int run_terminal(const cli::Options& o, const std::string& program_dir) {
    if (!plat::has_terminal()) {
        std::fputs("douding: 需要在终端里运行 (standard input and output must be a terminal; use --script FILE to play headless)\n",
                   stderr);
        return cli::EXIT_USAGE;
    }
    std::filesystem::path record_path;
    if (!o.record.empty()) record_path = std::filesystem::absolute(plat::utf8_path(o.record));
    std::string home = cli::game_home(o);
    if (home.empty()) {
        std::fputs("douding: no home folder to keep the game in; set DOUDING_HOME or use --home DIR\n", stderr);
        return cli::EXIT_USAGE;
    }
    if (!go_home(home)) return cli::EXIT_CANTCREAT;
    if (!claim_folder()) return cli::EXIT_TEMPFAIL;
    dd::refresh_pages(dd::shipped_strings_dir(program_dir), "strings");
    std::string message;
    int status;
    std::filesystem::path file;
    try {
        std::unique_ptr<plat::Console> con = plat::make_terminal_console({dd::SCREEN_COLS, dd::SCREEN_ROWS});
        std::uint64_t seed = fresh_seed(*con);
        dd::reset_state(seed);
        Recording recording;
        file = session_file(con->wall_time(), record_path);
        // A recording that cannot be made never keeps the player from playing.
        if (!file.empty() && !recording.start(*con, file, seed, false)) file.clear();
        status = play(recording.console(*con), nullptr, message);
        recording.finish(status);
        plat::restore_terminal();
        recording.note_stop(plat::path_utf8(file));
    } catch (const plat::Stop& s) {
        plat::restore_terminal();
        status = s.status;
        message = s.message;
    }
    if (!file.empty() && record_path.empty()) rec::prune(file.parent_path(), file);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

}  // namespace

int plat::run_program(const std::vector<std::string>& argv) {
    cli::Options o;
    if (int status = cli::parse(argv, o); status >= 0) return status;
    if (o.version) {
        std::printf("douding %s\n", DOUDING_RELEASE);
        return 0;
    }
    if (o.help) {
        cli::usage(stdout, o, dd::program_dir());
        return 0;
    }
    if (!o.replay.empty())
        return rec::run_replay({o.replay, o.transcript, o.check, o.inspect, o.index, o.from, o.asciicast});
    if (o.watch) return rec::run_watch({o.watch_file, cli::game_home(o), o.delay_s * 1000});
    if (!o.script.empty()) return run_script(o);
    return run_terminal(o, dd::program_dir());
}
