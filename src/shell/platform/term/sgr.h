// Console attributes as terminal colours, for every backend that draws
// with escape sequences (a terminal, the page's xterm.js).
#pragma once

#include <string>

namespace plat {

// SGR for a console attribute: the sixteen ANSI colours, intensity to the
// bright set. Grey-white text and black ground are the terminal's own
// defaults, so attribute 7 keeps the player's theme.
std::string sgr(int attr);

}  // namespace plat
