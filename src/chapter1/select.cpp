// The chapter-1 screen: the seven level lines, the hints, and the briefing
// with its three-second countdown before a level starts.
#include "chapter1/briefing.h"
#include "chapter1/screens.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

constexpr const char* kLevelName[7] = {
    "第一关:初探矩阵",
    "第二关:千万别手欠!",
    "第三关:我的密码!",
    "第四关:两面夹击",
    "第五关:天黑请闭眼",
    "第六关:防不胜防!",
    "第七关:千万别手欠2(boss!)"};
constexpr const char* kLevelCurrent[7] = {
    "第一关:初探矩阵(冒险中)",
    "第二关:千万别手欠!(冒险中)",
    "第三关:我的密码!(冒险中)",
    "第四关:两面夹击(冒险中)",
    "第五关:天黑请闭眼(冒险中)",
    "第六关:防不胜防!(冒险中)",
    "第七关:千万别手欠2(boss挑战中!)"};
constexpr const char* kLevelLocked[7] = {
    "",
    "第二关:暂未解锁",
    "第三关:暂未解锁",
    "第四关:暂未解锁",
    "第五关:暂未解锁",
    "第六关:暂未解锁",
    "第七关:暂未解锁"};
constexpr const char* kRating[7][3] = {
    {"综合难度:1.0 坑人指数:0.5", "综合难度:1.0 坑人指数:0.6", "综合难度:1.0 坑人指数:0.6"},
    {"综合难度:1.1 坑人指数:0.6", "综合难度:1.1 坑人指数:0.7", "综合难度:1.1 坑人指数:0.8"},
    {"综合难度:1.0 坑人指数:0.9", "综合难度:1.0 坑人指数:1.0", "综合难度:1.1 坑人指数:1.0"},
    {"综合难度:1.0 坑人指数:0.9", "综合难度:1.1 坑人指数:1.0", "综合难度:1.2 坑人指数:1.0"},
    {"综合难度:1.1 坑人指数:0.9", "综合难度:1.1 坑人指数:0.9", "综合难度:1.2 坑人指数:1.0"},
    {"综合难度:1.1 坑人指数:1.1", "综合难度:1.2 坑人指数:1.2", "综合难度:1.2 坑人指数:1.2"},
    {"综合难度:????? 坑人指数:?????", "综合难度:????? 坑人指数:?????", "综合难度:????? 坑人指数:?????"}};
constexpr char kAdventure[] = "开始冒险吧!";
constexpr char kChallengeNamed[] = "挑战关卡I:拼手速大战!(敬请期待)";
constexpr char kChallengeHidden[] = "挑战关卡I:暂未制作,敬请期待!";
constexpr char kTipLeave[] = "温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!";
constexpr char kTipKeys[] = "如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!";
constexpr char kCountdown[] = "游戏将在3秒后开始";
constexpr char kCountdownBoss[] = "游戏将在3秒后开始\n提示:如果你的Windows版本在win10以下,全屏游戏体验更佳!";

using Level = void (*)(Handle);
constexpr Level kLevels[7] = {case1, case2, case3, case4, case5, case6, case7};
// The key of level n is digit n + 3; level 7 wraps round to "0".
constexpr char kLevelKeys[7] = {'4', '5', '6', '7', '8', '9', '0'};

// The difficulty as an index into the ratings; a value out of range (never
// set by the game) reads as normal rather than off the end.
int difficulty_index() { return difficulty >= 1 && difficulty <= 3 ? difficulty - 1 : 1; }

void level_line(Handle h, int n) {
    if (cs[1] >= n) {
        say(h, 10, kLevelName[n - 1]);
    } else if (cs[1] == n - 1) {
        say(h, 12, kLevelCurrent[n - 1]);
    } else {
        say(h, 8, show_all_levels == 1 ? kLevelName[n - 1] : kLevelLocked[n - 1]);
    }
    endl(h);
}

void brief_and_play(Handle h, int n) {
    marker(Marker::level, n);
    briefing(h, {7, kLevelName[n - 1]}, kRating[n - 1][difficulty_index()],
             n == 7 ? kCountdownBoss : kCountdown);
    kLevels[n - 1](h);
}

}  // namespace

void ch_case1(Handle h) {
    for (;;) {
        cls(h);
        sayln(h, 8, kAdventure);
        colorclear(h);
        for (int n = 1; n <= 7; ++n) level_line(h, n);
        sayln(h, 8, show_all_levels == 1 ? kChallengeNamed : kChallengeHidden);
        endl(h);
        sayln(h, 13, kTipLeave);
        sayln(h, 9, kTipKeys);
        endl(h);
        colorclear(h);
        pause(h);

        // First match wins; a level whose predecessor is not cleared counts
        // as no match, so the tests go on.
        for (int n = 1; n <= 7; ++n) {
            if (held(h, kLevelKeys[n - 1]) && (n == 1 || cs[1] > n - 2)) {
                brief_and_play(h, n);
                return;
            }
        }
        if (held(h, 'B')) return;
    }
}

}  // namespace dd
