#include "chapter1/briefing.h"

#include "shell/toolkit.h"

namespace dd {

namespace {

constexpr Look kDifficulty[3] = {{10, "简单模式"}, {14, "普通模式"}, {12, "困难模式"}};

// A value out of range (never set by the game) reads as normal rather than
// off the end of the table.
Look difficulty_look() { return kDifficulty[difficulty >= 1 && difficulty <= 3 ? difficulty - 1 : 1]; }

}  // namespace

void briefing(Handle h, Look name, std::string_view rating, std::string_view countdown) {
    cls(h);
    logo(h);
    put(h, name);
    endl(h);
    say(h, 8, "当前难度:");
    put(h, difficulty_look());
    endl(h);
    sayln(h, 13, rating);
    sayln(h, 3, countdown);
    wait(h, 3);
}

}  // namespace dd
