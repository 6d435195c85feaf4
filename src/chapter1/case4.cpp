// Level 4: two bands of spikes close in one row a turn; the television's
// saying "1 + 1 = 3" is the key on every difficulty.
#include "chapter1/case4.h"
#include "chapter1/late.h"
#include "chapter1/screens.h"
#include "save/save.h"

namespace dd {

namespace {


constexpr int kTv = 3;
constexpr int kBenben = 9;

Grid level4_map() {
    return Grid::from_rows({
        "111111111111111",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "120000000003001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "100000000000001",
        "111111111111111",
    });
}

// Floor is two spaces because the Chinese glyphs take two console columns; a single space would
// pull the rows out of line.
Look level4_look(int code) {
    switch (code) {
        case 1: return {13, "墙"};
        case 2: return {9, "门"};
        case kTv: return {10, "电"};
        case kBenben: return {2, "机"};
        default: return {-1, "  "};
    }
}

// The first matching state wins, so the later stages of the story are tested first and hide the
// older messages.
void status_line(Handle h, Level4& s) {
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
        // The line shows only while ac[0] is 0. Setting it right after keeps the next redraw from
        // announcing it again.
        if (ac[0] == 0) sayln(h, 10, "恭喜解锁成就:[数学天才!]");
        ac[0] = 1;
    } else {
        sayln(h, 10, "你发现了一台电视,按E键和电视交互");
    }
}

// Spikes are tested before the player, so a player who has been caught is covered by them.
void draw(Handle h, const Level4& s) {
    for (int r = 0; r < s.g.h; ++r) {
        const bool spikes = r <= s.upper || r >= s.lower;
        for (int c = 0; c < s.g.w; ++c) {
            if (spikes)
                late::put(h, {8, "刺"});
            else if (r == s.pr && c == s.pc)
                late::put(h, {7, "我"});
            else
                late::put(h, level4_look(s.g.at(r, c)));
        }
        endl(h);
    }
}

int under(const Level4& s) { return late::cell_or(s.g, s.pr, s.pc, 1); }

}  // namespace

Level4 level4_start() {
    Level4 s;
    s.g = level4_map();
    s.pr = 7;
    s.pc = 9;
    // At row 7, bands starting at 0 and 14 meet the player after seven turns, and bands at 1 and
    // 13 after six. The door is eight steps from the start, so it cannot be reached unless the
    // bands stop.
    s.upper = difficulty == 2 ? 1 : 0;
    s.lower = difficulty == 2 ? 13 : 14;
    return s;
}

bool level4_in_spikes(const Level4& s) { return s.pr <= s.upper || s.pr >= s.lower; }

Level4::End level4_turn(Level4& s) {
    // Moves come first and have no wall tests: the columns stay within
    // 1..13, and the spike test ends the level before a row leaves the grid.
    if (held('A') && s.pc > 1) --s.pc;
    if (held('D') && s.pc <= 12) ++s.pc;
    if (held('W')) --s.pr;
    if (held('S')) ++s.pr;
    if (exit()) return Level4::End::left;

    const bool easy = difficulty == 1;
    // Two presses of 1 and then a 3 bring code to 3; other keys do not reset it. Typed in the
    // first three turns, they halt the bands at rows 2 and 12, since the third turn no longer
    // closes them.
    if (held('1') && s.code <= 1 && easy) ++s.code;
    if (held('3') && s.code == 2 && easy) ++s.code;
    // This is tested before E, so the television must have been switched on in an earlier turn.
    if (held('2') && s.tv_on && difficulty == 2) {
        s.benben = Level4::Benben::argued;
        s.g.at(7, 10) = kBenben;
    }
    if (under(s) == kBenben) s.benben = Level4::Benben::met;
    // Winning returns before the bands close. On normal, one key a turn, D, D, E, 2, A leaves the
    // bands at rows 6 and 8 around row 7, and K on the sixth turn still wins.
    if (held('K') && under(s) == kBenben) return Level4::End::won;
    if (under(s) == kTv) s.tv_seen = true;
    // tv_seen stays set after the player steps off, so E works from any cell later on.
    if (held('E') && s.tv_seen) {
        cls();
        s.tv_on = true;
    }
    if (under(s) == 2) return Level4::End::won;
    // Only easy can raise code, so on normal and hard the bands never stop.
    if (s.code <= 2) {
        ++s.upper;
        --s.lower;
    }
    return Level4::End::none;
}

void case4(Handle h) {
    cls();
    if (story_due(4)) {
        print(difficulty == 1
                  ? "你回到了自己的房间,还没来得及高兴0.145秒, 两边的墙壁就开始向你慢慢靠近!* "
                    "作为一名数学天才,你很快就算了出来: 你还有走6步的时间逃离这里 必须赶快逃出去!"
                  : "你回到了自己的房间,还没来得及高兴0.145秒, 两边的墙壁就开始向你慢慢靠近!* "
                    "作为一名数学天才,你很快就算了出来: 你还有走5步的时间逃离这里 必须赶快逃出去!",
              h);
        late::story_prompt(h, "按任意键继续游戏");
    }

    Level4 s = level4_start();
    bool won = false;
    for (;;) {
        cls();
        status_line(h, s);
        draw(h, s);
        // The test precedes the key wait, so a caught player gets no further turn. It also runs
        // before the first turn, when row 7 is clear of both bands.
        if (level4_in_spikes(s)) {
            // Only the wall in the television's column gives way, and only on hard.
            won = difficulty == 3 && s.pc == 11;
            break;
        }
        pause();
        const Level4::End end = level4_turn(s);
        if (end == Level4::End::left) return;
        if (end == Level4::End::won) {
            won = true;
            break;
        }
        endl(h);
    }

    cls();
    if (!won) {
        sayln(h, 14, "你被尖刺扎成了刺猬,通关失败\n按任意键返回首页");
        colorclear(h);
        pause();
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
    if (first_clear(h, 4, 10)) colorclear(h);
    endl(h);
    out_text(h, "按任意键返回首页");
    endl(h);
    pause();
}

}  // namespace dd
