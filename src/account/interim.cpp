// Interim: until the start menu lands, the game opens on the main menu with
// the initial state. Deleted by the accounts work.
#include "shell/screens.h"

namespace dd {
void game_start(Handle) {}
void login_192(Handle) {}
void get_new(Handle) {}
}  // namespace dd
