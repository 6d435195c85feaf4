#include "shell/platform/term/sgr.h"

namespace plat {

std::string sgr(int attr) {
    // Console colour bits are blue 1, green 2, red 4; ANSI counts red 1,
    // green 2, blue 4.
    auto ansi = [](int c) { return ((c & 4) ? 1 : 0) | ((c & 2) ? 2 : 0) | ((c & 1) ? 4 : 0); };
    int fg = attr & 15, bg = (attr >> 4) & 15;
    std::string s = "\x1b[0";
    if (fg != 7) s += ";" + std::to_string(((fg & 8) ? 90 : 30) + ansi(fg));
    if (bg != 0) s += ";" + std::to_string(((bg & 8) ? 100 : 40) + ansi(bg));
    return s + "m";
}

}  // namespace plat
