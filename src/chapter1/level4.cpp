// Level 4: two bands of spikes close in one row a turn; the television's
// saying "1 + 1 = 3" is the key on every difficulty.
#include "chapter1/level4.h"

#include "chapter1/maps.h"
#include "chapter1/screens.h"
#include "chapter1/story.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

using End = Level4::End;

// Cell codes beyond the base legend.
enum Code : int { kTv = 3, kBenben = 9 };

constexpr Cell kLegend[] = {
    {1, {13, "墙"}, true},
    {kTv, {10, "电"}, false},
    {kBenben, {2, "机"}, false},
};

void status(Handle h, Level4& s) {
    if (s.benben == Level4::Benben::argued) {
        sayln(h, 10, "听了笨笨的离谱发言,你十分生气,1+1=2才对!你掏出手机打算投诉,恨不得马上喊一声‘是2!!!!!!!!’");
    } else if (s.benben == Level4::Benben::met) {
        sayln(h, 10, "你掏出手机,却发现电视里的笨笨凭空出现了!");
    } else if (s.code >= 3 && s.pr != s.upper && s.pr != s.lower) {
        sayln(h, 10, "慢慢靠近的墙壁似乎停下了......");
    } else if (!s.tv_seen) {
        endl(h);
    } else if (s.tv_on) {
        sayln(h, 10, "电视里正在播放一段知名哲学家笨笨的名言:一加一等于三\n(提示:得数是一条关键线索)");
        if (ac[0] == 0) sayln(h, 10, "恭喜解锁成就:[数学天才!]");
        ac[0] = 1;
    } else {
        sayln(h, 10, "你发现了一台电视,按E键和电视交互");
    }
}

void draw(Handle h, Level4& s) {
    draw_cells(h, s.g, [&](int r, int c) -> Look {
        if (r <= s.upper || r >= s.lower) return {8, "刺"};
        if (r == s.pr && c == s.pc) return player_look();
        return look_of(kLegend, s.g.at(r, c));
    });
}

int under(const Level4& s) { return s.g.at_or(s.pr, s.pc, 1); }

// Easy gives one step more.
const char kOpeningEasy[] =
    "你回到了自己的房间,还没来得及高兴0.145秒, 两边的墙壁就开始向你慢慢靠近!* "
    "作为一名数学天才,你很快就算了出来: 你还有走6步的时间逃离这里 必须赶快逃出去!";
const char kOpening[] =
    "你回到了自己的房间,还没来得及高兴0.145秒, 两边的墙壁就开始向你慢慢靠近!* "
    "作为一名数学天才,你很快就算了出来: 你还有走5步的时间逃离这里 必须赶快逃出去!";

bool opening(Handle h) {
    if (story_due(4)) story(h, difficulty == 1 ? kOpeningEasy : kOpening, "按任意键继续游戏");
    return true;
}

Level4 start() {
    Level4 s;
    s.g = Grid::from_text(maps::level4);
    s.pr = 7;
    s.pc = 9;
    s.upper = difficulty == 2 ? 1 : 0;
    s.lower = difficulty == 2 ? 13 : 14;
    return s;
}

// The draw that shows the bands on the player's row ends the level; only the
// wall in the television's column gives way, and only on hard.
End shown(Handle, Level4& s) {
    if (s.pr > s.upper && s.pr < s.lower) return End::none;
    return difficulty == 3 && s.pc == 11 ? End::won : End::spiked;
}

// No wall tests: the columns keep inside the ring, and the spike test ends
// the level before a row leaves the grid.
End move(Handle h, Level4& s) {
    const Bounds b = inner_bounds(s.g);
    if (held(h, 'A') && s.pc - 1 >= 1) --s.pc;
    if (held(h, 'D') && s.pc + 1 <= b.max_col) ++s.pc;
    if (held(h, 'W')) --s.pr;
    if (held(h, 'S')) ++s.pr;
    return End::none;
}

End turn(Handle h, Level4& s) {
    const bool easy = difficulty == 1;
    if (held(h, '1') && s.code <= 1 && easy) ++s.code;
    if (held(h, '3') && s.code == 2 && easy) ++s.code;
    if (held(h, '2') && s.tv_on && difficulty == 2) {
        s.benben = Level4::Benben::argued;
        s.g.at(7, 10) = kBenben;
    }
    if (under(s) == kBenben) s.benben = Level4::Benben::met;
    if (held(h, 'K') && under(s) == kBenben) return End::won;
    if (under(s) == kTv) s.tv_seen = true;
    if (held(h, 'E') && s.tv_seen) {
        cls(h);
        s.tv_on = true;
    }
    if (under(s) == 2) return End::won;
    if (s.code <= 2) {
        ++s.upper;
        --s.lower;
    }
    return End::none;
}

void ending(Handle h, Level4&, End end) {
    if (end == End::spiked) {
        sayln(h, 14, "你被尖刺扎成了刺猬,通关失败\n按任意键返回首页");
        colorclear(h);
        pause(h);
        return;
    }
    if (difficulty == 1)
        print("你赶紧抓住机会向大门跑去,你进入了一片黑暗中......", h);
    else if (difficulty == 2)
        print("你和笨笨争论了半天一加一到底等于几,可笨笨根本不听你的 你一气之下输入了/kill指令!* "
              "笨笨倒下了,尖刺们纷纷为它默哀 你趁机溜了出去,进入了一片黑暗中......",
              h);
    else
        print("你发现了一面可以穿过去的刺墙,你用尽全身力气向它撞去 你进入了一片黑暗中......", h);
    reward_then_prompt(h, 4, 10, "按任意键返回首页");
}

}  // namespace

const Level<Level4> kLevel4 = {.opening = opening, .start = start, .status = status, .draw = draw, .shown = shown,
                               .move = move, .turn = turn, .ending = ending};

void case4(Handle h) { play(kLevel4, h); }

}  // namespace dd
