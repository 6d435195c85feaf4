// The account screens: the start menu, login, registration, export and
// import, and the update check. A screen takes the console handle, clears,
// prints, waits and polls, and returns to its caller.
#pragma once

#include "shell/state.h"

namespace dd {

void game_start(Handle h);
void login_192(Handle h);
void logup_192(Handle h);
void download(Handle h);
void get_new(Handle h);

}  // namespace dd
