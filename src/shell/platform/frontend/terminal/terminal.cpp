// The POSIX build's interactive console: the terminal on standard input
// and output.
#include <unistd.h>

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

}  // namespace plat
