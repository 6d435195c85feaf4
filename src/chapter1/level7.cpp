// Level 7, the boss: rules that lie, a yellow bullet that drives the
// ammunition negative, and a single hit that makes the count overflow.
#include "chapter1/level7.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

using End = Level7::End;

// Cell codes beyond the base legend.
enum Code : int { kFlashlight = 4, kBlueBullet = 5, kYellowBullet = 6, kSpike = -1, kLight = -2 };

constexpr std::int64_t kInfinite = std::numeric_limits<std::int64_t>::max();
// Where the monster goes when the boss wakes on easy and normal.
constexpr std::int64_t kGoneRow = -2147483647;
constexpr std::int64_t kGoneCol = 2147483647;

constexpr Cell kLegend[] = {
    {3, {9, "墙"}, true},
    {9, {9, "门"}, true},
    {kFlashlight, {12, "电"}, false},
    {kBlueBullet, {1, "弹"}, false},
    {kYellowBullet, {6, "弹"}, false},
    {kSpike, {8, "刺"}, false},
    {kLight, {9, "光"}, false},
};

// Signed 64-bit steps that wrap instead of overflowing.
std::int64_t add(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

void status(Handle h, Level7& s) {
    if (s.g.at(s.pr, s.pc) == kYellowBullet) s.ammo = kYellowAmmo;
    say(h, 13, "剩余弹药:");
    out_int(h, s.ammo);
    endl(h);
    sayln(h, 10, "规则1:不要捡黄色的子弹!");
    if (s.ammo < 0)
        sayln(h, 11, "原来,黄色子弹里装的是退弹器,把你的子弹退成了负数(提示:按Ctrl+Z可以重开)");
    else
        sayln(h, 10, "规则2:触发boss前,不要试图使用任何武器!");
    if (s.boss == Level7::Boss::awake)
        sayln(h, 10, "规则3:不要攻击boss!");
    else if (s.boss == Level7::Boss::lost)
        sayln(h, 12, "规则3:不要攻击boss!");
}

void draw(Handle h, Level7& s) {
    const std::int64_t r0 = std::max<std::int64_t>(0, s.pr - s.radius);
    const std::int64_t r1 = std::min<std::int64_t>(s.g.h - 1, s.pr + s.radius);
    const std::int64_t c0 = std::max<std::int64_t>(0, s.pc - s.radius);
    const std::int64_t c1 = std::min<std::int64_t>(s.g.w - 1, s.pc + s.radius);
    draw_cells(h, s.g, [&](int r, int c) -> Look {
        int& cell = s.g.at(r, c);
        if (r == s.pr && c == s.pc) return player_look();
        if (r < r0 || r > r1 || c < c0 || c > c1) return {8, "??"};
        if (r == s.br && c == s.bc) return {4, "怪"};
        if (cell == kSpike || cell == kLight) return look_of(kLegend, cell);
        if (r == s.mr && c == s.mc) return {7, "怪"};
        // The spikes spread as they come into view.
        if (c <= s.front) cell = kSpike;
        return look_of(kLegend, cell);
    });
}

bool misfire_chord(Handle h) { return GUN_A(h) || GUN_W(h) || GUN_D(h) || GUN_S(h); }

bool shot_hits(Handle h, const Level7& s) {
    const std::int64_t dr = s.br - s.pr, dc = s.bc - s.pc;
    if (dr == 0 && (dc == 1 || dc == 2) && s.boss == Level7::Boss::awake && GUN_D(h)) return true;
    if (dr == 0 && (dc == -1 || dc == -2) && GUN_A(h)) return true;
    if (dc == 0 && (dr == 1 || dr == 2) && GUN_S(h)) return true;
    if (dc == 0 && (dr == -1 || dr == -2) && GUN_W(h)) return true;
    return false;
}

// The monster's jump of two cells: vertically first, sideways only in the
// player's row.
void chase(Level7& s) {
    if (s.pr < s.mr)
        s.mr -= 2;
    else if (s.pr > s.mr)
        s.mr += 2;
    else if (s.pc < s.mc)
        s.mc -= 2;
    else
        s.mc += 2;
}

// The boss watches a band three cells wide around its row and its column.
void wake(Level7& s) {
    if (s.boss == Level7::Boss::lost || (std::abs(s.pr - s.br) > 3 && std::abs(s.pc - s.bc) > 3)) return;
    s.boss = Level7::Boss::awake;
    s.radius = 100;
    if (difficulty == 1 || difficulty == 2) {
        s.mr = kGoneRow;
        s.mc = kGoneCol;
    }
}

// The first hit decides: the overflow wins, anything else breaks rule 3.
void shoot(Handle h, Level7& s) {
    if (shot_hits(h, s)) {
        s.shots = add(s.shots, 1);
        s.ammo = add(s.ammo, -1);
    }
    if (s.shots != 1) return;
    if (s.ammo == add(kYellowAmmo, -1)) {
        s.ammo = kInfinite;
        std::fill(s.g.cells.begin(), s.g.cells.end(), kLight);
        return;
    }
    s.br = 1;
    s.bc = 1;
    for (auto [r, c] : {std::pair{22, 22}, {22, 23}, {22, 24}, {23, 24}}) s.g.at(r, c) = 1;
    s.pr = 23;
    s.pc = 23;
    s.boss = Level7::Boss::lost;
}

End turn(Handle h, Level7& s) {
    move_step(h, s.g, outer_bounds(s.g), s.pr, s.pc, kLegend);
    int& under = s.g.at(s.pr, s.pc);
    if (under == kFlashlight) {
        // Picking it up takes the whole turn.
        under = 0;
        s.radius = 3;
        return End::none;
    }
    if (under == kBlueBullet) {
        under = 0;
        s.ammo = add(s.ammo, 1);
    }
    if (s.boss != Level7::Boss::waiting) s.front = add(s.front, 1);

    chase(s);
    wake(s);
    shoot(h, s);

    if (s.g.at(s.pr, s.pc) == kSpike) return End::spiked;
    if (s.pr == s.mr && s.pc == s.mc) {
        if (s.front == -1) {
            s.pr = 3;
            s.pc = 1;
            s.mr = 24;
            s.mc = 13;
        }
        color(h, 4);
        endl(h);
        out_text(h, "你被怪物抓住了");
        endl(h);
        wait(h, 2);
    }
    return End::none;
}

Level7 start() {
    Level7 s;
    s.g = Grid::from_text(maps::level7);
    return s;
}

const char kOpening[] =
    "电梯把你带到了一个大得多的矩阵 这里明显不太对劲...... "
    "你拿起随身携带的装备,准备迎接一场恶战* (提示:这是boss关,融合了之前所有关卡的特点)";

bool opening(Handle h) {
    if (shop[0] == 0) {
        logo(h);
        sayln(h, 8, "温馨提示:");
        sayln(h, 12, "通过此关需要商品[能量弹枪],请先前往商店购买");
        sayln(h, 13, "作者的提醒:这关都叫做boss关了,你以为你赤手空拳可以打败boss吗?上一边去!");
        colorclear(h);
        wait(h, 2);
        return false;
    }
    if (story_due(7)) story(h, kOpening, "按任意键开始挑战!");
    return true;
}

End shown(Handle h, Level7& s) {
    // A weapon chord still held from the last key press, before the boss is
    // awake, blows up in the player's hands.
    if (s.boss == Level7::Boss::waiting && misfire_chord(h)) {
        wait(h, 2);
        cls(h);
        story(h, "你试图用能量手枪打破规则2 结果手枪在你手里炸了,你被炸回了复活点......", "按任意键继续游戏");
        s.pr = 1;
        s.pc = 1;
        return End::again;
    }
    if (s.ammo != kInfinite && s.boss != Level7::Boss::lost) return End::none;
    wait(h, 2);
    return s.ammo == kInfinite ? End::won : End::lost;
}

void win(Handle h) {
    marker(Marker::chapter_end, 1);
    print("正当你为负数的子弹发愁时,数据突然溢出,子弹变成了无穷多!* "
          "你一举打败了boss,身后的尖刺却越逼越近 你冲进大门,掉进了一根巨大的管道里 "
          "这是哪里?又该怎么出去呢?* 敬请期待:[第二章节:管道追踪]",
          h);
    reward_then_key(h, 7, 20);
}

void ending(Handle h, Level7&, End end) {
    if (end == End::won)
        win(h);
    else if (end == End::lost)
        story(h, "规则3突然变了颜色!* boss一巴掌把你拍飞,然后瞬移出了地图 过关失败", "按任意键返回首页");
    else
        story(h, "你被boss召唤的尖刺扎到了 过关失败", "按任意键继续游戏");
}

}  // namespace

const Level<Level7> kLevel7 = {.opening = opening, .start = start, .status = status, .draw = draw, .shown = shown,
                               .turn = turn, .ending = ending};

void case7(Handle h) { play(kLevel7, h); }

}  // namespace dd
