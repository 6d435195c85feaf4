// The page's entry: web/pre.js has loaded the game folder from the browser's
// storage before main runs. When the game ends, the page says so and offers
// to start again.
#include "shell/platform/entry.h"
#include "shell/platform/web/page.h"

int main() {
    int status = plat::run_program({"douding"});
    plat::web::game_over(status, "");
    return status;
}
