// The settings console: page 1 difficulty and reloading the save code, page 2
// story display and level-name display. Settings live in memory only.
#include "account/screens.h"
#include "screens/screens.h"
#include "screens/settings_texts.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

void mark_if(Handle h, bool chosen) {
    if (chosen) out_text(h, tset::kChosen);
}

void draw_page1(Handle h) {
    cls();
    sayln(h, 8, tset::kPage1);
    say(h, 10, tset::kEasy);
    mark_if(h, difficulty == 1);
    color(h, 14);
    endl(h);
    out_text(h, tset::kNormal);
    mark_if(h, difficulty == 2);
    color(h, 12);
    endl(h);
    out_text(h, tset::kHard);
    mark_if(h, difficulty == 3);
    color(h, 5);
    endl(h);
    out_text(h, tset::kNightmare);
    endl(h);
    sayln(h, 8, tset::kPickDifficulty);
    sayln(h, 13, tset::kReloadTip);
    sayln(h, 9, tset::kPage1Keys);
    colorclear(h);
}

void draw_page2(Handle h) {
    cls();
    sayln(h, 8, tset::kPage2);
    sayln(h, 10, tset::kStoryTitle);
    sayln(h, 12, hide_story == 0 ? tset::kStoryShown : tset::kStoryHidden);
    sayln(h, 10, tset::kNamesTitle);
    sayln(h, 12, show_all_levels == 0 ? tset::kNamesCleared : tset::kNamesAll);
    endl(h);
    sayln(h, 9, tset::kPage2Keys);
    colorclear(h);
}

}  // namespace

void qd(Window w) { w->message_box(tset::kBoxCaption, tset::kBoxText); }

void ctrl(Handle h, Window w) {
    int page = 1;
    for (;;) {
        if (page == 1) {
            draw_page1(h);
            pause();
            if (held('1')) {
                difficulty = 1;
            } else if (held('2')) {
                difficulty = 2;
            } else if (held('3')) {
                difficulty = 3;
            } else if (held('D')) {
                page = 2;
            } else if (held('B')) {
                return;
            } else if (held('T')) {
                login_192(h);
                return;
            } else {
                qd(w);
            }
        } else {
            draw_page2(h);
            pause();
            if (held('0')) {
                hide_story = 0;
            } else if (held('1')) {
                hide_story = 1;
            } else if (held('Y')) {
                show_all_levels = 1;
            } else if (held('N')) {
                show_all_levels = 0;
            } else if (held('A')) {
                page = 1;
            } else if (held('B')) {
                return;
            }
        }
    }
}

}  // namespace dd
