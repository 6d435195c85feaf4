// Terminal mode and signals: raw mode on the input terminal, and the
// handlers that give the terminal back however the process ends. The
// handlers touch only plain data set here beforehand (async-signal-safe).
#pragma once

#include <termios.h>

#include <string_view>

namespace plat::posix {

// Raw mode: Ctrl+C, Ctrl+Z, Ctrl+S and Enter reach the game as bytes.
class RawMode {
public:
    // Saves the terminal's mode and switches to raw; false when `fd` is no
    // terminal (then nothing changed).
    bool enter(int fd);
    // Puts the saved mode back once output has drained.
    void leave();
    bool active() const { return have_; }
    const termios& saved() const { return saved_; }

private:
    int fd_ = -1;
    bool have_ = false;
    termios saved_{};
};

// What the fatal-signal handler restores: the saved mode (when `saved` is
// given) on `in_fd`, then `restore` bytes on `out_fd`. Arm before any
// change to the terminal; disarm once it has been given back.
void arm_restore(int in_fd, int out_fd, const termios* saved);
void disarm_restore();
// The bytes that undo the terminal's current modes (kept up to date as
// modes change); cut at 127 bytes.
void set_restore_bytes(std::string_view bytes);
// Whether the cursor is at the start of a line: if not, the handler ends
// the line first, so the shell's prompt starts on its own.
void set_fresh_line(bool fresh);

// Handlers for SIGTERM, SIGHUP, SIGQUIT, SIGINT and the fatal signals: they
// restore the terminal, then the signal takes its default action.
void install_handlers();
void remove_handlers();

// Resizes (SIGWINCH) wake a poll through a pipe: poll resize_fd() with the
// input, then take_resize() empties it.
void install_resize();
void remove_resize();
int resize_fd();  // -1 when not installed
bool take_resize();  // true when a resize had come

}  // namespace plat::posix
