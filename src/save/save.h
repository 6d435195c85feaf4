// The five-character save code: coins, chapter-1 count, achievements,
// purchases, chapter-2 count.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/state.h"

namespace dd {

// The code's alphabets: coins in tens (position 0), chapter progress
// (positions 1 and 4), achievement flags (2) and purchase flags (3).
extern const std::string C_O_I_N;
extern const std::string CN1;
extern const std::string ac_SET;
extern const std::string shop_SET;

std::string out(int coins, int ch1, int ch2, const int achievements[3], const int purchases[2]);
char ac_change(const int achievements[3]);
char shop_change(const int purchases[2]);
// Writes the code to userdata.txt whole (temporary file, then rename).
// False when it could not be written.
bool output(const std::string& code);
// Writes the code as output does; when that fails, says so in colour 12
// with the code, so the player can keep it by hand, then colour 7.
// Returns whether the code was written.
bool save_code(Handle h, const std::string& code);
// Pays `amount` with get_coin and writes the save code built from the coins
// and the progress counts (ch1, ch2): a level's reward. A write that fails
// is shown, with the code, after the reward lines. `before_write` runs after
// the code is built and before it is written.
void pay_and_save(Handle h, int amount, int ch1, int ch2, const std::function<void()>& before_write = nullptr);
int in_coin(const std::string& code);
// Decodes a flag character into `flags` (3 entries for achievements, 2 for
// purchases); prints the error line and clears them when it is unknown.
void char_change(char c, int* flags, int count, Handle h);

// The code a new account starts with.
std::string initial_code();

// Pure decode, for tests and the fuzzer: what a code means and what is wrong
// with it, without printing or touching the state.
struct Decoded {
    int coin = 0;
    int ac[3] = {0, 0, 0};
    int shop[2] = {0, 0};
    bool ac_bad = false;
    bool shop_bad = false;
    int cs1 = 0;
    int cs2 = 0;
    // Position 1 or 4 is not in CN1: the login stops the run.
    bool progress_bad = false;
};
Decoded decode_code(std::string_view code);

// Decodes `code` into the game state as a login does: error lines for bad
// flag characters, and for a bad progress character the error line and the
// orderly stop (throws plat::Stop with status 1).
void load_code(const std::string& code, Handle h);

}  // namespace dd
