// The chapter-2 list: the level line by progress, the key-4 condition, the
// briefing and its rating, and the way back after the level.
#include <string>

#include <gtest/gtest.h>

#include "chapter2/screens.h"
#include "shell/toolkit.h"
#include "support/harness.h"

namespace {

class Chapter2Select : public test::GameTest {};

test::Run select(const std::string& script) {
    return test::play(script, [](dd::Handle h) { dd::ch_case2(h); });
}

// What the title line writes, with its closing colour.
std::string logo_line() {
    const std::string t = test::play("", [](dd::Handle h) { dd::logo(h); }).transcript;
    return t.substr(0, t.rfind("[[c 7]]") + 7);
}

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST_F(Chapter2Select, ListShowsProgressAndHints) {
    const struct {
        int cs2;
        const char* line;
    } cases[] = {
        {0, "[[c 12]]第八关:计算小能手(冒险中)\n"},
        {1, "[[c 10]]第八关:计算小能手\n"},
    };
    for (const auto& c : cases) {
        dd::cs[2] = c.cs2;
        const auto r = select("key B\n");
        EXPECT_EQ(r.transcript.substr(0, r.transcript.find("[[pause")),
                  "[[cls]][[c 8]]开始冒险吧!\n[[c 7]]" + std::string(c.line) +
                      "\n[[c 13]]温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!\n[[c 9]]如果想游玩关卡,请按下关卡编号-4对应的数字按键\n小贴士:单击按键B即可返回首页!\n\n[[c 7]]")
            << "cs[2] " << c.cs2;
        EXPECT_EQ(count(r.transcript, "[[cls]]"), 1u);
    }
}

TEST_F(Chapter2Select, KeyFourWaitsForChapterOne) {
    dd::cs[1] = 6;
    auto r = select("key 4\nkey 4+B\n");
    // 4 only redraws the list; with B held too the list is left.
    EXPECT_EQ(count(r.transcript, "开始冒险吧!"), 2u);
    EXPECT_EQ(r.transcript.find("游戏将在3秒后开始"), std::string::npos);
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);

    // Keys other than 4 and B redraw; the chapter-1 numbers mean nothing here.
    dd::cs[1] = 7;
    r = select("key 1\nkey 5\nkey none\nkey B\n");
    EXPECT_EQ(count(r.transcript, "开始冒险吧!"), 4u);
    EXPECT_EQ(r.transcript.find("游戏将在3秒后开始"), std::string::npos);
}

TEST_F(Chapter2Select, BriefingShowsDifficultyAndRating) {
    const struct {
        int difficulty;
        const char* name;
        const char* rating;
    } cases[] = {
        {1, "[[c 10]]简单模式", "综合难度:1.3 坑人指数:1.4"},
        {2, "[[c 14]]普通模式", "综合难度:1.5 坑人指数:1.4"},
        {3, "[[c 12]]困难模式", "综合难度:1.5 坑人指数:1.4"},
    };
    for (const auto& c : cases) {
        dd::cs[1] = 7;
        dd::difficulty = c.difficulty;
        const auto r = select("key 4\n");
        const std::string brief = "[[pause 4]][[cls]]" + logo_line() +
                                  "第八关:计算小能手\n[[c 8]]当前难度:" +
                                  std::string(c.name) + "\n[[c 13]]" + c.rating +
                                  "\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]][[cls]]";
        EXPECT_NE(r.transcript.find(brief), std::string::npos) << "difficulty " << c.difficulty;
        // Then level 8 begins: its first frame waits for a key.
        EXPECT_NE(r.transcript.find("累计里程:0"), std::string::npos);
    }
}

TEST_F(Chapter2Select, ReturnsAsSoonAsTheLevelEnds) {
    dd::cs[1] = 7;
    // Start, never press W (a crash), then a key for the ending; the next key
    // would be for the list, but the select screen has returned by then.
    const auto r = select("key 4\nkey none\nkey none\nkey B\n");
    EXPECT_NE(r.transcript.find("过关失败"), std::string::npos);
    EXPECT_EQ(count(r.transcript, "开始冒险吧!"), 1u);
    EXPECT_EQ(r.transcript.find("[[pause B]]"), std::string::npos);
}

}  // namespace
