// Level 3: the door is a trap; the way out is a stone (easy) or a monster
// (normal, hard) that shows up after a hidden action and asks for a
// three-digit password, typed once.
#include <string>

#include "chapter1/early_texts.h"
#include "chapter1/level.h"
#include "chapter1/screens.h"
#include "shell/rand.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

// The door is at (1,10), the candy at (3,1) and the flowers at (6,10). The stone is absent until a
// trigger writes it to (10,1).
const Grid& level3_map() {
    static const Grid map = Grid::from_rows({
        "111111111111",
        "100010001121",
        "101011100101",
        "131000001101",
        "100011101101",
        "111000010101",
        "100001000051",
        "111100011101",
        "100101010001",
        "110000000111",
        "100110101111",
        "111111111111",
    });
    return map;
}

constexpr int kCandy = 3;
constexpr int kPoison = 4;
constexpr int kFlowers = 5;
constexpr int kStone = 6;
constexpr int kIdle = -1;

const std::string kOpening = std::string(
    "推理密码的游戏大家一定都不陌生吧, 你钻过墙洞,眼前出现了一扇巨大的密码门,* "
    "门上显示着:") + t1::kL3DoorSign + "* 一个声音告诉你: 好好探索一下,寻找线索吧!";
const char kCandyStory[] = "你吃下了糖果,甜甜的, 你开心地哼着歌继续前进";
const char kPoisonStory[] =
    "你一口吞下了糖果,希望自己能变成超级英雄,* 结果肚子一阵绞痛,口吐白沫, "
    "你用最后一口气骂道:这糖有毒!";
const char kDoorStory[] =
    "你觉得这扇门的颜色有点奇怪,* 门自己打开了,里面一片漆黑,还躺着一具尸体,* "
    "一股巨大的吸力把你吸了进去......";
const std::string kStoneEasy = std::string(
    "原来这块突然出现的石头才是真正的门! 你摸了摸石头上的符文,眼前出现了一块显示屏, "
    "上面写着:") + t1::kL3AskEasy;
const std::string kStoneHard = std::string(
    "怪物一口把你吞了下去,* 你掉进了一间密室,里面有一块石头, "
    "你摸了摸石头上的符文,眼前出现了一块显示屏, 上面写着:") + t1::kL3AskHard;
const char kRightStory[] =
    "石头上裂开了一道缝,你掉了下去,* 醒来时,你躺在一间温馨的小屋里, 这里......是家吗?";
const std::string kWrongStory = std::string(
    "你输完了密码,只听见一阵刺耳的警报声: ") + t1::kL3Alarm +
    "* 地板突然裂开,你尖叫着掉了下去";

// Candy and poison share a glyph and differ only in colour, 12 against 4. The stone cell is drawn
// as a monster outside easy, though it leads to the same password code.
struct Look look_for(int code) {
    switch (code) {
        case 2: return {1, base_look(2).glyph};
        case kCandy: return {12, t1::kCandyGlyph};
        case kPoison: return {4, t1::kCandyGlyph};
        case kFlowers: return {14, t1::kFlowerGlyph};
        case kStone: return {9, difficulty == 1 ? t1::kStoneGlyph : t1::kMonsterGlyph};
        default: return base_look(code);
    }
}

void fail(Handle h, const std::string& story) {
    cls();
    print(story, h);
    endl(h);
    out_text(h, t1::kL3FailBack);
    endl(h);
    pause();
}

bool is_137(int n) {
    return n == 137 || n == 173 || n == 317 || n == 371 || n == 713 || n == 731;
}

