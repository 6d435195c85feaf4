// Level 2: each rule forbids the obvious move. The way through is a chain of
// hidden moves: off-colour walls or the phantom block above the start, a
// teleport typed as keys, and a last choice the colour of the rule decides.
#include <string>

#include "chapter1/early_texts.h"
#include "chapter1/level.h"
#include "chapter1/screens.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

// Column 1 runs from the start down to (9,1) through the off-colour cells at (2,1) and (6,1). The
// long way round through column 10 needs a step left, which rule 1 punishes.
const Grid& level2_map() {
    static const Grid map = Grid::from_rows({
        "131111111111",
        "100000000001",
        "191111111101",
        "100000000001",
        "101111111111",
        "100000000001",
        "191111111101",
        "100000000001",
        "101111111111",
        "100000000003",
        "111111111121",
        "111111111111",
    });
    return map;
}

constexpr int kLookAlike = 3;
constexpr int kOffColour = 9;

// The first piece is made a std::string because two character arrays cannot be joined with +. The
// t1 texts must be initialised before these globals are built.
const std::string kOpening = std::string(
    "你刚走进新的迷宫,头顶上就冒出了一行字:") + t1::kL2Head +
    "* 你想起了在豆丁闯关记2.5.0版本里那些痛苦的经历, "
    "不过你已经积累了足够的经验,决定继续前进!";
const char kWallBump[] =
    "你为第一次的成功感到骄傲,以为自己已经学会了穿墙术,* "
    "你一头撞向矩阵的墙壁,可墙壁十分结实, 你疼得嗷嗷直叫";
const char kPhantom[] =
    "你想起了那些到处都是幻影方块的坑人地图, 于是朝上方的方块走去,竟然穿了过去!* "
    "你出现在了地图的另一个地方,却发现规则根本不让你动弹, "
    "你想起了以前在沙盒游戏里用传送指令捉弄朋友的日子......";
const char kFakeWall[] =
    "你以为自己发现了一堵假墙,一头撞了上去,* 结果撞出了一个大包, "
    "仔细一看,原来这堵墙只是涂了一层荧光漆而已";
const std::string kAntiTp = std::string("你想用指令蒙混过关,输入了") + t1::kL2Tp +
    ",* 可是作者早就开启了反" + t1::kL2Tp + "系统! 作者:嘿嘿,没想到吧~";
const std::string kTp = std::string("你实在受不了了,输入了") + t1::kL2Tp +
    "指令,* 一眨眼就来到了门前, 可是新的规则对你造成了一千点暴击伤害!";
const char kHollowWall[] =
    "你发现有几块墙的颜色不太对劲,敲了敲,竟然是空心的!* "
    "你钻了过去,来到了另一个地方,却发现规则不让你动弹, "
    "你想起了沙盒游戏里的传送指令......";
const std::string kKill = std::string("你觉得作者真是输不起, 于是输入了") + t1::kL2Kill +
    ",竟然成功了!* 好在你之前在门前设置了重生点,一下子就被传送到了门前,* "
    "可是新的规则对你造成了一千点暴击伤害!";
const std::string kLoseLeft = std::string(
    "你想打破规则向左走, 却忘了豆丁闯关记2.5.0版本里那痛苦的经历,* "
    "地上突然冒出一排尖刺,你变成了一只刺猬 ") + t1::kFailPassed;
const std::string kLoseRight = std::string(
    "你为通过了规则1而骄傲,决定打破规则向右走,* "
    "地上突然弹出一个弹簧,把你弹上了天空, 你成为了一只自由的小鸟 ") + t1::kFailPassed;
const std::string kLoseDoor = std::string(
    "作为一名勇敢的战士,你朝门撞了过去,* 可是这扇门十分有弹性, "
    "你以一个物理学家都解释不了的角度在矩阵里转起了圈圈 ") + t1::kFailPassed;
const std::string kWinDoor = std::string(
    "作为一个细心的孩子,你发现规则的颜色不对劲,* "
    "你朝门撞了过去,这一次门被你撞飞了, 你跑了出去! ") + t1::kL2Unlock;

// An off-colour cell borrows the ordinary wall glyph, so colour 2 is the only clue that it
// differs.
Look look(int code, int, int) {
    if (code == kLookAlike) return {10, t1::kFakeWallGlyph};
    if (code == kOffColour) return {2, base_look(1).glyph};
    return base_look(code);
}

// A story that interrupts the turn: the turn goes on after the key.
void interlude(Handle h, const std::string& story) {
    cls();
    print(story, h);
    endl(h);
    out_text(h, t1::kContinue);
    endl(h);
    pause();
}

enum class End { none, left, right, door, look_alike };

}  // namespace

