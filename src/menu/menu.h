// The main menu, the hub every screen returns to, and the whole run. It
// sits above every other module: nothing below includes this.
#pragma once

#include "shell/state.h"

namespace dd {

// One pass of the main menu, and its drawing up to the key wait.
void main_menu_pass(Handle h);
void main_menu_draw(Handle h);
// The whole run: the start menu, then the main menu for good.
void run_game();

}  // namespace dd
