// Level 2: each rule forbids the obvious move. The way through is a chain of
// hidden moves: off-colour walls or the phantom block above the start, a
// teleport typed as keys, and a last choice the colour of the rule decides.
#include "chapter1/level2.h"

#include <string>

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

using End = Level2::End;

constexpr char kContinue[] = "按任意键继续游戏";

// Cell codes beyond the base legend.
enum Code : int { kLookAlike = 3, kOffColour = 9 };

const char kOpening[] =
    "你刚走进新的迷宫,头顶上就冒出了一行字:千万别手欠!"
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
const char kAntiTp[] =
    "你想用指令蒙混过关,输入了/tp"
    ",* 可是作者早就开启了反/tp"
    "系统! 作者:嘿嘿,没想到吧~";
const char kTp[] =
    "你实在受不了了,输入了/tp"
    "指令,* 一眨眼就来到了门前, 可是新的规则对你造成了一千点暴击伤害!";
const char kHollowWall[] =
    "你发现有几块墙的颜色不太对劲,敲了敲,竟然是空心的!* "
    "你钻了过去,来到了另一个地方,却发现规则不让你动弹, "
    "你想起了沙盒游戏里的传送指令......";
const char kKill[] =
    "你觉得作者真是输不起, 于是输入了/kill"
    ",竟然成功了!* 好在你之前在门前设置了重生点,一下子就被传送到了门前,* "
    "可是新的规则对你造成了一千点暴击伤害!";
const char kLoseLeft[] =
    "你想打破规则向左走, 却忘了豆丁闯关记2.5.0版本里那痛苦的经历,* "
    "地上突然冒出一排尖刺,你变成了一只刺猬 过关失败";
const char kLoseRight[] =
    "你为通过了规则1而骄傲,决定打破规则向右走,* "
    "地上突然弹出一个弹簧,把你弹上了天空, 你成为了一只自由的小鸟 过关失败";
const char kLoseDoor[] =
    "作为一名勇敢的战士,你朝门撞了过去,* 可是这扇门十分有弹性, "
    "你以一个物理学家都解释不了的角度在矩阵里转起了圈圈 过关失败";
const char kWinDoor[] =
    "作为一个细心的孩子,你发现规则的颜色不对劲,* "
    "你朝门撞了过去,这一次门被你撞飞了, 你跑了出去! "
    "已解锁第三关:我的密码!";

// One table serves both the drawing and the move test, since draw() and free() are handed the same
// rows. A new cell code that is to look or block differently belongs here, not in move().
constexpr Cell kLegend[] = {
    {kLookAlike, {10, "樯"}, false},
    {kOffColour, {2, "墙"}, false},
};

bool hard() { return difficulty == 3; }

bool free(const Level2& s, int r, int c) { return can_enter(s.g, inner_bounds(s.g), r, c, kLegend); }

// A story that interrupts the turn: the turn goes on after the key.
void interlude(Handle h, const std::string& text) {
    cls(h);
    story(h, text, kContinue);
}

bool opening(Handle h) {
    if (story_due(2)) story(h, kOpening, kContinue);
    return true;
}

Level2 start() {
    Level2 s;
    s.g = Grid::from_text(maps::level2);
    // Easy puts code 1 into column 1 at rows 2 and 6, because its way to (9,1) is W from the
    // start. Hard fills (9,11), the cell beside (9,10) where the other difficulties have their
    // hole.
    if (difficulty == 1) {
        s.g.at(2, 1) = 1;
        s.g.at(6, 1) = 1;
    } else if (hard()) {
        s.g.at(9, 11) = 1;
    }
    return s;
}

void status(Handle h, Level2& s) {
    // Under rule 3 the colour is the clue: on hard the text is drawn in 4 instead of 13, and there
    // the forbidden door is the win.
    sayln(h, s.stage == 3 && hard() ? 4 : 13,
          s.stage == 1 ? "任务1:不要向左走!" : s.stage == 2 ? "任务2:不要向右走!" : "任务3:不要进门!");
    endl(h);
}

void draw(Handle h, Level2& s) {
    draw_grid(h, s.g, s.pr, s.pc, kLegend);
    colorclear(h);
}

