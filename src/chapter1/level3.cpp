// Level 3: the door is a trap; the way out is a stone (easy) or a monster
// (normal, hard) that shows up after a hidden action and asks for a
// three-digit password, typed once.
#include "chapter1/level3.h"

#include <string>

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/rand.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

using End = Level3::End;

constexpr char kCandyGlyph[] = "糖";
constexpr char kFailBack[] = "过关失败,按任意键返回主页";

// Cell codes beyond the base legend.
enum Code : int { kCandy = 3, kPoison = 4, kFlowers = 5, kStone = 6 };

const char kOpening[] =
    "推理密码的游戏大家一定都不陌生吧, 你钻过墙洞,眼前出现了一扇巨大的密码门,* 门上显示着:请输入3位密码"
    "* 一个声音告诉你: 好好探索一下,寻找线索吧!";
const char kCandyStory[] = "你吃下了糖果,甜甜的, 你开心地哼着歌继续前进";
const char kPoisonStory[] =
    "你一口吞下了糖果,希望自己能变成超级英雄,* 结果肚子一阵绞痛,口吐白沫, "
    "你用最后一口气骂道:这糖有毒!";
const char kDoorStory[] =
    "你觉得这扇门的颜色有点奇怪,* 门自己打开了,里面一片漆黑,还躺着一具尸体,* "
    "一股巨大的吸力把你吸了进去......";
const char kStoneEasy[] =
    "原来这块突然出现的石头才是真正的门! 你摸了摸石头上的符文,眼前出现了一块显示屏, 上面写着:请输入密码";
const char kStoneHard[] =
    "怪物一口把你吞了下去,* 你掉进了一间密室,里面有一块石头, "
    "你摸了摸石头上的符文,眼前出现了一块显示屏, 上面写着:请输入密码!";
const char kRightStory[] =
    "石头上裂开了一道缝,你掉了下去,* 醒来时,你躺在一间温馨的小屋里, 这里......是家吗?";
const char kWrongStory[] =
    "你输完了密码,只听见一阵刺耳的警报声: 密码错误!密码错误!"
    "* 地板突然裂开,你尖叫着掉了下去";

// The way out is a stone on easy and a monster otherwise: the first row
// that lists a code wins, and easy starts past the monster.
constexpr Cell kLegend[] = {
    {kStone, {9, "怪"}, false},
    {kStone, {9, "石"}, false},
    {2, {1, "门"}, false},
    {kCandy, {12, kCandyGlyph}, false},
    {kPoison, {4, kCandyGlyph}, false},
    {kFlowers, {14, "花"}, false},
};

Legend legend() { return Legend(kLegend).subspan(difficulty == 1 ? 1 : 0); }

void fail(Handle h, const std::string& text) {
    cls(h);
    story(h, text, kFailBack);
}

bool is_137(int n) {
    return n == 137 || n == 173 || n == 317 || n == 371 || n == 713 || n == 731;
}

bool opening(Handle h) {
    if (story_due(3)) {
        print(kOpening, h);
        pause(h);
    }
    return true;
}

Level3 start() {
    Level3 s;
    s.g = Grid::from_text(maps::level3);
    if (difficulty != 1) {
        s.g.at(3, 1) = kPoison;
        s.g.at(2, 3) = 1;
    }
    // Both digits are drawn on every entry, flowers first, so the sequence
    // of rand() calls is the same on every difficulty.
    s.flowers = rand() % 9 + 1;
    s.target = rand() % 9 + 1;
    if (difficulty != 3) s.target = 7;
    return s;
}

void status(Handle h, Level3& s) {
    color(h, 13);
    if (!s.flowers_found) {
        out_text(h, "你在起点处发现一张纸条:你只有1次机会输入密码");
    } else if (difficulty == 3) {
        out_text(h, "你在地上发现了");
        out_int(h, s.flowers);
        out_text(h, "朵小花,十分漂亮,小花旁边放着一张纸条:一人站杆顶");
    } else {
        out_text(h, "你在地上发现了三朵小花,十分漂亮");
    }
    endl(h);
    endl(h);
}

void draw(Handle h, Level3& s) {
    draw_grid(h, s.g, s.pr, s.pc, legend());
    colorclear(h);
}

End move(Handle h, Level3& s) {
    const Bounds b = inner_bounds(s.g);
    // D counts toward the hidden wall before it moves, so the press that
    // opens (1,4) also walks into it.
    if (held(h, 'D') && s.pc + 1 <= b.max_col && s.presses != Level3::kIdle && ++s.presses == s.target) {
        s.g.at(1, 4) = 0;
        s.presses = Level3::kIdle;
        s.g.at(10, 1) = kStone;
    }
    move_step(h, s.g, b, s.pr, s.pc, legend());
    return End::none;
}

// What the player stands on, in its order.
End turn(Handle h, Level3& s) {
    if (s.g.at(s.pr, s.pc) == kCandy) {
        cls(h);
        story(h, kCandyStory, "按任意键继续游戏");
        s.g.at(3, 1) = 0;
        s.g.at(8, 4) = kPoison;
        s.g.at(10, 1) = kStone;
    }
    if (s.g.at(s.pr, s.pc) == kPoison) return End::poisoned;
    if (s.pr == 1 && s.pc == 3 && s.presses == Level3::kIdle && difficulty != 1) s.presses = 0;
    if (s.g.at(s.pr, s.pc) == kFlowers) s.flowers_found = true;
    if (s.g.at(s.pr, s.pc) == 2) return End::door;
    if (s.g.at(s.pr, s.pc) == kStone) return End::stone;
    return End::none;
}

// The stone: one attempt, and every answer ends the level.
void password(Handle h, const Level3& s) {
    print(difficulty == 1 ? kStoneEasy : kStoneHard, h);
    cursor(h, true);
    int n = 0;
    bool ok = read_int(h, n);
    cursor(h, false);
    if (!ok) cinclear();
    bool right = difficulty == 3
                     ? n >= 100 && n <= 199 && n % 10 == s.flowers && n / 10 % 10 == s.target
                     : is_137(n);
    if (!right) {
        fail(h, kWrongStory);
        return;
    }
    cls(h);
    print(kRightStory, h);
    reward_then_prompt(h, 3, 10, "按任意键返回首页");
}

void ending(Handle h, Level3& s, End end) {
    if (end == End::stone) {
        password(h, s);
    } else {
        story(h, end == End::poisoned ? std::string(kPoisonStory) : std::string(kDoorStory), kFailBack);
    }
}

}  // namespace

const Level<Level3> kLevel3 = {.opening = opening, .start = start, .status = status, .draw = draw, .move = move,
                               .turn = turn, .ending = ending};

void case3(Handle h) { play(kLevel3, h); }

}  // namespace dd
