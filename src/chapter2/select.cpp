// The chapter-2 level list and the briefing before level 8.
#include "chapter1/briefing.h"
#include "chapter2/screens.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

void brief(Handle h) {
    briefing(h, {-1, "第八关:计算小能手"}, difficulty == 1 ? "综合难度:1.3 坑人指数:1.4" : "综合难度:1.5 坑人指数:1.4",
             "游戏将在3秒后开始");
}

}  // namespace

void ch_case2(Handle h) {
    for (;;) {
        cls(h);
        sayln(h, 8, "开始冒险吧!");
        colorclear(h);
        if (cs[2] > 0) {
            say(h, 10, "第八关:计算小能手");
        } else {
            say(h, 12, "第八关:计算小能手(冒险中)");
        }
        endl(h);
        endl(h);
        sayln(h, 13, "温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!");
        sayln(h, 9, "如果想游玩关卡,请按下关卡编号-4对应的数字按键\n小贴士:单击按键B即可返回首页!");
        endl(h);
        colorclear(h);
        pause(h);
        // Level 8 is number 8, chosen with 8 - 4; it opens with chapter 1 done.
        if (held(h, '4') && cs[1] >= 7) {
            marker(Marker::level, 8);
            brief(h);
            case8(h);
            return;
        }
        if (held(h, 'B')) return;
    }
}

}  // namespace dd
