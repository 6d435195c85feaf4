// Level 1: the door sends the player after a key that runs away twice. On
// easy the door opens once the key has fled twice; on normal and hard the
// way out is to walk straight back and kick the door.
#include <string>

#include "chapter1/early_texts.h"
#include "chapter1/level.h"
#include "chapter1/screens.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

// The only door is the 2 at (8,1), and the map holds no key, since case1 places one during play.
// The grid is built on the first call and stays const.
const Grid& level1_map() {
    static const Grid map = Grid::from_rows({
        "1111111111",
        "1000000001",
        "1011111101",
        "1011111101",
        "1000000101",
        "1111110001",
        "1000001101",
        "1111100001",
        "1200001111",
        "1111111111",
    });
    return map;
}

constexpr int kKey = 3;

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
    "门认定你就是绑架它哥哥的凶手, 二话不说就把你秒杀了 ";

// key_running is false both before the first meeting and after the catch, so key_fled_twice is
// needed to tell those two apart. A caught key is fled twice and no longer running.
struct State {
    bool door_tried = false;
    bool key_running = false;
    bool key_fled_twice = false;
    int kick = 0;  // 2: may kick the door; -1: that chance is lost
};

const char* hint(const State& s) {
    if (!s.door_tried) return t1::kL1HintStart;
    if (s.key_fled_twice) return s.key_running ? t1::kL1HintFled : t1::kL1HintCaught;
    return s.key_running ? t1::kL1HintRunning : t1::kL1HintNoKey;
}

Look look(int code, int, int) {
    if (code == kKey) return {14, t1::kKeyGlyph};
    return base_look(code);
}

void win(Handle h) {
    cls();
    print(std::string(difficulty == 1 ? kWinEasy : kWinKick) + kWinTail + t1::kL1Unlock, h);
    first_clear(h, 1, 10);
    pause();
}

void lose(Handle h, const std::string& story) {
    cls();
    print(story, h);
    endl(h);
    out_text(h, t1::kBackHome);
    endl(h);
    pause();
}

}  // namespace

void case1(Handle h) {
    cls();
    if (story_due(1)) {
        print(kOpening, h);
        out_text(h, t1::kContinue);
        endl(h);
        pause();
    }
    cls();
    // This is a copy, so the keys written into it vanish with the visit and the shared map stays
    // as it was.
    Grid g = level1_map();
    const Bounds b = inner_bounds(g);
    int r = 1;
    int c = 1;
    State s;
    const bool may_kick = difficulty == 2 || difficulty == 3;

    for (;;) {
        cls();
        sayln(h, 13, hint(s));
        endl(h);
        draw_grid(h, g, r, c, look);
        colorclear(h);
        pause();

        move_step(g, b, r, c);
        // Leaving is tested before the door and the key, so a player who leaves on the door cell
        // gets no ending.
        if (exit()) return;

        auto at = [&](int rr, int cc) { return r == rr && c == cc; };
        if (!s.door_tried && !s.key_running && !s.key_fled_twice && at(8, 1)) {
            s.door_tried = true;
            if (may_kick) {
                s.kick = 2;
                // From (7,5) the way back is one step down and four left along row 8. That path
                // never touches row 6 or column 6, so the kick survives it.
                r = 7;
                c = 5;
            }
            g.at(1, 8) = kKey;
        }
        // The other ways out of (7,5) are up to (6,5) or right to (7,6), and both forfeit the
        // kick. Nothing sets it to 2 again in this visit, so on normal and hard the door can then
        // only lead to a loss.
        if (s.kick == 2 && (r == 6 || c == 6)) s.kick = -1;
        if (s.door_tried && !s.key_running && !s.key_fled_twice && at(8, 1) && may_kick &&
            s.kick == 2) {
            win(h);
            return;
        }
        // The key moves from (1,8) to (6,1) and then to (1,2). The flags in each test enforce that
        // order, so crossing one of those cells early does nothing.
        if (s.door_tried && !s.key_running && !s.key_fled_twice && at(1, 8)) {
            s.key_running = true;
            g.at(1, 8) = 0;
            g.at(6, 1) = kKey;
        }
        if (s.door_tried && s.key_running && !s.key_fled_twice && at(6, 1)) {
            s.key_fled_twice = true;
            g.at(6, 1) = 0;
            g.at(1, 2) = kKey;
        }
        if (s.door_tried && s.key_running && s.key_fled_twice && at(1, 2)) {
            s.key_running = false;
            g.at(1, 2) = 0;
        }
        // With the key still loose after its second flight, easy wins here. Catching it at (1,2)
        // first clears key_running and leads to the losing branch below instead, even on easy.
        if (s.door_tried && s.key_running && s.key_fled_twice && at(8, 1)) {
            if (difficulty == 1) {
                win(h);
            } else {
                lose(h, t1::kL1LoseNoKey);
            }
            return;
        }
        if (s.door_tried && s.key_fled_twice && !s.key_running && at(8, 1)) {
            lose(h, std::string(kLoseBrother) + t1::kFailCleared);
            return;
        }
        endl(h);
    }
}

}  // namespace dd
