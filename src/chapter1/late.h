// Small helpers shared by levels 4 to 7.
#pragma once

#include <string_view>

#include "chapter1/level.h"
#include "shell/toolkit.h"

namespace dd::late {

using dd::put;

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
