// The page's entry: web/pre.js has loaded the game folder from the browser's
// storage before main runs. When the game ends, the page says so and offers
// to start again. The page may pass options (web/recordings.js: a replay).
#include <string>
#include <vector>

#include "shell/platform/entry.h"
#include "shell/platform/frontend/page/page.h"

int main(int argc, char** argv) {
    std::vector<std::string> args{"douding"};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    int status = plat::run_program(args);
    plat::web::game_over(status, "");
    return status;
}
