// The one interactive console: the Console interface over a backend's
// primitives (backend.h). POSIX, Windows and the page are glue under it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform/console.h"
#include "shell/platform/interactive/backend.h"
#include "shell/platform/term/keyboard.h"

namespace plat::tty {

// The smallest window the game's screens fit in (0: no check) and how long
// a keystroke counts as held where releases are not reported.
struct Needs {
    int min_cols = 0;
    int min_rows = 0;
    long hold_ms = 100;
};

// DOUDING_HOLD_MS when it is a sensible number of milliseconds, else 100.
long hold_setting();

class InteractiveConsole final : public Console {
public:
    InteractiveConsole(std::unique_ptr<Backend> backend, const Needs& needs);
    ~InteractiveConsole() override { restore(); }

    PLAT_CONSOLE_GAME_CALLS(PLAT_OVERRIDE)
    void flush() override { screen_.flush(); }
    bool interrupted() override;
    std::string last_keystroke() override { return last_keys_; }
    bool window_size(int& cols, int& rows) override { return b_->window_size(cols, rows); }
    bool was_too_small(int& cols, int& rows) override;
    int take_char() override;

    // For the glue: start-up (the terminal's answers to a probe land in the
    // keyboard), the first look at the window, the way out.
    keys::Keyboard& keyboard() { return kb_; }
    // One pump; false once input has ended.
    bool pump(std::int64_t until);
    // The too-small window rule: waits, keys dropped and Ctrl+C stopping,
    // until the window is large enough, then has the frame drawn again.
    void fit_window();
    // Flushes and gives the system back (idempotent).
    void restore();
    // This console is the one restore_terminal() gives back (terminal.h).
    void make_current() { current_ = this; }
    // Gives the current console's system back, if there is one.
    static void restore_current();
    Backend& backend() { return *b_; }

private:
    bool pump_line(std::int64_t until, std::vector<keys::Event>* typed);
    void check_interrupt();
    int width();

    std::unique_ptr<Backend> b_;
    Screen& screen_;
    Needs needs_;
    keys::Keyboard kb_;
    std::vector<keys::Event> keys_;
    std::vector<keys::Event> typed_;
    std::deque<keys::Event> typed_left_;  // typed after the end of the last line
    bool interrupt_ = false;  // Ctrl+C seen, not yet thrown
    bool ended_ = false;
    bool fitting_ = false;
    bool restored_ = false;
    std::string last_keys_;                 // the keystroke the last wait took, as a script names it
    int small_cols_ = 0, small_rows_ = 0;   // the window while it last held the game up
    static InteractiveConsole* current_;
};

}  // namespace plat::tty
