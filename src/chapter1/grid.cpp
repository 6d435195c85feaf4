/*
 * Turns maps of digits into a flat array of cells, draws them and steps the player across them.
 * Drawing and movement resolve a cell code through one shared lookup, so a single legend row
 * settles both how a code looks and whether it stops the player. No state is kept between calls:
 * the caller owns the grid, the position and the legend.
 */
#include "chapter1/grid.h"

#include <algorithm>

#include "shell/toolkit.h"

namespace dd {

namespace {

constexpr Cell kBase[] = {
    {0, {-1, "  "}, false},
    {1, {10, "墙"}, true},
    {2, {9, "门"}, false},
};

// The level's rows are searched first, so a level can override a base code; null means that
// neither table lists it.
const Cell* find(Legend legend, int code) {
    for (const Cell& c : legend)
        if (c.code == code) return &c;
    for (const Cell& c : kBase)
        if (c.code == code) return &c;
    return nullptr;
}

// Rows must be equally long: the width kept is that of the last row added, and cells are found at
// r * w + c.
void add_row(Grid& g, std::string_view row) {
    if (row.empty()) return;
    ++g.h;
    g.w = static_cast<int>(row.size());
    for (char ch : row) g.cells.push_back(ch - '0');
}

}  // namespace

Grid Grid::from_rows(std::initializer_list<std::string_view> rows) {
    Grid g;
    for (std::string_view r : rows) add_row(g, r);
    return g;
}

Grid Grid::from_text(std::string_view text) {
    Grid g;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        add_row(g, text.substr(at, end - at));
        at = end + 1;
    }
    return g;
}

Look base_look(int code) { return look_of({}, code); }

Look look_of(Legend legend, int code) {
    const Cell* c = find(legend, code);
    // Relies on floor staying the first row of kBase.
    return c ? c->look : kBase[0].look;
}

bool blocks(Legend legend, int code) {
    const Cell* c = find(legend, code);
    return c && c->blocks;
}

Look player_look() { return {7, "我"}; }

void put(Handle h, Look look) {
    if (look.attr >= 0) color(h, look.attr);
    out_text(h, look.glyph);
}

void draw_cells(Handle h, const Grid& g, const std::function<Look(int r, int c)>& look) {
    for (int r = 0; r < g.h; ++r) {
        for (int c = 0; c < g.w; ++c) put(h, look(r, c));
        endl(h);
    }
}

void draw_grid(Handle h, const Grid& g, int pr, int pc, Legend legend) {
    draw_cells(h, g, [&](int r, int c) {
        return r == pr && c == pc ? player_look() : look_of(legend, g.at(r, c));
    });
}

bool can_enter(const Grid& g, Bounds b, int r, int c, Legend legend) {
    if (r < 1 || c < 1 || r > b.max_row || c > b.max_col || !g.inside(r, c)) return false;
    return !blocks(legend, g.at(r, c));
}

void move_step(Handle h, const Grid& g, Bounds b, int& pr, int& pc, Legend legend) {
    static const struct {
        int key, dr, dc;
    } dirs[] = {{'D', 0, 1}, {'A', 0, -1}, {'S', 1, 0}, {'W', -1, 0}};
    // The position changes inside the loop, so two held keys can move diagonally: from (1, 1) with
    // D and S, (1, 2) is tested first, then (2, 2), or (2, 1) if (1, 2) blocks.
    for (const auto& d : dirs) {
        if (held(h, d.key) && can_enter(g, b, pr + d.dr, pc + d.dc, legend)) {
            pr += d.dr;
            pc += d.dc;
        }
    }
}

}  // namespace dd
