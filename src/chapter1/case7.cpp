// Level 7, the boss: rules that lie, a yellow bullet that drives the
// ammunition negative, and a single hit that makes the count overflow.
#include "chapter1/case7.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "chapter1/late.h"
#include "chapter1/screens.h"
#include "save/save.h"

namespace dd {

namespace {


// Map codes 4 to 6 are items lying on the floor: level7_look gives each its own glyph or colour,
// and blocks lets the player step onto them.
constexpr int kFlashlight = 4;
constexpr int kBlueBullet = 5;
constexpr int kYellowBullet = 6;
// The map's digits only give codes 0 to 9, so the negative codes for spikes and light enter the
// grid only while the level runs.
constexpr int kSpike = -1;
constexpr int kLight = -2;
// Marks the win: level7_turn stores it in ammo after the right shot, and case7 tests for it on its
// next pass, once the changed grid has been drawn.
constexpr std::int64_t kInfinite = std::numeric_limits<std::int64_t>::max();
// Where the monster goes when the boss wakes on easy and normal.
constexpr std::int64_t kGoneRow = -2147483647;
constexpr std::int64_t kGoneCol = 2147483647;

// 25 rows of 30 digits. The limits 24 and 29 in draw and level7_turn are the last row and column,
// so they must change with the map's size.
Grid level7_map() {
    return Grid::from_rows({
        "393111111111111111111111111111",
        "303000100010001000100010001011",
        "303010101010101010101010101011",
        "303010001010100010101000101001",
        "100011111010111110101111101101",
        "141000001010000010100000100001",
        "101111101011111010111110111101",
        "100005101000001010000010100001",
        "111110101111101011111010101111",
        "100010100000101000001010101001",
        "101110111110101111101010101011",
        "101000000510100000101010001011",
        "101010001010000010101000001011",
        "101510101011111010601110101011",
        "101010101000001010100000001011",
        "101010101111101010111110000001",
        "101010100000101010000010000001",
        "101010111110101011111010000001",
        "101010000010101000001010000001",
        "101011111010101111101010000001",
        "101000001010100000101010000001",
        "101111101010111110101010000001",
        "100000101010000010101010000001",
        "100000100000101010101000000001",
        "111111111111111111111111111111",
    });
}

Look level7_look(int code) {
    switch (code) {
        case 1: return {10, "墙"};
        case 3: return {9, "墙"};
        case 9: return {9, "门"};
        case kFlashlight: return {12, "电"};
        case kBlueBullet: return {1, "弹"};
        case kYellowBullet: return {6, "弹"};
        case kSpike: return {8, "刺"};
        case kLight: return {9, "光"};
        default: return {-1, "  "};
    }
}

// Spikes and light do not block. A wall that the front has turned into a spike can therefore be
// entered, and entering it ends the level.
bool blocks(int code) { return code == 1 || code == 3 || code == 9; }

// Signed 64-bit steps that wrap instead of overflowing.
std::int64_t add(std::int64_t a, std::int64_t b) {
    // Signed overflow is undefined in C++, while unsigned sums wrap modulo 2^64. A step of -1
    // still works: 5 plus 2^64 - 1 wraps to 4.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

void header(Handle h, const Level7& s) {
    say(h, 13, "剩余弹药:");
    out_int(h, s.ammo);
    endl(h);
    sayln(h, 10, "规则1:不要捡黄色的子弹!");
    if (s.ammo < 0)
        sayln(h, 11, "原来,黄色子弹里装的是退弹器,把你的子弹退成了负数(提示:按Ctrl+Z可以重开)");
    else
        sayln(h, 10, "规则2:触发boss前,不要试图使用任何武器!");
    // Rule 3 stays hidden while the boss is waiting. Its words are the same in both later states
    // and only the colour goes from 10 to 12, which is the change the losing story mentions.
    if (s.boss == Level7::Boss::awake)
        sayln(h, 10, "规则3:不要攻击boss!");
    else if (s.boss == Level7::Boss::lost)
        sayln(h, 12, "规则3:不要攻击boss!");
}

// The visible window is a square around the player, clipped to the map: with radius 3 at row 1 it
// covers rows 0 to 4. Drawing also changes the grid, since the spike front is written into the
// cells here.
void draw(Handle h, Level7& s) {
    const std::int64_t r0 = std::max<std::int64_t>(0, s.pr - s.radius);
    const std::int64_t r1 = std::min<std::int64_t>(24, s.pr + s.radius);
    const std::int64_t c0 = std::max<std::int64_t>(0, s.pc - s.radius);
    const std::int64_t c1 = std::min<std::int64_t>(29, s.pc + s.radius);
    for (int r = 0; r < s.g.h; ++r) {
        for (int c = 0; c < s.g.w; ++c) {
            int& cell = s.g.at(r, c);
            Look look;
            // The first match wins. The cell under the player never reaches the front's branch, so
            // the front lays no spike there until the player has moved off it.
            if (r == s.pr && c == s.pc)
                look = {7, "我"};
            else if (r < r0 || r > r1 || c < c0 || c > c1)
                look = {8, "??"};
            else if (r == s.br && c == s.bc)
                look = {4, "怪"};
            else if (cell == kSpike || cell == kLight)
                look = level7_look(cell);
            else if (r == s.mr && c == s.mc)
                look = {7, "怪"};
            else if (c <= s.front) {
                // The spikes spread as they come into view.
                cell = kSpike;
                look = level7_look(kSpike);
            } else
                look = level7_look(cell);
            late::put(h, look);
        }
        endl(h);
    }
}

bool misfire_chord() { return GUN_A() || GUN_W() || GUN_D() || GUN_S(); }

// A hit needs the boss one or two cells away in a straight line and the chord for that direction;
// walls between are not looked at. With the player on row 12 and the boss on row 10 of the same
// column, dr is -2 and only GUN_W hits.
bool shot_hits(const Level7& s) {
    const std::int64_t dr = s.br - s.pr, dc = s.bc - s.pc;
    if (dr == 0 && (dc == 1 || dc == 2) && s.boss == Level7::Boss::awake && GUN_D()) return true;
    if (dr == 0 && (dc == -1 || dc == -2) && GUN_A()) return true;
    if (dc == 0 && (dr == 1 || dr == 2) && GUN_S()) return true;
    if (dc == 0 && (dr == -1 || dr == -2) && GUN_W()) return true;
    return false;
}

// first_clear pays the 20 only when level 7 is the next to clear, so winning again shows the story
// without a second reward.
void win(Handle h) {
    print("正当你为负数的子弹发愁时,数据突然溢出,子弹变成了无穷多!* "
          "你一举打败了boss,身后的尖刺却越逼越近 你冲进大门,掉进了一根巨大的管道里 "
          "这是哪里?又该怎么出去呢?* 敬请期待:[第二章节:管道追踪]",
          h);
    first_clear(h, 7, 20);
    pause();
}

}  // namespace

Level7 level7_start() {
    Level7 s;
    s.g = level7_map();
    return s;
}

Level7::Turn level7_turn(Handle h, Level7& s) {
    // The limits include the last row and column, so there only the cell's code can stop the
    // player.
    move_step(s.g, {24, 29}, s.pr, s.pc, blocks);
    int& under = s.g.at(s.pr, s.pc);
    if (under == kFlashlight) {
        // Picking it up takes the whole turn.
        under = 0;
        s.radius = 3;
        return Level7::Turn::next;
    }
    // Clearing the cell through the reference makes each blue bullet count once.
    if (under == kBlueBullet) {
        under = 0;
        s.ammo = add(s.ammo, 1);
    }
    // The front moves before the wake test below, so it stands still on the turn that wakes the
    // boss and gains one column on each later full turn.
    if (s.boss != Level7::Boss::waiting) s.front = add(s.front, 1);

    // The monster closes the row gap first and turns to columns only when the rows match. Steps of
    // two can overshoot: from row 6 towards row 5 it goes to 4, then back to 6, for as long as the
    // player stays on row 5.
    if (s.pr < s.mr)
        s.mr -= 2;
    else if (s.pr > s.mr)
        s.mr += 2;
    else if (s.pc < s.mc)
        s.mc -= 2;
    else
        s.mc += 2;

    // The boss watches a band three cells wide around its row and its column.
    if (s.boss != Level7::Boss::lost && (std::abs(s.pr - s.br) <= 3 || std::abs(s.pc - s.bc) <= 3)) {
        s.boss = Level7::Boss::awake;
        s.radius = 100;
        // Repeated on each turn spent inside the band. Outside it the monster returns by only two
        // rows a turn from about two billion rows away.
        if (difficulty == 1 || difficulty == 2) {
            s.mr = kGoneRow;
            s.mc = kGoneCol;
        }
    }

    // The wake test comes first, so a player who has just lined up with the boss can already hit
    // it to the right, which shot_hits allows only when it is awake.
    if (shot_hits(s)) {
        s.shots = add(s.shots, 1);
        s.ammo = add(s.ammo, -1);
    }
    if (s.shots == 1) {
        // Wins only if ammo was exactly kYellowAmmo before this shot. A blue bullet taken after
        // the yellow one makes it one too many and loses; one taken before is overwritten by the
        // yellow one.
        if (s.ammo == add(kYellowAmmo, -1)) {
            s.ammo = kInfinite;
            // Light replaces the spikes too, so the spike test below cannot end the winning turn.
            std::fill(s.g.cells.begin(), s.g.cells.end(), kLight);
        } else {
            // The boss jumps to the far corner, and the player is put at (23, 23) with new walls
            // above and to the right.
            s.br = 1;
            s.bc = 1;
            for (auto [r, c] : {std::pair{22, 22}, {22, 23}, {22, 24}, {23, 24}}) s.g.at(r, c) = 1;
            s.pr = 23;
            s.pc = 23;
            s.boss = Level7::Boss::lost;
        }
    }

    // Looks the cell up again instead of using the reference from the top, because a losing shot
    // may have moved the player since.
    if (s.g.at(s.pr, s.pc) == kSpike) return Level7::Turn::spiked;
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
        wait(2);
    }
    return Level7::Turn::next;
}

void case7(Handle h) {
    cls();
    // Without the first shop item the level ends here, before the story or any level state.
    if (shop[0] == 0) {
        logo(h);
        sayln(h, 8, "温馨提示:");
        sayln(h, 12, "通过此关需要商品[能量弹枪],请先前往商店购买");
        sayln(h, 13, "作者的提醒:这关都叫做boss关了,你以为你赤手空拳可以打败boss吗?上一边去!");
        colorclear(h);
        wait(2);
        return;
    }
    if (story_due(7)) {
        print("电梯把你带到了一个大得多的矩阵 这里明显不太对劲...... "
              "你拿起随身携带的装备,准备迎接一场恶战* (提示:这是boss关,融合了之前所有关卡的特点)",
              h);
        late::story_prompt(h, "按任意键开始挑战!");
    }

    Level7 s = level7_start();
    for (;;) {
        cls();
        // The yellow bullet is never removed from the grid: each pass with the player on it sets
        // the ammunition again, replacing the count instead of adding to it.
        if (s.g.at(s.pr, s.pc) == kYellowBullet) s.ammo = kYellowAmmo;
        header(h, s);
        draw(h, s);
        // A weapon chord still held from the last key press, before the boss
        // is awake, blows up in the player's hands.
        if (s.boss == Level7::Boss::waiting && misfire_chord()) {
            wait(2);
            cls();
            print("你试图用能量手枪打破规则2 结果手枪在你手里炸了,你被炸回了复活点......", h);
            endl(h);
            out_text(h, "按任意键继续游戏");
            endl(h);
            pause();
            // Only the position is reset. Ammunition, view radius, collected items and the monster
            // stay as they were, and no turn is played.
            s.pr = 1;
            s.pc = 1;
            continue;
        }
        if (s.ammo == kInfinite) {
            wait(2);
            cls();
            win(h);
            return;
        }
        if (s.boss == Level7::Boss::lost) {
            wait(2);
            cls();
            print("规则3突然变了颜色!* boss一巴掌把你拍飞,然后瞬移出了地图 过关失败", h);
            endl(h);
            out_text(h, "按任意键返回首页");
            endl(h);
            pause();
            return;
        }
        pause();
        if (exit()) return;
        if (level7_turn(h, s) == Level7::Turn::spiked) {
            cls();
            print("你被boss召唤的尖刺扎到了 过关失败", h);
            endl(h);
            out_text(h, "按任意键继续游戏");
            endl(h);
            pause();
            return;
        }
        endl(h);
    }
}

}  // namespace dd
