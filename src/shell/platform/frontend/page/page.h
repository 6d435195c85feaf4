// The page around the game: what the web backend asks of the JavaScript
// side (window.douding, declared in web/contract.js).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat::web {

// A keydown ('d'), keyup ('u'), focus loss ('b') or typed text from the
// terminal ('x': what a terminal would send for it, IME text included).
struct PageEvent {
    char kind = 0;
    std::string code, key;
    int mods = 0;  // keys::SHIFT | ALT | CTRL
    bool repeat = false;
    std::int64_t t = 0;
    std::string text;
};

// Takes the oldest waiting event; false when none waits.
bool next_event(PageEvent& e);
// Yields to the page until an event arrives or `timeout_ms` passes
// (negative: no timeout).
void wait_event(long timeout_ms);
// The page's steady clock (performance.now), ms.
std::int64_t now_ms();
double precise_ms();
// How long a screen took from its clear until it went to the terminal, for
// the page's figures (window.douding.frames).
void frame_drawn(double ms);

// Sizes the terminal in columns and rows.
void term_resize(int cols, int rows);
// Hands UTF-8 text with escape sequences to the terminal.
void term_write(std::string_view utf8);
// The game has ended: the page says so and offers to start again.
void game_over(int status, const std::string& message_utf8);

}  // namespace plat::web
