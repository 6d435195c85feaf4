// The game in a web page: the page has loaded the game folder from the
// browser's storage before main runs (web/pre.js); main plays until a stop
// and tells the page how the game ended.
#include <unistd.h>

#include <exception>
#include <string>

#include "shell/platform/web/console_web.h"
#include "shell/platform/web/page.h"
#include "shell/screens.h"
#include "shell/state.h"

namespace {

constexpr int EXIT_INTERNAL = 70;

}  // namespace

int main() {
    // The game reads and writes beside itself: its folder in the page's storage.
    if (chdir("/douding") != 0) {
        plat::web::game_over(EXIT_INTERNAL, "douding: the game folder is missing");
        return EXIT_INTERNAL;
    }
    auto con = plat::make_web_console();
    dd::set_console(con.get());
    int status = 0;
    std::string message;
    try {
        dd::run_game(con.get());
    } catch (const plat::Stop& s) {
        status = s.status;
        message = s.message;
    } catch (const plat::InputEnded&) {
        status = 0;
    } catch (const std::exception& e) {
        status = EXIT_INTERNAL;
        message = std::string("douding: internal error: ") + e.what();
    }
    con->flush();
    plat::web::game_over(status, message);
    return status;
}
