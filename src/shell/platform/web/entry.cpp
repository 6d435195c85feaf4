// The page's entry: web/pre.js has loaded the game folder from the browser's
// storage before main runs. When the game ends, the page says so and offers
// to start again.
#include <unistd.h>

#include "shell/platform/entry.h"
#include "shell/platform/web/page.h"

int main() {
    // The game reads and writes beside itself: its folder in the storage.
    if (chdir("/douding") != 0) {
        plat::web::game_over(70, "douding: the game folder is missing");
        return 70;
    }
    int status = plat::run_program({"douding"});
    plat::web::game_over(status, "");
    return status;
}