// The moves, each under the rule in force; an ending stops the turn at once.
End move(Handle h, Level2& s) {
    if (held(h, 'D')) {
        // Tested before the ordinary step, so D from (9,10) ends the level whatever free() would
        // say about (9,11).
        if (s.stage == 3 && !hard() && s.pr == 9 && s.pc == 10) return End::hole;
        if (s.stage == 2) return End::went_right;
        if (free(s, s.pr, s.pc + 1)) ++s.pc;
    }
    if (held(h, 'A')) {
        if (s.stage == 1) return End::went_left;
        // Rule 2 pins the player: A bumps without looking at the cell, S bumps if the cell below
        // is blocked and otherwise does nothing, and D has already lost.
        if (s.stage == 2) {
            interlude(h, kWallBump);
        } else if (free(s, s.pr, s.pc - 1)) {
            --s.pc;
        }
    }
    if (held(h, 'S')) {
        if (s.stage == 2) {
            if (!free(s, s.pr + 1, s.pc)) interlude(h, kWallBump);
        } else if (free(s, s.pr + 1, s.pc)) {
            ++s.pr;
        }
    }
    // Checked between S and W, so stepping onto the door counts even if W is held in the same turn
    // and would step off again.
    if (s.stage == 3 && s.pr == 10 && s.pc == 10) return End::door;
    if (held(h, 'W')) {
        // Easy's jump lands on (9,1) already under rule 2. W is the one direction that rule leaves
        // open, so (8,1) is walled to hold the player there.
        if (s.pr == 1 && s.pc == 1 && difficulty == 1) {
            s.stage = 2;
            s.pr = 9;
            s.g.at(8, 1) = 1;
            interlude(h, kPhantom);
        } else if (s.pr == 1 && s.pc == 1) {
            interlude(h, kFakeWall);
        } else if (free(s, s.pr - 1, s.pc)) {
            --s.pr;
        }
    }
    return End::none;
}

// The hidden ways from one rule to the next.
End turn(Handle h, Level2& s) {
    if (s.stage == 2 && held(h, 'T')) {
        if (hard()) {
            interlude(h, kAntiTp);
        } else {
            // Only the column changes: from (9,1) the player lands on (9,10), directly above the
            // door at (10,10).
            s.stage = 3;
            s.pc = 10;
            interlude(h, kTp);
        }
    }
    if (hard() && s.stage == 2) {
        // Each key adds at most one a turn, so the double L takes two turns. Order is not checked.
        if (held(h, 'K')) ++s.k;
        if (held(h, 'I')) ++s.i;
        if (held(h, 'L')) ++s.l;
    }
    // Normal and hard enter rule 2 by walking to (9,1). The stage test makes the story play once;
    // on hard, counting starts the turn after, as the counters above have already been passed.
    if (s.pr == 9 && s.pc == 1 && s.stage == 1 && difficulty >= 2) {
        interlude(h, kHollowWall);
        s.stage = 2;
    }
    // The counts must match exactly and are not reset: a second K gives k == 2, and the command
    // can no longer succeed in this run.
    if (s.stage == 2 && hard() && s.k == 1 && s.i == 1 && s.l == 2) {
        s.stage = 3;
        s.pc = 10;
        interlude(h, kKill);
    }
    return End::none;
}

void ending(Handle h, Level2&, End end) {
    // The same door ending is a win on hard and a loss elsewhere, where the hole wins instead. A
    // losing end without its own text falls through to kLoseDoor.
    if (end == End::door && hard()) {
        story(h, kWinDoor, "通关成功,按任意键回到首页");
        reward_then_key(h, 2, 10);
    } else if (end == End::hole) {
        print("你发现墙上有一个洞,你钻了过去,眼前豁然开朗 已解锁第三关:我的密码!", h);
        reward_then_key(h, 2, 10);
    } else {
        story(h, end == End::went_left ? kLoseLeft : end == End::went_right ? kLoseRight : kLoseDoor,
              "按任意键回到首页");
    }
}

}  // namespace

// Designators must follow the member order of Level. `shown` is left out and takes its default, as
// this level ends only through move().
const Level<Level2> kLevel2 = {.opening = opening, .start = start, .status = status, .draw = draw, .move = move,
                               .turn = turn, .ending = ending};

void case2(Handle h) { play(kLevel2, h); }

}  // namespace dd
