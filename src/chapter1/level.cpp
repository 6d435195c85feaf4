/*
 * Gives the levels their grid, drawing and movement, with callbacks that replace the default look
 * and blocking, and keeps their progress in cs[1]. story_due and first_clear test the same
 * condition, and first_clear ends it by raising cs[1], so a level must ask for its story before it
 * pays the reward.
 */
#include "chapter1/level.h"

#include <cstring>

#include "save/save.h"
#include "shell/toolkit.h"

namespace dd {

Grid Grid::from_rows(std::initializer_list<const char*> rows) {
    Grid g;
    g.h = static_cast<int>(rows.size());
    for (const char* r : rows) {
        // Each row overwrites the width, so rows must be equally long.
        g.w = static_cast<int>(std::strlen(r));
        for (const char* p = r; *p; ++p) g.cells.push_back(*p - '0');
    }
    return g;
}

Look base_look(int code) {
    switch (code) {
        case 1: return {10, "墙"};
        case 2: return {9, "门"};
        default: return {-1, "  "};
    }
}

void draw_grid(Handle h, const Grid& g, int pr, int pc,
               const std::function<Look(int code, int r, int c)>& look) {
    for (int r = 0; r < g.h; ++r) {
        for (int c = 0; c < g.w; ++c) {
            if (r == pr && c == pc) {
                say(h, 7, "我");
                continue;
            }
            Look l = look ? look(g.at(r, c), r, c) : base_look(g.at(r, c));
            if (l.attr >= 0) color(h, l.attr);
            out_text(h, l.glyph);
        }
        endl(h);
    }
}

bool can_enter(const Grid& g, Bounds b, int r, int c, const std::function<bool(int code)>& blocks) {
    if (r < 1 || c < 1 || r > b.max_row || c > b.max_col || !g.inside(r, c)) return false;
    int code = g.at(r, c);
    // Without a callback the door, code 2, can be entered.
    return blocks ? !blocks(code) : code != 1;
}

void move_step(const Grid& g, Bounds b, int& pr, int& pc, const std::function<bool(int code)>& blocks) {
    static const struct {
        int key, dr, dc;
    } dirs[] = {{'D', 0, 1}, {'A', 0, -1}, {'S', 1, 0}, {'W', -1, 0}};
    for (const auto& d : dirs) {
        if (held(d.key) && can_enter(g, b, pr + d.dr, pc + d.dc, blocks)) {
            pr += d.dr;
            pc += d.dc;
        }
    }
}

bool first_clear(Handle h, int n, int amount) {
    // With cs[1] at 2 only level 3 pays; a replay or a skipped level changes nothing.
    if (cs[1] != n - 1) return false;
    cs[1] = n;
    get_coin(h, amount);
    // Comes last so that the code is built from the coins and progress after the reward.
    save_code(h, out(coin, n, 0, ac, shop));
    return true;
}

bool story_due(int n) { return cs[1] == n - 1 && hide_story == 0; }

}  // namespace dd
