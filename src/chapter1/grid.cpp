#include "chapter1/grid.h"

#include <cstring>

#include "shell/toolkit.h"

namespace dd {

namespace {

constexpr Cell kBase[] = {
    {0, {-1, "  "}, false},
    {1, {10, "墙"}, true},
    {2, {9, "门"}, false},
};

const Cell* find(Legend legend, int code) {
    for (const Cell& c : legend)
        if (c.code == code) return &c;
    for (const Cell& c : kBase)
        if (c.code == code) return &c;
    return nullptr;
}

}  // namespace

Grid Grid::from_rows(std::initializer_list<const char*> rows) {
    Grid g;
    g.h = static_cast<int>(rows.size());
    for (const char* r : rows) {
        g.w = static_cast<int>(std::strlen(r));
        for (const char* p = r; *p; ++p) g.cells.push_back(*p - '0');
    }
    return g;
}

Look base_look(int code) { return look_of({}, code); }

Look look_of(Legend legend, int code) {
    const Cell* c = find(legend, code);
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

void move_step(const Grid& g, Bounds b, int& pr, int& pc, Legend legend) {
    static const struct {
        int key, dr, dc;
    } dirs[] = {{'D', 0, 1}, {'A', 0, -1}, {'S', 1, 0}, {'W', -1, 0}};
    for (const auto& d : dirs) {
        if (held(d.key) && can_enter(g, b, pr + d.dr, pc + d.dc, legend)) {
            pr += d.dr;
            pc += d.dc;
        }
    }
}

}  // namespace dd
