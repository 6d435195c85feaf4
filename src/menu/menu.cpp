// The main menu: the hub every screen returns to.

#include "account/screens.h"
#include "account/site.h"
#include "chapter1/screens.h"
#include "chapter2/screens.h"
#include "menu/menu.h"
#include "save/save.h"
#include "screens/screens.h"
#include "shell/rand.h"
#include "shell/toolkit.h"

namespace dd {

void main_menu_draw(Handle h) {
    cls(h);
    logo(h);
    sayln(h, 8, "请选择想要游玩的章节:");
    // A count of 7 is the whole chapter, so 6 still reads as in progress; the same bound decides
    // below whether chapter 2 shows as locked.
    if (cs[1] > 6)
        sayln(h, 10, "第一章节:矩阵探秘(已通关)");
    else
        sayln(h, 12, "第一章节:矩阵探秘(冒险中)");
    if (cs[1] <= 6) {
        say(h, 8, "第二章节:暂未解锁(");
        out_int(h, cs[1]);
        out_text(h, "/7)");
        endl(h);
    } else if (cs[2] <= 0) {
        sayln(h, 12, "第二章节:管道追踪(冒险中)");
    } else {
        sayln(h, 10, "第二章节:管道追踪(已通关)");
    }
    say(h, 8, "第三章节:暂未解锁(");
    // Widened first, so the sum is made in long long; counts of 7 and 1 print as 8/16.
    out_int(h, static_cast<long long>(cs[1]) + cs[2]);
    out_text(h, "/16)");
    endl(h);
    sayln(h, 7, "成就列表:按下数字9查看");
    sayln(h, 6, "按字母S进入咕噜的良心商店!");
    endl(h);
    sayln(h, 9, "想要查看游戏动态?按Ctrl+Z查看公告或按G进入官网!");
    sayln(h, 14, "冷知识:按下Ctrl+E即可进入控制台!");
    sayln(h, 13, "按数字0对游戏进度进行存档\n温馨提示:存档码输错了怎么办?进入控制台进行调整!");
    endl(h);
    if (news == 0) {
        say(h, 14, "已是最新版本");
    } else if (news == 1) {
        sayln(h, 12, "发现更新版本(请前往官网更新!)");
    }
    endl(h);
    colorclear(h);
}

void main_menu_pass(Handle h) {
    // Reseeded on each pass from the console's clock, not the system's, so a script on its virtual
    // clock draws the same numbers every run.
    srand(static_cast<unsigned>(h->wall_time()));
    main_menu_draw(h);
    pause(h);
    // Independent tests: every held key acts, each asked when it is reached.
    if (held(h, '0')) {
        // 120 coins, counts 7 and 0, the first achievement and the first purchase give Dg110.
        std::string code = out(coin, cs[1], cs[2], ac, shop);
        if (save_code(h, code)) {
            say(h, 4, "./file/userdata.txt修改已生效:");
            out_text(h, code);
            endl(h);
            colorclear(h);
        }
        // Holds either result on screen, since save_code prints its own failure, before the next
        // draw clears it.
        wait(h, 1);
    }
    if (held(h, '9')) {
        cls(h);
        atimet(h);
    }
    if (Ctrl_E(h)) {
        cls(h);
        ctrl(h);
    }
    // Not the C library's exit: this one takes the handle, and a true result opens the notices.
    if (exit(h)) {
        cls(h);
        notice(h);
    }
    if (held(h, '1')) {
        cls(h);
        ch_case1(h);
    }
    if (held(h, '2')) {
        cls(h);
        ch_case2(h);
    }
    if (held(h, 'C')) {
        cls(h);
        cmd(h);
    }
    if (held(h, 'G')) h->open_url(site_base() + "/bqz/down.html");
    if (held(h, 'S')) {
        cls(h);
        shop_list(h);
    }
    if (ly == 1) get_new(h);
}

}  // namespace dd
