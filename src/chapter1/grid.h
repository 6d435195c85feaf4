// The grid the chapter-1 levels are played on: a working copy of a level's
// map, the legend that says how each cell code is drawn and whether it
// blocks, the draw pass and the move step.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "shell/state.h"

namespace dd {

struct Grid {
    int h = 0;
    int w = 0;
    std::vector<int> cells;

    // Rows of digits, one line a row, as the level maps are written; empty
    // lines (the first and last of a raw string) are skipped.
    static Grid from_text(std::string_view text);
    // The same, one string a row.
    static Grid from_rows(std::initializer_list<std::string_view> rows);
    int& at(int r, int c) { return cells[static_cast<size_t>(r * w + c)]; }
    int at(int r, int c) const { return cells[static_cast<size_t>(r * w + c)]; }
    bool inside(int r, int c) const { return r >= 0 && r < h && c >= 0 && c < w; }
    // The cell, or `outside` when (r, c) is not in the grid.
    int at_or(int r, int c, int outside) const { return inside(r, c) ? at(r, c) : outside; }
};

// How a cell is drawn: its colour (-1: leave the current colour) and its
// two-column glyph.
struct Look {
    int attr;
    const char* glyph;
};

// One row of a level's legend.
struct Cell {
    int code;
    Look look;
    bool blocks;
};
// A level's own rows; a code it does not list falls back to the base legend
// (0 floor, 1 wall that blocks, 2 door), and any other code is floor.
using Legend = std::span<const Cell>;

Look base_look(int code);
Look look_of(Legend legend, int code);
bool blocks(Legend legend, int code);

// The player, drawn instead of the cell under it.
Look player_look();

// Writes one cell: its colour when it has one, then its glyph.
void put(Handle h, Look look);

// Draws rows 0..h-1, each cell as `look` says, an end of line after each row.
void draw_cells(Handle h, const Grid& g, const std::function<Look(int r, int c)>& look);
// The plain draw pass: the player at (pr, pc), every other cell by the legend.
void draw_grid(Handle h, const Grid& g, int pr, int pc, Legend legend);

// Movement bounds: the highest row and column a move may enter (rows and
// columns 0 are never entered).
struct Bounds {
    int max_row;
    int max_col;
};
// Rows 1..h-2 and columns 1..w-2: the outer ring is never entered.
inline Bounds inner_bounds(const Grid& g) { return {g.h - 2, g.w - 2}; }
// Everything but row 0 and column 0.
inline Bounds outer_bounds(const Grid& g) { return {g.h - 1, g.w - 1}; }

// True when a move into (r, c) is allowed: inside the bounds and not a
// blocking cell.
bool can_enter(const Grid& g, Bounds b, int r, int c, Legend legend);

// The move step: D, A, S, W in that order, each held key moving one cell
// from wherever the tests before it left the player.
void move_step(Handle h, const Grid& g, Bounds b, int& pr, int& pc, Legend legend);

}  // namespace dd
