// Level 1: the door sends the player after a key that runs away twice. On
// easy the door opens once the key has fled twice; on normal and hard the
// way out is to walk straight back and kick the door.
#include "chapter1/level1.h"

#include <string>

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

using End = Level1::End;

// Cell codes beyond the base legend.
enum Code : int { kKey = 3 };
// The key must not block: the triggers in turn() fire only when the player stands on its cell.
constexpr Cell kLegend[] = {{kKey, {14, "钥"}, false}};

const char kOpening[] =
    "嘭!*你重重地摔在地上,醒来时发现自己躺在一条又黑又潮湿的走廊里 "
    "你想起了新闻里那些离奇的失踪案,心里一阵发毛* "
    "你怎么也想不起自己是怎么来到这里的,只好决定先找到出口再说* "
    "你并不知道,这座矩阵里藏着一个巨大的秘密......";
const char kWinEasy[] =
    "你回到门前,门被你的努力打动了,* 虽然你没有带来钥匙,它还是为你让开了一条路";
const char kWinKick[] =
    "你发现自己被耍了,气得火冒三丈,* 一脚踹在门上,门划出一道完美的弧线飞了出去";
const char kWinTail[] =
    " 你走出门,眼前却是一座新的迷宫,* 原来这里是一座由无数迷宫组成的巨大矩阵, "
    "想要逃出去,就必须穿过所有的迷宫!* ";
const char kLoseBrother[] =
    "你带着被制服的钥匙来到门前,* 门看到钥匙,突然大哭起来: 这是我失散多年的亲哥哥啊!* "
    "门认定你就是绑架它哥哥的凶手, 二话不说就把你秒杀了 通关失败";
const char kLoseNoKey[] = "你没有带来钥匙,门十分生气, 你还想辩解几句,但门根本不听,把你秒杀了 通关失败";

bool opening(Handle h) {
    if (story_due(1)) {
        print(kOpening, h);
        out_text(h, "按任意键继续游戏");
        endl(h);
        pause(h);
    }
    cls(h);
    return true;
}

// The map is parsed anew for each visit, because turn() writes the key into the grid and erases it
// again.
Level1 start() {
    Level1 s;
    s.g = Grid::from_text(maps::level1);
    return s;
}

// The two key flags together give the phase: neither set, the key still waits; running alone, it
// has fled once; both, twice; fled twice alone, it is caught.
const char* hint(const Level1& s) {
    if (!s.door_tried) return "尝试着使用W,A,S,D控制角色进入大门吧!";
    if (s.key_fled_twice)
        return s.key_running ? "钥匙:还想抓住我?没门!!!!!" : "你把钥匙成功制服了,快去开门吧!\n钥匙:嘤嘤嘤,为我花生~";
    return s.key_running ? "钥匙:我先溜了,再见~~~" : "你没有钥匙打不开门,钥匙就在地图的某个角落,加油!";
}

void status(Handle h, Level1& s) {
    sayln(h, 13, hint(s));
    endl(h);
}

void draw(Handle h, Level1& s) {
    draw_grid(h, s.g, s.pr, s.pc, kLegend);
    colorclear(h);
}

End move(Handle h, Level1& s) {
    move_step(h, s.g, inner_bounds(s.g), s.pr, s.pc, kLegend);
    return End::none;
}

// The triggers, in their order; each sees what the ones before it left.
End turn(Handle, Level1& s) {
    const bool may_kick = difficulty == 2 || difficulty == 3;
    auto at = [&](int r, int c) { return s.pr == r && s.pc == c; };
    if (!s.door_tried && !s.key_running && !s.key_fled_twice && at(8, 1)) {
        s.door_tried = true;
        // Leaving the door cell in the same turn matters: the kick test below looks for (8, 1)
        // with kick at 2, and would otherwise win at once.
        if (may_kick) {
            s.kick = 2;
            s.pr = 7;
            s.pc = 5;
        }
        s.g.at(1, 8) = kKey;
    }
    // Stepping from (7, 5) to (7, 6) or (6, 5) loses the kick for the rest of the visit, since
    // arming it needs door_tried still false.
    if (s.kick == 2 && (s.pr == 6 || s.pc == 6)) s.kick = -1;
    if (s.door_tried && !s.key_running && !s.key_fled_twice && at(8, 1) && may_kick && s.kick == 2)
        return End::won;
    // The chase runs (1, 8), (6, 1), (1, 2). Each stage sets the flags that the next one tests and
    // moves the key to another cell, so one turn cannot pass two stages.
    if (s.door_tried && !s.key_running && !s.key_fled_twice && at(1, 8)) {
        s.key_running = true;
        s.g.at(1, 8) = 0;
        s.g.at(6, 1) = kKey;
    }
    if (s.door_tried && s.key_running && !s.key_fled_twice && at(6, 1)) {
        s.key_fled_twice = true;
        s.g.at(6, 1) = 0;
        s.g.at(1, 2) = kKey;
    }
    if (s.door_tried && s.key_running && s.key_fled_twice && at(1, 2)) {
        s.key_running = false;
        s.g.at(1, 2) = 0;
    }
    // Coming back while the key is still loose after its second flight wins on easy and loses
    // otherwise; after only one flight the door does nothing.
    if (s.door_tried && s.key_running && s.key_fled_twice && at(8, 1))
        return difficulty == 1 ? End::won : End::no_key;
    // Catching the key at (1, 2) makes the door fatal on every difficulty, easy included.
    if (s.door_tried && s.key_fled_twice && !s.key_running && at(8, 1)) return End::brother;
    return End::none;
}

void ending(Handle h, Level1&, End end) {
    if (end == End::won) {
        print(std::string(difficulty == 1 ? kWinEasy : kWinKick) + kWinTail + "恭喜解锁第二关:千万别手欠!", h);
        reward_then_key(h, 1, 10);
    } else {
        // Any end other than won and no_key gets the brother text.
        story(h, end == End::no_key ? kLoseNoKey : kLoseBrother, "按任意键返回首页");
    }
}

}  // namespace

const Level<Level1> kLevel1 = {.opening = opening, .start = start, .status = status, .draw = draw, .move = move,
                               .turn = turn, .ending = ending};

void case1(Handle h) { play(kLevel1, h); }

}  // namespace dd
