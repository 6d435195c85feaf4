// The POSIX build's interactive console: the terminal on standard input
// and output.
#include <unistd.h>

#include <cstdio>

#include "shell/platform/frontend/terminal/console.h"
#include "shell/platform/terminal.h"

namespace plat {

bool has_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<Console> make_terminal_console(const TerminalNeeds& needs) {
    PosixOptions o;
    o.min_cols = needs.cols;
    o.min_rows = needs.rows;
    return make_posix_console(o);
}

void restore_terminal() { posix_restore(); }

void show_status_line(Console& term, int grid_rows, const std::string& text) {
    int cols = 0, rows = 0;
    if (!term.window_size(cols, rows) || rows <= grid_rows || cols < 20) return;
    std::string t = text.substr(0, static_cast<std::size_t>(cols - 1));
    // Saved and restored cursor, reverse video, the rest of the row cleared.
    std::string seq = "\x1b" "7\x1b[" + std::to_string(grid_rows + 1) + ";1H\x1b[0;7m" + t + "\x1b[0m\x1b[K\x1b" "8";
    std::fwrite(seq.data(), 1, seq.size(), stdout);
    std::fflush(stdout);
}

}  // namespace plat
