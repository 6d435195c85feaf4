// Picks the backend, runs the game, and turns a stop into an exit status.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "account/account.h"
#include "game_id.h"
#include "version.h"

#include "menu/menu.h"
#include "shell/files.h"
#include "shell/home.h"
#include "shell/platform/gbk.h"
#include "shell/platform/entry.h"
#include "shell/platform/places.h"
#include "shell/platform/random.h"
#include "shell/platform/script.h"
#include "shell/platform/terminal.h"
#include "shell/record/format.h"
#include "shell/record/session.h"
#include "shell/record/store.h"
#include "shell/seams.h"
#include "shell/screen_size.h"
#include "shell/state.h"

namespace {

constexpr int EXIT_DIFFERS = 1;
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_INTERNAL = 70;
constexpr int EXIT_CANTCREAT = 73;
constexpr int EXIT_TEMPFAIL = 75;

// --home DIR: DOUDING_HOME for this run.
std::string home_arg;
// --record FILE: where this session's recording goes.
std::string record_arg;

std::string game_home() { return home_arg.empty() ? dd::game_home() : home_arg; }

// The help names the folders this run would use, so a player can find the files.
void usage(std::FILE* to, const std::string& program_dir) {
    std::fprintf(to, "新·豆丁闯关记 %s\n", DOUDING_RELEASE);
    std::fputs(
        "用法: douding [--home DIR] [--script FILE] [--record FILE] [--replay FILE [--transcript] [--check]]\n"
        "Usage: douding [--home DIR] [--script FILE] [--record FILE] [--replay FILE [--transcript] [--check]]\n"
        "\n"
        "  (no option)      play in this terminal\n"
        "  --home DIR       keep the game's files in DIR for this run (sets DOUDING_HOME)\n"
        "  --script FILE    play FILE headless and write a transcript to standard output\n"
        "  --record FILE    record this session into FILE (terminal sessions are recorded\n"
        "                   into recordings/ of the game folder anyway; DOUDING_RECORD=0 stops that)\n"
        "  --replay FILE    play a recording back in this terminal (Space pause, + - speed,\n"
        "                   . one step while paused, Q end); it reads and writes no game file\n"
        "  --transcript     with --replay: write the script-mode transcript instead\n"
        "  --check          with --replay: say whether the replay's screens are the recording's\n"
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
                 "Recordings (no passwords in them): %s\n"
                 "Settings (environment): DOUDING_HOME, DOUDING_SITE, DOUDING_HOLD_MS,\n"
                 "DOUDING_PBKDF2_ITERATIONS, DOUDING_DESKTOP, DOUDING_RECORD.\n",
                 home.empty() ? "(none: set DOUDING_HOME)" : home.c_str(),
                 shipped.empty() ? "(not found)" : shipped.c_str(),
                 home.empty() ? "recordings/ in the game folder" : (home + "/recordings/").c_str());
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
        // The password file's content never enters a recording: the check's
        // verdict stands for it.
        session = std::make_unique<rec::RecordingSession>(
            con, h, [out](std::string_view b) { (*out)(b); },
            [](const std::string& path) { return dd::is_password_file(path); });
        return true;
    }
    plat::Console& console(plat::Console& con) { return session ? session->console() : con; }
    void finish(int status) {
        if (session) session->finish(status);
    }
};

std::uint64_t fresh_seed(plat::Console& con) {
    std::uint64_t seed = 0;
    if (!plat::random_bytes(&seed, sizeof seed)) seed = static_cast<std::uint64_t>(con.steady_ms());
    return seed;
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
    std::filesystem::path record_path;
    if (!record_arg.empty()) record_path = std::filesystem::absolute(plat::utf8_path(record_arg));
    // Scripts and their fixtures stay where they are unless told otherwise.
    std::string home = home_arg.empty() ? plat::env("DOUDING_HOME") : home_arg;
    if (!home.empty() && !go_home(home)) return EXIT_CANTCREAT;
    if (!claim_folder()) return EXIT_TEMPFAIL;
    // Same script, same transcript: a fixed seed and a virtual clock.
    dd::reset_state(0);
    plat::ScriptConsole con(std::move(items), std::cout);
    // Script mode records only when asked.
    Recording recording;
    if (!record_path.empty() && !recording.start(con, record_path, 0, true)) {
        std::fprintf(stderr, "douding: cannot write the recording %s\n", record_arg.c_str());
        return EXIT_CANTCREAT;
    }
    std::string message;
    int status = play(recording.console(con), nullptr, message);
    recording.finish(status);
    con.finish(status);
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
    std::filesystem::create_directory(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) return {};
    std::filesystem::path file = rec::new_name(dir, wall);
    rec::prune(dir, file);
    return file;
}

