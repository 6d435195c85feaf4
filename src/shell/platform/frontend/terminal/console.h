// The console on a real terminal (Linux, macOS). The game reaches it
// through terminal.h; tests and benchmarks drive it with options.
#pragma once

#include <memory>

#include "shell/platform/console.h"

namespace plat {

struct PosixOptions {
    int in_fd = 0;
    int out_fd = 1;
    // Handlers for SIGTERM, SIGHUP, SIGQUIT, SIGINT and the fatal signals
    // that give the terminal back before the default action.
    bool signals = true;
    // How long to wait for the terminal's answers to the start-up queries;
    // 0 sends none (a pipe, or a test that answers nothing).
    long probe_ms = 200;
    // Legacy terminals: how long a keystroke counts as held; <= 0 reads
    // DOUDING_HOLD_MS (default 100).
    long hold_ms = 0;
    // The smallest window the game's screens fit in; 0 checks nothing.
    // Smaller at the start or after a resize: a message names both sizes
    // and the game waits (keys dropped, Ctrl+C still stops) until the
    // window is large enough, then the screen is drawn again.
    int min_cols = 0;
    int min_rows = 0;
    // The terminal's character set; Auto reads LC_ALL, LC_CTYPE, LANG.
    enum class Charset { Auto, Utf8, Gbk } charset = Charset::Auto;
};

// Takes over the terminal on standard input and output: raw mode, keyboard
// protocol detection, signal handlers. The terminal is given back when the
// console is destroyed, and by the signal handlers.
std::unique_ptr<Console> make_posix_console();
std::unique_ptr<Console> make_posix_console(const PosixOptions& options);

// Gives the terminal back now (idempotent); main calls it before printing a
// stop's message.
void posix_restore();

}  // namespace plat
