// The settings console: page 1 difficulty and reloading the save code, page 2
// story display and level-name display. Settings live in memory only.
#include "account/screens.h"
#include "screens/screens.h"
#include "shell/toolkit.h"

namespace dd {
namespace {

// Prints with no colour of its own, so the mark takes whatever colour the option before it was
// drawn in.
void mark_if(Handle h, bool chosen) {
    if (chosen) out_text(h, "(已选择)");
}

// Colours 14, 12 and 5 are each set only after the previous option's mark is printed; setting one
// earlier would tint that mark with the next option's colour.
void draw_page1(Handle h) {
    cls(h);
    sayln(h, 8, "控制台(第1页)");
    say(h, 10, "1.简单模式");
    mark_if(h, difficulty == 1);
    color(h, 14);
    endl(h);
    out_text(h, "2.普通模式");
    mark_if(h, difficulty == 2);
    color(h, 12);
    endl(h);
    out_text(h, "3.困难模式");
    mark_if(h, difficulty == 3);
    color(h, 5);
    endl(h);
    out_text(h, "4.噩梦模式(未开发)");
    endl(h);
    sayln(h, 8, "按下对应数字调整难度\n");
    sayln(h, 13, "温馨提示:如果想重新输入存档码,请按下字符T\n");
    sayln(h, 9, "D->下一页\n单击B返回首页");
    colorclear(h);
}

// Both status lines are worked out afresh on each draw, so a changed setting shows as soon as ctrl
// loops. The flags read in opposite senses: 0 in hide_story shows the story, while 0 in
// show_all_levels limits the list.
void draw_page2(Handle h) {
    cls(h);
    sayln(h, 8, "控制台(第2页)");
    sayln(h, 10, "游戏剧情设置:剧情显示调节(0/1)");
    sayln(h, 12, hide_story == 0 ? "目前状态:显示剧情" : "目前状态:不显示剧情");
    sayln(h, 10, "游戏设置:关卡名显示调节(y/n)");
    sayln(h, 12, show_all_levels == 0 ? "目前状态:只显示已通过的关卡" : "目前状态:显示所有关卡");
    endl(h);
    sayln(h, 9, "A<-上一页\n单击B返回首页");
    colorclear(h);
}

}  // namespace

void qd(Handle h) { h->message_box("敬请期待", "该功能暂未实现,敬请期待!"); }

void ctrl(Handle h) {
    int page = 1;
    for (;;) {
        if (page == 1) {
            draw_page1(h);
            // The branches ask which key is down after pause returns, and the first match wins.
            // The page decides a key's meaning: '1' picks the easy mode here but hides the story
            // on page 2.
            pause(h);
            if (held(h, '1')) {
                difficulty = 1;
            } else if (held(h, '2')) {
                difficulty = 2;
            } else if (held(h, '3')) {
                difficulty = 3;
            } else if (held(h, 'D')) {
                page = 2;
            } else if (held(h, 'B')) {
                return;
            } else if (held(h, 'T')) {
                // Leaves the console once the login screen returns, instead of drawing page 1
                // again.
                login_192(h);
                return;
            } else {
                // Every other key ends here, '4' for the unfinished mode included. Page 2 has no
                // such branch and simply redraws.
                qd(h);
            }
        } else {
            draw_page2(h);
            pause(h);
            if (held(h, '0')) {
                hide_story = 0;
            } else if (held(h, '1')) {
                hide_story = 1;
            } else if (held(h, 'Y')) {
                show_all_levels = 1;
            } else if (held(h, 'N')) {
                show_all_levels = 0;
            } else if (held(h, 'A')) {
                page = 1;
            } else if (held(h, 'B')) {
                return;
            }
        }
    }
}

}  // namespace dd
