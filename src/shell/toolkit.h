// Small functions every screen uses. Colours are attribute numbers
// (7 grey-white on black is the default). Each one that reaches the console
// takes the screen's handle: the handle is the only way game code reaches
// it.
#pragma once

#include <cstdint>
#include <string>

#include "shell/seams.h"
#include "shell/state.h"

namespace dd {

void colorclear(Handle h);
void color(Handle h, int attr);
void pause(Handle h);
void wait(Handle h, double seconds);
void cls(Handle h);
void logo(Handle h);
void cursor(Handle h, bool visible);

// Writes GBK text as it stands (the game's cout).
void out_text(Handle h, std::string_view text);
void out_int(Handle h, long long n);
inline void endl(Handle h) { out_text(h, "\n"); }
// Text in a colour, without and with an end of line.
void say(Handle h, int attr, std::string_view text);
void sayln(Handle h, int attr, std::string_view text);

// True while the key is held now ('0'..'9', 'A'..'Z', plat::VK_CTRL).
bool held(Handle h, int vk);

// Ctrl chords: Ctrl is asked first, the letter only when Ctrl is held.
bool Ctrl_E(Handle h);
bool exit(Handle h);  // Ctrl+Z
bool GUN_W(Handle h);
bool GUN_A(Handle h);
bool GUN_S(Handle h);
bool GUN_D(Handle h);

void get_coin(Handle h, int amount);
int rnd(std::int64_t low, std::int64_t high);

// The story typewriter: 30 ms a byte, ' ' breaks the line, '*' waits 2 s,
// Ctrl+Z stops after the current byte.
void print(std::string text, Handle h);

// Typed input with the semantics of std::cin >>: whitespace-delimited,
// reading further lines as needed; what is left on a line stays for the next
// read. Throws plat::InputEnded when input runs out.
std::string read_word(Handle h, bool echo = true);
// Reads an int as `cin >> n` does. On a non-number (or overflow) returns
// false with n = 0 and leaves the input in its failed state until cinclear.
bool read_int(Handle h, int& n);
// read_int followed by cinclear on failure, as every menu prompt does.
int read_menu_number(Handle h);
// Clears the failed state and discards the rest of the current line.
void cinclear();
// Forgets all type-ahead (used when a test starts).
void reset_input();

}  // namespace dd
