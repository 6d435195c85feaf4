// Level 6: traps that move the goalposts, a monster that leaves spikes where
// it lands, and an elevator ride down at the end. The level cannot be lost:
// spikes send the player back to the start.
#include "chapter1/level6.h"

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

using End = Level6::End;

// Cell codes beyond the base legend.
enum Code : int { kSpikes = 6 };

// The elevator frames know only walls, doors and floor.
constexpr Cell kFrameLegend[] = {
    {3, {9, "墙"}, false},
    {4, {2, "墙"}, false},
};
constexpr Cell kLegend[] = {
    {3, {9, "墙"}, false},
    {4, {2, "墙"}, false},
    {kSpikes, {8, "刺"}, false},
    {9, {10, "墙"}, false},  // a hidden passage looks like any wall
};

// The maze: the shaft below row 9 is the elevator's.
constexpr Bounds kBounds{9, 14};

void draw(Handle h, Level6& s) {
    const bool monster = difficulty != 1;
    draw_cells(h, s.g, [&](int r, int c) -> Look {
        if (monster && r == s.mr && c == s.mc) return {12, "怪"};
        if (s.g.at(r, c) == kSpikes) return look_of(kLegend, kSpikes);
        if (r == s.pr && c == s.pc) return player_look();
        return look_of(kLegend, s.g.at(r, c));
    });
}

void set_cells(Grid& g, std::initializer_list<std::pair<int, int>> cells, int code) {
    for (auto [r, c] : cells) g.at(r, c) = code;
}

void elevator(Handle h, Level6& s, End) {
    Grid& g = s.g;
    s.pr += 2;
    set_cells(g, {{9, 11}, {9, 12}, {9, 13}}, 1);
    set_cells(g, {{10, 11}, {10, 13}}, 3);
    g.at(10, 12) = 2;
    g.at(12, 12) = 0;
    set_cells(g, {{13, 11}, {13, 12}, {13, 13}}, 3);
    draw_grid(h, g, s.pr, s.pc, kFrameLegend);

    wait(h, 1);
    cls(h);
    ++s.pr;
    set_cells(g, {{10, 11}, {10, 12}, {10, 13}}, 0);
    set_cells(g, {{11, 11}, {11, 13}}, 3);
    g.at(11, 12) = 2;
    g.at(12, 12) = 0;
    g.at(13, 12) = 0;
    draw_grid(h, g, s.pr, s.pc, kFrameLegend);

    wait(h, 1);
    cls(h);
    ++s.pr;
    set_cells(g, {{11, 11}, {11, 12}, {11, 13}}, 0);
    g.at(12, 12) = 2;
    draw_grid(h, g, s.pr, s.pc, kFrameLegend);
    wait(h, 1);

    reward_then_key(h, 6, 10);
}

Level6 start() {
    Level6 s;
    s.g = Grid::from_text(maps::level6);
    return s;
}

End turn(Handle h, Level6& s) {
    Grid& g = s.g;
    const bool easy = difficulty == 1;
    // Code 3, the elevator's sides, stops only a move down.
    if (held(h, 'D') && s.pc + 1 <= kBounds.max_col && g.at(s.pr, s.pc + 1) != 1) ++s.pc;
    if (held(h, 'A') && s.pc - 1 >= 1 && g.at(s.pr, s.pc - 1) != 1) --s.pc;
    if (held(h, 'S') && s.pr + 1 <= kBounds.max_row && g.at(s.pr + 1, s.pc) != 1 && g.at(s.pr + 1, s.pc) != 3) ++s.pr;
    // The shortcut into the top wall exists on normal and hard only.
    if (held(h, 'W') && ((s.pr - 1 >= 1 && g.at(s.pr - 1, s.pc) != 1) || (!easy && s.pr == 1 && s.pc == 5))) --s.pr;

    if (easy && s.pr == 6 && s.pc == 13) {
        g.at(7, 13) = 1;
        g.at(8, 7) = 0;
        g.at(8, 8) = 0;
    }
    if (s.pr == 7 && s.pc >= 5 && s.pc <= 7) {
        s.pr = 6;
        g.at(6, 5) = 0;
        set_cells(g, {{7, 5}, {7, 6}, {7, 7}}, 1);
    }
    level6_monster_step(s);
    if (s.pr == 1 && s.pc == 6) g.at(1, 6) = kSpikes;
    if (g.at(s.pr, s.pc) != 2) return End::none;
    if (s.pr != 0) return End::elevator;
    // The door in the top wall is false: it drops the player mid-maze.
    s.pr = 6;
    s.pc = 11;
    return End::none;
}

const char kOpening[] =
    "你冲出了黑暗,来到了另一个矩阵 你看见对面有一部电梯,正想向它跑去* "
    "却隐隐约约有一种不好的预感......";

bool opening(Handle h) {
    if (story_due(6)) story(h, kOpening, "按任意键继续游戏");
    return true;
}

// Spikes send the player back to the start: the level cannot be lost.
End shown(Handle h, Level6& s) {
    if (s.g.at(s.pr, s.pc) != kSpikes) return End::none;
    color(h, 13);
    endl(h);
    out_text(h, "你被突然出现的尖刺扎成了刺猬");
    endl(h);
    s.pr = 1;
    s.pc = 1;
    pause(h);
    return End::again;
}

}  // namespace

void level6_monster_step(Level6& s) {
    if (difficulty == 1) {
        s.mr = 0;
        s.mc = 0;
        return;
    }
    s.mr += s.pr >= s.mr ? 2 : -2;
    s.mc += s.pc >= s.mc ? 2 : -2;
    // Row-major: (r, w) is (r + 1, 0). Its reachable range keeps the monster
    // inside the array, but nothing outside it is ever written.
    const long i = static_cast<long>(s.mr) * s.g.w + s.mc;
    if (i >= 0 && i < static_cast<long>(s.g.cells.size())) s.g.cells[static_cast<size_t>(i)] = kSpikes;
}

const Level<Level6> kLevel6 = {.opening = opening, .start = start, .draw = draw, .shown = shown, .turn = turn,
                               .ending = elevator};

void case6(Handle h) { play(kLevel6, h); }

}  // namespace dd