// stage selects the rule on screen and what the keys do: 1 punishes A, 2 punishes D, and 3 puts
// the player beside the door. It only moves forward on normal and hard, and an ending is reached
// by returning a value from the turn.
void case2(Handle h) {
    cls();
    if (story_due(2)) {
        print(kOpening, h);
        endl(h);
        out_text(h, t1::kContinue);
        endl(h);
        pause();
    }
    Grid g = level2_map();
    // Easy walls up both off-colour cells, leaving the phantom block as its route. Hard closes the
    // look-alike at (9,11), so the door is its only winning exit.
    if (difficulty == 1) {
        g.at(2, 1) = 1;
        g.at(6, 1) = 1;
    } else if (difficulty == 3) {
        g.at(9, 11) = 1;
    }
    const Bounds b = inner_bounds(g);
    const bool hard = difficulty == 3;
    int r = 1;
    int c = 1;
    int stage = 1;
    int k = 0, i = 0, l = 0;
    End end = End::none;

    for (;;) {
        cls();
        // Colour 4 in place of 13 is the hint that on hard the third rule should be broken.
        sayln(h, stage == 3 && hard ? 4 : 13, stage == 1 ? t1::kL2Rule1 : stage == 2 ? t1::kL2Rule2 : t1::kL2Rule3);
        endl(h);
        draw_grid(h, g, r, c, look);
        colorclear(h);
        pause();

        // One turn. Every test acts; an ending stops the turn at once.
        auto turn = [&]() -> End {
            if (held('D')) {
                // This must come before the ordinary step: (9,11) counts as a win when D is
                // pressed at (9,10), without the player entering it.
                if (stage == 3 && !hard && r == 9 && c == 10) return End::look_alike;
                if (stage == 2) return End::right;
                if (can_enter(g, b, r, c + 1)) ++c;
            }
            if (held('A')) {
                if (stage == 1) return End::left;
                if (stage == 2) {
                    interlude(h, kWallBump);
                } else if (can_enter(g, b, r, c - 1)) {
                    --c;
                }
            }
            if (held('S')) {
                // In stage 2 S never moves the player; it only tells the bump story when the cell
                // below is closed.
                if (stage == 2) {
                    if (!can_enter(g, b, r + 1, c)) interlude(h, kWallBump);
                } else if (can_enter(g, b, r + 1, c)) {
                    ++r;
                }
            }
            // The door is tested between S and W, so holding both keys cannot carry the player
            // onto it and off again in one turn.
            if (stage == 3 && r == 10 && c == 10) return End::door;
            if (held('W')) {
                if (r == 1 && c == 1 && difficulty == 1) {
                    stage = 2;
                    r = 9;
                    // The player lands on (9,1), and this new wall above it stops W from walking
                    // back up column 1.
                    g.at(8, 1) = 1;
                    interlude(h, kPhantom);
                } else if (r == 1 && c == 1) {
                    interlude(h, kFakeWall);
                } else if (can_enter(g, b, r - 1, c)) {
                    --r;
                }
            }
            return End::none;
        };
        end = turn();
        if (end != End::none) break;
        if (exit()) return;
        if (stage == 2 && held('T')) {
            if (hard) {
                interlude(h, kAntiTp);
            } else {
                // Only the column changes. From (9,1) the player lands on (9,10), right above the
                // door at (10,10) and next to the look-alike.
                stage = 3;
                c = 10;
                interlude(h, kTp);
            }
        }
        // Each letter counts at most once a turn, and only in stage 2, so letters typed earlier
        // are ignored.
        if (hard && stage == 2) {
            if (held('K')) ++k;
            if (held('I')) ++i;
            if (held('L')) ++l;
        }
        // This follows the T test, so on the turn of arrival T has no effect; the teleport needs a
        // later turn, once rule 2 is shown.
        if (r == 9 && c == 1 && stage == 1 && difficulty >= 2) {
            interlude(h, kHollowWall);
            stage = 2;
        }
        if (stage == 2 && hard && k == 1 && i == 1 && l == 2) {
            stage = 3;
            c = 10;
            interlude(h, kKill);
        }
        endl(h);
    }

    cls();
    switch (end) {
        case End::left:
        case End::right:
        case End::door:
            // The same door wins on hard and loses on the other difficulties.
            if (end == End::door && hard) {
                print(kWinDoor, h);
                endl(h);
                out_text(h, t1::kL2WinBackHome);
                endl(h);
                pause();
                first_clear(h, 2, 10);
                pause();
                return;
            }
            print(end == End::left ? kLoseLeft : end == End::right ? kLoseRight : kLoseDoor, h);
            endl(h);
            out_text(h, t1::kL2BackHome);
            endl(h);
            pause();
            return;
        case End::look_alike:
            print(t1::kL2HoleWin, h);
            first_clear(h, 2, 10);
            pause();
            return;
        case End::none:
            return;
    }
}

}  // namespace dd
