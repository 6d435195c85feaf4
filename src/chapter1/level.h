// Transitional: the old grid calls for the levels not yet on the shared loop.
#pragma once

#include <functional>

#include "chapter1/grid.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {

inline void draw_grid(Handle h, const Grid& g, int pr, int pc, const std::function<Look(int code, int r, int c)>& look) {
    draw_cells(h, g, [&](int r, int c) {
        return r == pr && c == pc ? player_look() : look ? look(g.at(r, c), r, c) : base_look(g.at(r, c));
    });
}

inline bool can_enter(const Grid& g, Bounds b, int r, int c, const std::function<bool(int code)>& bl = nullptr) {
    if (r < 1 || c < 1 || r > b.max_row || c > b.max_col || !g.inside(r, c)) return false;
    int code = g.at(r, c);
    return bl ? !bl(code) : code != 1;
}

inline void move_step(const Grid& g, Bounds b, int& pr, int& pc, const std::function<bool(int code)>& bl = nullptr) {
    static const struct {
        int key, dr, dc;
    } dirs[] = {{'D', 0, 1}, {'A', 0, -1}, {'S', 1, 0}, {'W', -1, 0}};
    for (const auto& d : dirs) {
        if (held(d.key) && can_enter(g, b, pr + d.dr, pc + d.dc, bl)) {
            pr += d.dr;
            pc += d.dc;
        }
    }
}

}  // namespace dd