int run_terminal(const std::string& program_dir) {
    if (!plat::has_terminal()) {
        std::fputs("douding: 需要在终端里运行 (standard input and output must be a terminal; use --script FILE to play headless)\n",
                   stderr);
        return EXIT_USAGE;
    }
    std::filesystem::path record_path;
    if (!record_arg.empty()) record_path = std::filesystem::absolute(plat::utf8_path(record_arg));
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
    } catch (const plat::Stop& s) {
        plat::restore_terminal();
        status = s.status;
        message = s.message;
    }
    if (!file.empty() && record_path.empty()) rec::prune(file.parent_path(), file);
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

// --replay FILE [--transcript] [--check].
struct ReplayArgs {
    const char* file = nullptr;
    bool transcript = false;
    bool check = false;
};

int run_replay(const ReplayArgs& a) {
    std::string why;
    std::optional<std::string> bytes = dd::read_file(a.file, rec::MAX_FILE, &why);
    if (!bytes) {
        std::fprintf(stderr, "douding: %s: cannot read the recording: %s\n", a.file, why.c_str());
        return EXIT_USAGE;
    }
    rec::Recording r;
    if (!rec::decode(*bytes, r, why)) {
        std::fprintf(stderr, "douding: %s: %s\n", a.file, why.c_str());
        return EXIT_USAGE;
    }
    bytes.reset();
    // The game's texts and rules make the screens; which build of them
    // recorded is only named.
    if (r.header.game != DOUDING_GAME_HASH)
        std::fprintf(stderr,
                     "douding: warning: %s was recorded by douding %s (game %s), this is %s (game %s): "
                     "screens may differ\n",
                     a.file, r.header.program.c_str(), r.header.game.c_str(), DOUDING_RELEASE, DOUDING_GAME_HASH);
    bool live = !a.transcript && !a.check;
    if (live && !plat::has_terminal()) {
        std::fputs("douding: --replay needs a terminal; use --transcript or --check to replay headless\n", stderr);
        return EXIT_USAGE;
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
        script = std::make_unique<plat::ScriptConsole>(rec::transcript_items(r),
                                                        a.transcript ? static_cast<std::ostream&>(std::cout) : discard);
    }
    plat::Console& shown = live ? *out : static_cast<plat::Console&>(*script);
    rec::ReplayOptions o;
    o.live = live;
    o.stop_at_difference = a.check;
    o.need_cols = dd::SCREEN_COLS;
    o.need_rows = dd::SCREEN_ROWS;
    o.small_message = [](int cols, int rows) {
        return plat::too_small_message({dd::SCREEN_COLS, dd::SCREEN_ROWS}, cols, rows);
    };
    rec::Outcome end = rec::replay(r, shown, o, [](plat::Console& c) {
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
    std::string note = rec::describe(end);
    // A recording of a session still going (the page's, a crash's) checks
    // as far as it goes.
    if (end.how == rec::Outcome::Cut && a.check) {
        std::printf("%s: identical up to input %llu, where the recording stops\n", a.file,
                    static_cast<unsigned long long>(end.input));
        return 0;
    }
    if (end.how == rec::Outcome::Cut) {
        std::fprintf(stderr, "douding: %s: %s\n", a.file, note.c_str());
        return EXIT_USAGE;
    }
    if (a.check) {
        std::printf("%s: %s\n", a.file, note.empty() ? "identical" : note.c_str());
        return note.empty() ? 0 : EXIT_DIFFERS;
    }
    if (!note.empty()) std::fprintf(stderr, "douding: %s: %s\n", a.file, note.c_str());
    if (end.how == rec::Outcome::Differs) return EXIT_DIFFERS;
    // A live replay that showed the whole session ends well, whatever the
    // session's own end was; the transcript says that end.
    return live ? 0 : end.status;
}

}  // namespace

int plat::run_program(const std::vector<std::string>& argv) {
    const int argc = static_cast<int>(argv.size());
    const char* script = nullptr;
    ReplayArgs replay;
    bool help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string& a = argv[i];
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version" || a == "-V") {
            std::printf("douding %s\n", DOUDING_RELEASE);
            return 0;
        } else if (a == "--transcript") {
            replay.transcript = true;
        } else if (a == "--check") {
            replay.check = true;
        } else if (a == "--script" || a == "--home" || a == "--record" || a == "--replay") {
            if (i + 1 >= argc || argv[i + 1].empty()) {
                std::fprintf(stderr, "douding: %s needs %s\n", a.c_str(), a == "--home" ? "a DIR" : "a FILE");
                return EXIT_USAGE;
            }
            ++i;
            if (a == "--home") {
                home_arg = argv[i];
            } else if (a == "--record") {
                record_arg = argv[i];
            } else if (a == "--replay") {
                replay.file = argv[i].c_str();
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
    if ((replay.transcript || replay.check) && !replay.file) {
        std::fputs("douding: --transcript and --check go with --replay FILE\n", stderr);
        return EXIT_USAGE;
    }
    if (replay.file && (script || !record_arg.empty())) {
        std::fputs("douding: --replay goes with neither --script nor --record\n", stderr);
        return EXIT_USAGE;
    }
    if (replay.file) return run_replay(replay);
    if (script) return run_script(script);
    return run_terminal(dd::program_dir());
}
