// Level 6: traps that move the goalposts, a monster that leaves spikes where
// it lands, and an elevator ride down at the end. The level cannot be lost:
// spikes send the player back to the start.
#include "chapter1/case6.h"
#include "chapter1/late.h"
#include "chapter1/screens.h"
#include "save/save.h"

namespace dd {

namespace {

using late::put;

constexpr int kSpikes = 6;

Grid level6_map() {
    return Grid::from_rows({
        "111111211111111",
        "100000000010001",
        "141110111011101",
        "101011101000001",
        "100000000010001",
        "110100110100111",
        "100001000010001",
        "101010001101101",
        "100909099000001",
        "111111111113231",
        "000000000003030",
        "000000000003030",
        "000000000003330",
        "000000000000000",
        "111111111111111",
    });
}

Look level6_look(int code) {
    switch (code) {
        case 0: return {-1, "  "};
        case 1: return {10, "墙"};
        case 2: return {9, "门"};
        case 3: return {9, "墙"};
        case 4: return {2, "墙"};
        case kSpikes: return {8, "刺"};
        case 9: return {10, "墙"};  // a hidden passage looks like any wall
        default: return {-1, ""};
    }
}

// The elevator frames know only walls, doors and floor.
Look frame_look(int code) {
    switch (code) {
        case 1: return {10, "墙"};
        case 2: return {9, "门"};
        case 3: return {9, "墙"};
        case 4: return {2, "墙"};
        default: return {-1, "  "};
    }
}

void draw(Handle h, const Level6& s) {
    const bool monster = difficulty != 1;
    for (int r = 0; r < s.g.h; ++r) {
        for (int c = 0; c < s.g.w; ++c) {
            if (monster && r == s.mr && c == s.mc)
                put(h, {12, "怪"});
            else if (s.g.at(r, c) == kSpikes)
                put(h, {8, "刺"});
            else if (r == s.pr && c == s.pc)
                put(h, {7, "我"});
            else
                put(h, level6_look(s.g.at(r, c)));
        }
        endl(h);
    }
}

void draw_frame(Handle h, const Level6& s) {
    for (int r = 0; r < s.g.h; ++r) {
        for (int c = 0; c < s.g.w; ++c) put(h, r == s.pr && c == s.pc ? Look{7, "我"} : frame_look(s.g.at(r, c)));
        endl(h);
    }
}

void set_cells(Grid& g, std::initializer_list<std::pair<int, int>> cells, int code) {
    for (auto [r, c] : cells) g.at(r, c) = code;
}

void elevator(Handle h, Level6& s) {
    Grid& g = s.g;
    s.pr += 2;
    set_cells(g, {{9, 11}, {9, 12}, {9, 13}}, 1);
    set_cells(g, {{10, 11}, {10, 13}}, 3);
    g.at(10, 12) = 2;
    g.at(12, 12) = 0;
    set_cells(g, {{13, 11}, {13, 12}, {13, 13}}, 3);
    draw_frame(h, s);

    wait(1);
    cls();
    ++s.pr;
    set_cells(g, {{10, 11}, {10, 12}, {10, 13}}, 0);
    set_cells(g, {{11, 11}, {11, 13}}, 3);
    g.at(11, 12) = 2;
    g.at(12, 12) = 0;
    g.at(13, 12) = 0;
    draw_frame(h, s);

    wait(1);
    cls();
    ++s.pr;
    set_cells(g, {{11, 11}, {11, 12}, {11, 13}}, 0);
    g.at(12, 12) = 2;
    draw_frame(h, s);
    wait(1);

    first_clear(h, 6, 10);
    pause();
}

}  // namespace

Level6 level6_start() {
    Level6 s;
    s.g = level6_map();
    return s;
}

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

bool level6_turn(Level6& s) {
    Grid& g = s.g;
    const bool easy = difficulty == 1;
    if (held('D') && s.pc + 1 <= 14 && g.at(s.pr, s.pc + 1) != 1) ++s.pc;
    if (held('A') && s.pc - 1 >= 1 && g.at(s.pr, s.pc - 1) != 1) --s.pc;
    if (held('S') && s.pr + 1 <= 9 && g.at(s.pr + 1, s.pc) != 1 && g.at(s.pr + 1, s.pc) != 3) ++s.pr;
    // The shortcut into the top wall exists on normal and hard only.
    if (held('W') && ((s.pr - 1 >= 1 && g.at(s.pr - 1, s.pc) != 1) || (!easy && s.pr == 1 && s.pc == 5))) --s.pr;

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
    if (g.at(s.pr, s.pc) != 2) return false;
    if (s.pr != 0) return true;
    // The door in the top wall is false: it drops the player mid-maze.
    s.pr = 6;
    s.pc = 11;
    return false;
}

void case6(Handle h) {
    cls();
    if (story_due(6)) {
        print("你冲出了黑暗,来到了另一个矩阵 你看见对面有一部电梯,正想向它跑去* "
              "却隐隐约约有一种不好的预感......",
              h);
        late::story_prompt(h, "按任意键继续游戏");
    }
    Level6 s = level6_start();
    for (;;) {
        cls();
        draw(h, s);
        if (s.g.at(s.pr, s.pc) == kSpikes) {
            color(h, 13);
            endl(h);
            out_text(h, "你被突然出现的尖刺扎成了刺猬");
            endl(h);
            s.pr = 1;
            s.pc = 1;
            pause();
            continue;
        }
        pause();
        if (exit()) return;

        if (level6_turn(s)) {
            cls();
            elevator(h, s);
            return;
        }
        endl(h);
    }
}

}  // namespace dd
