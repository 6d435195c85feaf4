// The account screens: the start menu, login, registration, export and
// import, and the update check. A screen takes the console handle, clears,
// prints, waits and polls, and returns to its caller.
#pragma once

#include <string>
#include <string_view>

#include "account/account.h"
#include "shell/state.h"

namespace dd {

void game_start(Handle h);
void login_192(Handle h);
void logup_192(Handle h);
void download(Handle h);
void get_new(Handle h);

// What the screens share: a word typed after a prompt in colour 1 (the
// colour back to 7 before the read); a refusal in colour 12, the colour
// back to 7, then a key; and the line that refuses an access check's
// answer, out of the screen's own three, "" when it is granted.
std::string ask(Handle h, std::string_view prompt, bool echo = true);
void refuse(Handle h, std::string_view line);
std::string_view refusal(AccessCheck check, std::string_view no_account, std::string_view no_password_file,
                         std::string_view wrong_password);

}  // namespace dd
