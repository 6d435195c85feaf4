/*
 * Clears the progress counts before the start menu, then repeats main menu passes without
 * returning.
 */
#include "account/account.h"
#include "account/screens.h"
#include "menu/menu.h"
#include "shell/toolkit.h"

namespace dd {

void run_game() {
    const Handle h;
    tidy_home();
    cs[0] = cs[1] = cs[2] = 0;
    game_start(h);
    cursor(h, false);
    for (;;) main_menu_pass(h);
}

}  // namespace dd
