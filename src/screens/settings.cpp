// The settings console: page 1 difficulty and reloading the save code, page 2
// story display and level-name display. Settings live in memory only.
#include "screens/settings_texts.h"
#include "shell/screens.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

void mark_if(Handle h, bool chosen) {
    if (chosen) out_text(h, tset::kChosen);
}

void draw_page1(Handle h) {
    cls();
    color(h, 8);
    out_text(h, tset::kPage1);
    endl(h);
    color(h, 10);
    out_text(h, tset::kEasy);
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
    color(h, 8);
    out_text(h, tset::kPickDifficulty);
    endl(h);
    color(h, 13);
    out_text(h, tset::kReloadTip);
    endl(h);
    color(h, 9);
    out_text(h, tset::kPage1Keys);
    endl(h);
    colorclear(h);
}

void draw_page2(Handle h) {
    cls();
    color(h, 8);
    out_text(h, tset::kPage2);
    endl(h);
    color(h, 10);
    out_text(h, tset::kStoryTitle);
    endl(h);
    color(h, 12);
    out_text(h, hide_story == 0 ? tset::kStoryShown : tset::kStoryHidden);
    endl(h);
    color(h, 10);
    out_text(h, tset::kNamesTitle);
    endl(h);
    color(h, 12);
    out_text(h, show_all_levels == 0 ? tset::kNamesCleared : tset::kNamesAll);
    endl(h);
    endl(h);
    color(h, 9);
    out_text(h, tset::kPage2Keys);
    endl(h);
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