// The stone: one attempt, and every answer ends the level.
void password(Handle h, int flowers, int target) {
    cls();
    print(difficulty == 1 ? kStoneEasy : kStoneHard, h);
    cursor(h, true);
    // Zero is not an accepted answer on any difficulty, so an n that the read leaves untouched
    // counts as wrong.
    int n = 0;
    bool ok = read_int(n);
    cursor(h, false);
    if (!ok) cinclear();
    // On hard the hundreds digit must be 1, the tens digit target and the units digit flowers.
    // With flowers 4 and target 7 the answer is 174: 174 % 10 is 4, and 174 / 10 % 10 is 7. The
    // range check is what turns away 274. Other difficulties take the digits 1, 3 and 7 in any
    // order.
    bool right = difficulty == 3
                     ? n >= 100 && n <= 199 && n % 10 == flowers && n / 10 % 10 == target
                     : is_137(n);
    if (!right) {
        fail(h, kWrongStory);
        return;
    }
    cls();
    print(kRightStory, h);
    if (first_clear(h, 3, 10)) colorclear(h);
    endl(h);
    out_text(h, t1::kBackHome);
    endl(h);
    pause();
}

}  // namespace

void case3(Handle h) {
    cls();
    if (story_due(3)) {
        print(kOpening, h);
        pause();
    }
    Grid g = level3_map();
    // Outside easy the candy becomes poison and (2,3) is closed, which shuts the player into the
    // corner around the start. The wall at (1,4) is then the only way on, and it opens by counting
    // D presses.
    if (difficulty != 1) {
        g.at(3, 1) = kPoison;
        g.at(2, 3) = 1;
    }
    const Bounds b = inner_bounds(g);
    int r = 1;
    int c = 1;
    bool flowers_found = false;
    // Idle means D is not being counted; 0 means counting has begun with no press yet.
    int presses = kIdle;
    // Both digits are drawn on every entry, flowers first, so the sequence
    // of rand() calls is the same on every difficulty.
    const int flowers = rand() % 9 + 1;
    int target = rand() % 9 + 1;
    // The fixed 7 is the number of D presses needed on normal, and also one of the digits of its
    // password.
    if (difficulty != 3) target = 7;

    for (;;) {
        cls();
        color(h, 13);
        if (!flowers_found) {
            out_text(h, t1::kL3HintNote);
        } else if (difficulty == 3) {
            out_text(h, t1::kL3HintCountHead);
            out_int(h, flowers);
            out_text(h, t1::kL3HintCountTail);
        } else {
            out_text(h, t1::kL3HintThree);
        }
        endl(h);
        endl(h);
        draw_grid(h, g, r, c, [](int code, int, int) { return look_for(code); });
        colorclear(h);
        pause();

        // D counts toward the hidden wall before it moves, so the press that
        // opens (1,4) also walks into it.
        if (held('D') && c + 1 <= b.max_col) {
            // Pressing D against the wall counts too. With target 7, the D that arrives at (1,3)
            // is free because the count is still idle, and the seventh D after it opens the wall.
            if (presses != kIdle && ++presses == target) {
                g.at(1, 4) = 0;
                presses = kIdle;
                g.at(10, 1) = kStone;
            }
            if (can_enter(g, b, r, c + 1)) ++c;
        }
        // Keys held together can move the player more than once in a turn, and only the final cell
        // is tested below.
        if (held('A') && can_enter(g, b, r, c - 1)) --c;
        if (held('S') && can_enter(g, b, r + 1, c)) ++r;
        if (held('W') && can_enter(g, b, r - 1, c)) --r;
        if (exit()) return;

        if (g.at(r, c) == kCandy) {
            cls();
            print(kCandyStory, h);
            endl(h);
            out_text(h, t1::kContinue);
            endl(h);
            pause();
            // The eaten candy becomes floor, so the story plays once. The poison then appears at
            // (8,4), away from the player, so the poison test below does not fire on this same
            // turn.
            g.at(3, 1) = 0;
            g.at(8, 4) = kPoison;
            g.at(10, 1) = kStone;
        }
        if (g.at(r, c) == kPoison) {
            fail(h, kPoisonStory);
            return;
        }
        // Counting starts after the moves, which is why the arriving press is not included. Easy
        // never starts it, because there the candy brings out the stone.
        if (r == 1 && c == 3 && presses == kIdle && difficulty != 1) presses = 0;
        if (g.at(r, c) == kFlowers) flowers_found = true;
        if (g.at(r, c) == 2) {
            fail(h, std::string(kDoorStory));
            return;
        }
        if (g.at(r, c) == kStone) {
            password(h, flowers, target);
            return;
        }
        endl(h);
    }
}

}  // namespace dd
