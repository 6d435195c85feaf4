// Level 8: a real-time flight through a scrolling pipe. Each step clears,
// draws, polls W once and sleeps until the next 50 ms step.
#include "chapter2/flight.h"
#include "chapter2/screens.h"
#include "save/save.h"
#include "shell/story.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

const char* const OPENING =
    "你从矩阵的裂缝里掉了下来,重重地摔进了一条又长又窄的管道* "
    "管道里又黑又滑,你怎么也动不了 "
    "忽然,你发现地上躺着一个喷气背包* "
    "你把它背在身上,按下开关,呼的一声飞了起来! "
    "既然回不去了,那就继续向前探索吧!* "
    "注意:喷气背包的加速非常猛,起飞以后碰到任何墙壁都会把你撞晕 "
    "按住W就能上升";

const char* const CRASH =
    "砰的一声,你狠狠地撞在了管道壁上!* "
    "喷气背包当场爆炸,巨大的冲击波把你抛向了天空 "
    "你甚至在游戏地图上撞出了一个大洞……* "
    "过关失败";

const char* const EXIT =
    "你终于看到了管道的尽头!* "
    "你放下喷气背包,朝着尽头的那扇门走去 "
    "刚走到门前,一股强大的吸力就把你吸了进去……";

const char* const WRONG =
    "你对自己的计算能力充满信心,毫不犹豫地飞进了你认为正确的答案* "
    "可惜,答案错了…… "
    "建议:去买一本口算练习册吧!* "
    "过关失败";

}  // namespace

void case8(Handle h) {
    using flight::Outcome;
    cls(h);
    print(OPENING, h);

    flight::Flight fl = flight::start(test_2_8);
    Outcome end = Outcome::none;
    // Steps keep to the clock, 50 ms apart from the first key on, whatever a
    // frame costs to draw: a flight held to the clock flies the same way on
    // every build.
    std::int64_t step = 0;
    for (;;) {
        cls(h);
        flight::frame(h, fl);
        if (fl.first) {
            fl.first = false;
            pause(h);
            step = h->steady_ms();
        }
        end = flight::judge(fl, difficulty);
        if (end != Outcome::none) break;
        if (exit(h)) return;
        flight::advance(fl, held(h, 'W'));
        step += 50;
        h->sleep_until(step);
    }

    marker(Marker::over);
    if (end == Outcome::exit) marker(Marker::cleared, 8);
    cls(h);
    switch (end) {
    case Outcome::exit:
        marker(Marker::chapter_end, 2);
        print(EXIT, h);
        color(h, 14);
        endl(h);
        out_text(h, "恭喜通关v1.1.1的全部内容!\n更多内容敬请期待!");
        endl(h);
        colorclear(h);
        if (cs[2] == 0) {
            pay_and_save(h, 15, 7, 1);
            cs[2] = 1;
        }
        pause(h);
        break;
    case Outcome::wrong: story(h, WRONG, "按任意键返回首页"); break;
    default: story(h, CRASH, "按任意键返回首页"); break;
    }
}

}  // namespace dd
