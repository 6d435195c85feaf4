// The shape the chapter-1 grid levels share: a working grid copied from the
// level map, the draw pass, the move step and the first-clear reward.
#pragma once

#include <functional>
#include <vector>

#include "shell/state.h"

namespace dd {

struct Grid {
    int h = 0;
    int w = 0;
    std::vector<int> cells;

    // Rows of digits, one string a row, as the level maps are written.
    static Grid from_rows(std::initializer_list<const char*> rows);
    int& at(int r, int c) { return cells[static_cast<size_t>(r * w + c)]; }
    int at(int r, int c) const { return cells[static_cast<size_t>(r * w + c)]; }
    bool inside(int r, int c) const { return r >= 0 && r < h && c >= 0 && c < w; }
};

// How a cell is drawn: its colour (-1: leave the current colour) and its
// two-column glyph.
struct Look {
    int attr;
    const char* glyph;
};
// The shared legend: 0 floor, 1 wall, 2 door; anything else is drawn as floor.
Look base_look(int code);

// Draws rows 0..h-1: the player "我" in colour 7 at (pr, pc), every other
// cell by `look`, an end of line after each row.
void draw_grid(Handle h, const Grid& g, int pr, int pc,
               const std::function<Look(int code, int r, int c)>& look);

// Movement bounds: the highest row and column a move may enter (rows and
// columns 0 are never entered).
struct Bounds {
    int max_row;
    int max_col;
};
// Levels 1 to 3: rows 1..h-2, columns 1..w-2.
inline Bounds inner_bounds(const Grid& g) { return {g.h - 2, g.w - 2}; }

// True when a move into (r, c) is allowed: inside the bounds and not a
// blocking cell (by default only code 1 blocks).
bool can_enter(const Grid& g, Bounds b, int r, int c,
               const std::function<bool(int code)>& blocks = nullptr);

// The move step: D, A, S, W in that order, each held key moving one cell
// from wherever the tests before it left the player.
void move_step(const Grid& g, Bounds b, int& pr, int& pc,
               const std::function<bool(int code)>& blocks = nullptr);

// The first-clear reward of level n: only when cs[1] == n - 1. Raises cs[1]
// to n, pays `amount` with get_coin and writes the new save code (a write
// that fails is shown, with the code, after the reward lines). Returns
// whether it applied.
bool first_clear(Handle h, int n, int amount);

// The opening story: typed only when level n is the next to clear and
// stories are shown. Returns whether it was shown (the caller prints what
// follows it).
bool story_due(int n);

}  // namespace dd
