// The web build's interactive console: the page's terminal.
#include "shell/platform/terminal.h"

#include <emscripten.h>

#include "shell/platform/frontend/page/console_web.h"
#include "shell/platform/frontend/page/page.h"

namespace plat {

// The page is always there to play in.
bool has_terminal() { return true; }

// The page sizes its terminal to what the game asks, so no screen ever
// waits for a resize.
std::unique_ptr<Console> make_terminal_console(const TerminalNeeds& needs) {
    web::term_resize(needs.cols, needs.rows);
    return web::make_page_console(needs.cols, needs.rows);
}

// Nothing to give back: the page's terminal belongs to the page.
void restore_terminal() {}

// Under the page's terminal (web/watch.js shows it).
void show_status_line(Console&, int, const std::string& text) {
    EM_ASM({ if (window.douding && douding.status) douding.status(UTF8ToString($0)); }, text.c_str());
}

}  // namespace plat
