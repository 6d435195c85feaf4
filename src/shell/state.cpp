/*
 * Defines the game's globals and the pointer to the one console in use. Static initialisation
 * resets them with a clock seed, and a caller can reset them again with a fixed seed to repeat the
 * same draws from rng.
 */
#include "shell/state.h"

#include <chrono>

#include "shell/rand.h"

namespace dd {

int coin;
int ac[3];
int cs[3];
int shop[2];
int ly;
int news;
int test_2_8;
int difficulty;
int hide_story;
int show_all_levels;
std::mt19937_64 rng;
std::string title[7];

namespace {
plat::Console* active = nullptr;

// Has to stand below the globals: objects of one file are constructed from top to bottom, and the
// reset uses rng and title.
struct StaticInit {
    StaticInit() {
        reset_state(static_cast<std::uint64_t>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
    }
} static_init;
}  // namespace

void reset_state(std::uint64_t seed) {
    coin = 0;
    ac[0] = ac[1] = ac[2] = 0;
    cs[0] = cs[1] = cs[2] = 0;
    shop[0] = shop[1] = 0;
    ly = 0;
    news = 0;
    test_2_8 = 0;
    difficulty = 2;
    hide_story = 0;
    show_all_levels = 0;
    rng.seed(seed);
    srand(1);
    title[0] = "众所周知,1+1=?是一道世纪难题";
    title[1] = "新·豆丁闯关记的祖先可以在官网下载了!!!";
    title[2] = "每个人似乎都在说自己是一个小白+蒟蒻";
    title[3] = "人类文明的开山鼻祖:hoblenvex,rudafim";
    title[4] = "如果玩够了新·豆丁闯关记,不如试试星火公寓v0.75.0吧!";
    title[5] = "商业推销:豆丁工作室在编程竞赛网站上开了团队主页,欢迎来切磋: https://contest.douding.example/team/douding";
    title[6] = "每日三问:早饭吃了吗?午饭吃了吗?晚饭吃了吗?...";
}

void set_console(plat::Console* con) { active = con; }
// Needs set_console first, as the pointer starts null.
plat::Console& console() { return *active; }

}  // namespace dd
