// Small helpers shared by levels 4 to 7.
#pragma once

#include <string_view>

#include "chapter1/level.h"
#include "shell/toolkit.h"

namespace dd::late {

// A cell's glyph with its colour (-1 leaves the current colour).
inline void put(Handle h, Look look) {
    if (look.attr >= 0) color(h, look.attr);
    out_text(h, look.glyph);
}

// Reads a cell, or `outside` when (r, c) is not in the grid.
inline int cell_or(const Grid& g, int r, int c, int outside) {
    return g.inside(r, c) ? g.at(r, c) : outside;
}

// The continue prompt after an opening story.
inline void story_prompt(Handle h, std::string_view prompt) {
    endl(h);
    out_text(h, prompt);
    endl(h);
    pause();
}

}  // namespace dd::late
