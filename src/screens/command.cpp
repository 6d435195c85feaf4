// The slash-command console: information about the game and the level-8
// debug modes. One word is taken per pass; the rest of a line waits.
#include <string>

#include "save/save.h"
#include "screens/screens.h"
#include "shell/toolkit.h"

namespace dd {

namespace {

struct Command {
    const char* word;
    int attr;
    const char* answer;
    // A second line in colour 7, or nullptr.
    const char* more;
    // The level-8 debug mode it switches on, or 0.
    int debug_mode;
};

constexpr Command COMMANDS[] = {
    {"/help", 2, "/help列表:", "/help:查看此帮助信息\n/exit:退出终端\n/psw:查看游戏存档码规则\n/versions:查看当前游戏版本\n/mods:查看当前安装的插件\n/compile:查看当前版本的编译日志\n/test-2-8-1/2/3:打开第八关的调试1/2/3模式", 0},
    {"/psw", 13, nullptr, nullptr, 0},
    {"/versions", 12, "当前游戏版本:v1.2-pre1\n提示:输入/compile查看当前版本编译日志", nullptr, 0},
    {"/compile", 10, "编译:v1.2.0.50", nullptr, 0},
    {"/mods", 13, " 当前游戏配置的mod列表:", "- v1.2-bqz-main", 0},
    {"/test2-8-1", 6, "已打开2-8的调试模式1\n返回:Okay", nullptr, 1},
    {"/test2-8-2", 6, "已打开2-8的调试模式2\n返回:Okay", nullptr, 2},
    {"/test2-8-3", 6, "已打开2-8的调试模式3\n返回:Okay", nullptr, 3},
};

constexpr const char* UNKNOWN = "error:该指令不存在,请检查你的拼写\n/help:帮助列表";
constexpr const char* SAVE_RULES = "存档码规则:\n1.金币\n2.第一章节通过的关卡数(abcdef)\n3.完成的成就数量(1,2,4,8)计数\n4.商店的购买情况\n5.第二章节通过的关卡数(abcdef)\n\ntest:";

// Sample codes built by the real encoder, so they always decode: a new
// account, chapter 1 cleared with the gun bought, and everything done.
std::string save_rules() {
    const int none3[3] = {0, 0, 0};
    const int none2[2] = {0, 0};
    const int first[3] = {1, 0, 0};
    const int gun[2] = {1, 0};
    const int all3[3] = {1, 1, 1};
    const int all2[2] = {1, 1};
    return std::string(SAVE_RULES) + out(0, 0, 0, none3, none2) + " " +
           out(100, 7, 0, first, gun) + " " + out(250, 7, 1, all3, all2);
}

}  // namespace

void cmd(Handle h) {
    marker(Marker::console);
    cursor(h, true);
    for (;;) {
        cls(h);
        sayln(h, 8, "控制台(请输入指令)");
        color(h, 7);
        const std::string word = read_word(h, true);
        if (word == "/exit") return;

        const Command* hit = nullptr;
        for (const Command& c : COMMANDS)
            if (word == c.word) {
                hit = &c;
                break;
            }
        endl(h);
        if (!hit) {
            sayln(h, 4, UNKNOWN);
        } else {
            sayln(h, hit->attr, hit->answer ? std::string(hit->answer) : save_rules());
            if (hit->more) {
                sayln(h, 7, hit->more);
            }
            if (hit->debug_mode) test_2_8 = hit->debug_mode;
        }
        pause(h);
    }
}

}  // namespace dd
