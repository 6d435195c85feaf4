// The chapter-1 screen: the seven level lines, the hints, and the briefing
// with its three-second countdown before a level starts.
#include "chapter1/early_texts.h"
#include "chapter1/screens.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

using Level = void (*)(Handle);
constexpr Level kLevels[7] = {case1, case2, case3, case4, case5, case6, case7};
// The key of level n is digit n + 3; level 7 wraps round to "0".
constexpr char kLevelKeys[7] = {'4', '5', '6', '7', '8', '9', '0'};
constexpr int kDifficultyColor[3] = {10, 14, 12};

// The difficulty as an index into the per-difficulty tables; a value out of
// range (never set by the game) reads as normal rather than off the end.
int difficulty_index() { return difficulty >= 1 && difficulty <= 3 ? difficulty - 1 : 1; }

void level_line(Handle h, int n) {
    if (cs[1] >= n) {
        say(h, 10, t1::kLevelName[n - 1]);
    } else if (cs[1] == n - 1) {
        say(h, 12, t1::kLevelCurrent[n - 1]);
    } else {
        say(h, 8, show_all_levels == 1 ? t1::kLevelName[n - 1] : t1::kLevelLocked[n - 1]);
    }
    endl(h);
}

void brief_and_play(Handle h, int n) {
    cls();
    logo(h);
    sayln(h, 7, t1::kLevelName[n - 1]);
    say(h, 8, t1::kNowDifficulty);
    int d = difficulty_index();
    sayln(h, kDifficultyColor[d], t1::kDifficultyName[d]);
    sayln(h, 13, t1::kRating[n - 1][d]);
    sayln(h, 3, n == 7 ? t1::kCountdownBoss : t1::kCountdown);
    wait(3);
    kLevels[n - 1](h);
}

}  // namespace

void ch_case1(Handle h) {
    for (;;) {
        cls();
        sayln(h, 8, t1::kAdventure);
        colorclear(h);
        for (int n = 1; n <= 7; ++n) level_line(h, n);
        sayln(h, 8, show_all_levels == 1 ? t1::kChallengeNamed : t1::kChallengeHidden);
        endl(h);
        sayln(h, 13, t1::kTipLeave);
        sayln(h, 9, t1::kTipKeys);
        endl(h);
        colorclear(h);
        pause();

        // First match wins; a level whose predecessor is not cleared counts
        // as no match, so the tests go on.
        for (int n = 1; n <= 7; ++n) {
            if (held(kLevelKeys[n - 1]) && (n == 1 || cs[1] > n - 2)) {
                brief_and_play(h, n);
                return;
            }
        }
        if (held('B')) return;
    }
}

}  // namespace dd
