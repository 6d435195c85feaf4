// Every screen of the game. A screen takes the console handle, clears,
// prints, waits and polls, and returns to its caller.
#pragma once

#include <string>

#include "shell/state.h"

namespace dd {

// The largest screen the game draws: level 4 is the widest, level 7 the
// tallest (its last line is where the cursor waits). A terminal smaller
// than this cannot show them; the walkthroughs check the figure.
inline constexpr int SCREEN_COLS = 88;
inline constexpr int SCREEN_ROWS = 31;

// Start menu, accounts, update check (src/account).
void game_start(Handle h);
void login_192(Handle h);
void logup_192(Handle h);
void download(Handle h);
void get_new(Handle h);
// The maker's web site: DOUDING_SITE or the built-in address.
std::string site_base();

// Main menu (src/shell): one pass, and its drawing up to the key wait.
void main_menu_pass(Handle h, Window w);
void main_menu_draw(Handle h);
// The whole run: the start menu, then the main menu for good.
void run_game(Handle h);

// Chapter 1 (src/chapter1).
void ch_case1(Handle h);
void case1(Handle h);
void case2(Handle h);
void case3(Handle h);
void case4(Handle h);
void case5(Handle h);
void case6(Handle h);
void case7(Handle h);

// Chapter 2 (src/chapter2).
void ch_case2(Handle h);
void case8(Handle h);

// Side screens (src/screens).
void shop_list(Handle h);
void atimet(Handle h);
void ctrl(Handle h, Window w);
void qd(Window w);
void cmd(Handle h);
void notice(Handle h);
std::string notice_in(int page);

}  // namespace dd
