// Level 5: a dark maze seen through a small square, a flashlight and a key,
// and a monster that wakes, jumps two cells a turn and digs through walls.
#include "chapter1/level5.h"

#include <algorithm>
#include <string>

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

using End = Level5::End;

// Cell codes beyond the base legend.
enum Code : int { kFlashlight = 3, kKey = 4, kMonster = 5, kLight = 7 };

constexpr Cell kLegend[] = {
    {kFlashlight, {12, "电"}, false},
    {kKey, {6, "钥"}, false},
    {kMonster, {7, "怪"}, false},
    {6, {10, "墙"}, false},  // the hidden passage looks like any wall
    {kLight, {11, "光"}, false},
};

void status(Handle h, Level5& s) {
    if (s.monster == Level5::Monster::chasing) {
        s.radius = 5;
        sayln(h, 13, "你发现了一只怪物,怪物也发现了你...");
    } else if (s.flashlight && !s.key) {
        s.radius = 3;
        sayln(h, 13, "你拾取了道具:手电筒x1,你可以看到更大范围内的物品了...");
    } else if (s.key) {
        sayln(h, 6, "你拾取了道具:钥匙x1\n快去寻找通关的大门吧!");
    }
    if (shop[0] == 1) sayln(h, 11, "看来你也不是第一次玩了,既然你已经买下了枪械,就快去和怪物决一死战吧!");
}

void light_ring(Level5& s) {
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dr != 0 || dc != 0) && s.g.inside(s.mr + dr, s.mc + dc)) s.g.at(s.mr + dr, s.mc + dc) = kLight;
}

// A shot fired last turn blasts as this screen is drawn.
void draw(Handle h, Level5& s) {
    if (s.shot == Level5::Shot::fired) {
        s.shot = Level5::Shot::blast;
        light_ring(s);
    }
    const int r0 = std::max(0, s.pr - s.radius), r1 = std::min(s.g.h - 1, s.pr + s.radius);
    const int c0 = std::max(0, s.pc - s.radius), c1 = std::min(s.g.w - 1, s.pc + s.radius);
    draw_cells(h, s.g, [&](int r, int c) -> Look {
        if (r == s.pr && c == s.pc) return player_look();
        if (r < r0 || r > r1 || c < c0 || c > c1) return {8, "??"};
        return look_of(kLegend, s.g.at(r, c));
    });
}

End move(Handle h, Level5& s) {
    move_step(h, s.g, outer_bounds(s.g), s.pr, s.pc, kLegend);
    if (s.shot == Level5::Shot::blast) {
        wait(h, 1);
        return End::blast;
    }
    if (shop[0] == 1 && level5_shot_hits(h, s)) s.shot = Level5::Shot::fired;
    return End::none;
}

End turn(Handle, Level5& s) {
    int& under = s.g.at(s.pr, s.pc);
    if (under == kFlashlight) {
        under = 0;
        s.flashlight = true;
        s.g.at(1, 10) = kKey;
    }
    if (under == kKey) {
        under = 0;
        s.key = true;
        s.g.at(2, 28) = 0;  // the wall below the door
    }
    // Coming to the flashlight from the east seals that way behind you.
    if (difficulty == 2 && s.pr == 8 && s.pc == 3) s.g.at(8, 2) = 1;

    if (s.monster == Level5::Monster::chasing && s.shot == Level5::Shot::none && level5_monster_step(s)) {
        s.monster = Level5::Monster::caught;
        return End::caught;
    }
    if (s.pr >= 5 && s.pc == 10) s.monster = Level5::Monster::chasing;
    if (s.g.at(s.pr, s.pc) == 2) return End::door;
    return End::none;
}

void blast_ending(Handle h) {
    color(h, 11);
    std::string row;
    for (int i = 0; i < 30; ++i) row += "炸";
    for (int i = 0; i < 10; ++i) {
        out_text(h, row);
        endl(h);
    }
    wait(h, 1);
    cls(h);
    print("能量弹枪射出的光束把整个矩阵连同怪物一起炸上了天!* 看来你果然不是第一次玩了 "
          "恭喜获得成就:['钞'能力的力量!] 另外还有一笔金币奖励!",
          h);
    get_coin(h, 10);
    ac[2] = 1;
    pause(h);
}

void door_ending(Handle h, const Level5& s) {
    print("经过一番努力,你终于找到了出口 你推开大门,阳光洒满了整个矩阵* 你大步走了出去......", h);
    // The code is built before the achievement, so the file gets it only
    // with the next save.
    first_clear(h, 5, 10, [&] {
        if (s.mr != 8 || s.mc != 10) {
            ac[1] = 1;
            color(h, 10);
            endl(h);
            out_text(h, "恭喜获得成就:[极限拉扯I] !");
            endl(h);
        }
    });
    pause(h);
}

Level5 start() {
    Level5 s;
    s.g = Grid::from_text(maps::level5);
    if (difficulty == 3) {
        s.g.at(8, 1) = 0;
        s.g.at(5, 10) = kKey;
    }
    return s;
}

const char kOpening[] =
    "你来到了一片漆黑的空间,什么也看不清 身后的路已经被堵死了* "
    "你只能看到身边一定范围内的东西 看来只有尽快离开这里了......";

bool opening(Handle h) {
    if (story_due(5)) story(h, kOpening, "按任意键继续游戏");
    cls(h);
    return true;
}

void ending(Handle h, Level5& s, End end) {
    if (end == End::blast)
        blast_ending(h);
    else if (end == End::caught)
        story(h, "你被怪物抓住了 过关失败", "按下任意键返回首页");
    else
        door_ending(h, s);
}

}  // namespace

bool level5_monster_step(Level5& s) {
    int dr = 0, dc = 0;
    if (s.pr < s.mr)
        dr = -1;
    else if (s.pr > s.mr)
        dr = 1;
    else if (s.pc < s.mc)
        dc = -1;
    else
        dc = 1;
    const int nr = s.mr + 2 * dr, nc = s.mc + 2 * dc;
    // Only a player standing in the monster's cell in column 28 can send it
    // right out of the grid; it stays where it is instead.
    if (!s.g.inside(nr, nc)) return false;
    s.g.at(s.mr, s.mc) = 0;
    s.g.at(s.mr + dr, s.mc + dc) = 0;
    s.mr = nr;
    s.mc = nc;
    s.g.at(s.mr, s.mc) = kMonster;
    return s.g.at(s.pr, s.pc) == kMonster;
}

bool level5_shot_hits(Handle h, const Level5& s) {
    const int dr = s.mr - s.pr, dc = s.mc - s.pc;
    if (dr == 0 && (dc == 1 || dc == 2) && GUN_D(h)) return true;
    if (dr == 0 && (dc == -1 || dc == -2) && GUN_A(h)) return true;
    if (dc == 0 && (dr == 1 || dr == 2) && GUN_S(h)) return true;
    if (dc == 0 && (dr == -1 || dr == -2) && GUN_W(h)) return true;
    return false;
}

const Level<Level5> kLevel5 = {.opening = opening, .start = start, .status = status, .draw = draw, .move = move,
                               .turn = turn, .ending = ending};

void case5(Handle h) { play(kLevel5, h); }

}  // namespace dd
