// The POSIX build's interactive console: the terminal on standard input
// and output.
#include <unistd.h>

#include "shell/platform/posix.h"
#include "shell/platform/terminal.h"

namespace plat {

bool has_terminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::unique_ptr<Console> make_terminal_console(const TerminalNeeds&) {
    // The window-size wait arrives with the terminal's resize handling.
    return make_posix_console();
}

void restore_terminal() { posix_restore(); }

}  // namespace plat
