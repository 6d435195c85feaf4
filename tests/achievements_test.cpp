/*
 * Checks the achievement list screen, dd::atimet, through its transcript and its effect on global
 * state. The parameterised test copies three values into dd::ac, plays the screen with one
 * scripted key and compares the text before the key wait with the expected screen. The remaining
 * tests cover what comes after: a single keystroke must end the screen, and dd::ac must hold the
 * same values as before.
 */
#include <array>
#include <string>

#include "screens/screens.h"
#include "support/harness.h"

namespace {

// In the expected text a heading in colour 10 belongs to an unlocked entry and one in colour 8 to
// a locked entry, whose condition and description are reduced to a dash.
struct ListCase {
    const char* name;
    std::array<int, 3> ac;
    const char* screen;  // the list as a player must see it, up to the key wait
};

class AchievementList : public test::GameTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AchievementList, ShowsEachEntryInItsState) {
    const ListCase& c = GetParam();
    // Slot i drives entry i + 1, so {0, 0, 1} unlocks only the third. The values must be in place
    // before the screen is played.
    for (int i = 0; i < 3; ++i) dd::ac[i] = c.ac[i];
    auto r = test::play("key 1\n", [](dd::Handle h) { dd::atimet(h); });
    EXPECT_EQ(r.status, 0);
    const auto at = r.transcript.find("[[pause 1]]");
    ASSERT_NE(at, std::string::npos) << r.transcript;
    // The comparison starts at the transcript's first character, so stray output ahead of the list
    // fails too, as does a changed colour or line break.
    EXPECT_EQ(r.transcript.substr(0, at), c.screen);
}

// The empty prefix keeps the suite's plain name, and the lambda at the end names the tests after
// their cases. Those names must therefore be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, AchievementList,
    ::testing::Values(
        ListCase{"none", {0, 0, 0},
                 "[[c 9]]成就列表(3)\n"
                 "[[c 8]]成就1:[数学天才!]\n"
                 "[[c 7]]获得难度:简单\n获得条件:-\n描述:-\n该成就暂未解锁,快去冒险模式探险吧!\n"
                 "[[c 8]]成就2:[极限拉扯I]\n"
                 "[[c 7]]获得难度:中等\n获得条件:-\n描述:-\n该成就暂未解锁,快去冒险模式探险吧!\n"
                 "[[c 8]]成就3:['钞'能力的力量!]\n"
                 "[[c 7]]获得难度:中等\n获得条件:-\n描述:-\n该成就暂未解锁,快去自行探索吧!\n"
                 "\n按任意键返回首页\n"},
        ListCase{"only_the_third", {0, 0, 1},
                 "[[c 9]]成就列表(3)\n"
                 "[[c 8]]成就1:[数学天才!]\n"
                 "[[c 7]]获得难度:简单\n获得条件:-\n描述:-\n该成就暂未解锁,快去冒险模式探险吧!\n"
                 "[[c 8]]成就2:[极限拉扯I]\n"
                 "[[c 7]]获得难度:中等\n获得条件:-\n描述:-\n该成就暂未解锁,快去冒险模式探险吧!\n"
                 "[[c 10]]成就3:['钞'能力的力量!]\n"
                 "[[c 7]]获得难度:中等\n获得条件:通关1-6在商店购买到[能量弹枪]后,回头打败1-5的怪物\n描述:怪物:难道这就是钞能力的火力吗...\n"
                 "\n按任意键返回首页\n"},
        ListCase{"only_the_first", {1, 0, 0},
                 "[[c 9]]成就列表(3)\n"
                 "[[c 10]]成就1:[数学天才!]\n"
                 "[[c 7]]获得难度:简单\n获得条件:在第四关内使用电视收听笨笨的发言\n描述:谁教你这么计算的???\n"
                 "[[c 8]]成就2:[极限拉扯I]\n"
                 "[[c 7]]获得难度:中等\n获得条件:-\n描述:-\n该成就暂未解锁,快去冒险模式探险吧!\n"
                 "[[c 8]]成就3:['钞'能力的力量!]\n"
                 "[[c 7]]获得难度:中等\n获得条件:-\n描述:-\n该成就暂未解锁,快去自行探索吧!\n"
                 "\n按任意键返回首页\n"},
        ListCase{"all", {1, 1, 1},
                 "[[c 9]]成就列表(3)\n"
                 "[[c 10]]成就1:[数学天才!]\n"
                 "[[c 7]]获得难度:简单\n获得条件:在第四关内使用电视收听笨笨的发言\n描述:谁教你这么计算的???\n"
                 "[[c 10]]成就2:[极限拉扯I]\n"
                 "[[c 7]]获得难度:中等\n获得条件:在第五关触发机制怪并在追逐中成功抵达终点\n描述:都说怪物很厉害,原来不过如此!\n"
                 "[[c 10]]成就3:['钞'能力的力量!]\n"
                 "[[c 7]]获得难度:中等\n获得条件:通关1-6在商店购买到[能量弹枪]后,回头打败1-5的怪物\n描述:怪物:难道这就是钞能力的火力吗...\n"
                 "\n按任意键返回首页\n"},
        // Only exactly 1 unlocks: 2 and -1 show as locked.
        ListCase{"other_values", {2, 1, -1},
                 "[[c 9]]成就列表(3)\n"
                 "[[c 8]]成就1:[数学天才!]\n"
                 "[[c 7]]获得难度:简单\n获得条件:-\n描述:-\n该成就暂未解锁,快去冒险模式探险吧!\n"
                 "[[c 10]]成就2:[极限拉扯I]\n"
                 "[[c 7]]获得难度:中等\n获得条件:在第五关触发机制怪并在追逐中成功抵达终点\n描述:都说怪物很厉害,原来不过如此!\n"
                 "[[c 8]]成就3:['钞'能力的力量!]\n"
                 "[[c 7]]获得难度:中等\n获得条件:-\n描述:-\n该成就暂未解锁,快去自行探索吧!\n"
                 "\n按任意键返回首页\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class AchievementKeys : public test::GameTest {};

// Whatever the key, one keystroke returns: the second one is never taken.
TEST_F(AchievementKeys, AnyKeyReturns) {
    for (const char* key : {"key 9", "key A", "key D", "key Ctrl+Z", "key none"}) {
        // The second key is a spare: a screen that waited twice would take it and leave a second
        // pause mark in the transcript.
        auto r = test::play(std::string(key) + "\nkey 1\n", [](dd::Handle h) { dd::atimet(h); });
        const auto first = r.transcript.find("[[pause ");
        ASSERT_NE(first, std::string::npos) << key;
        // Starting one character on skips the mark already found. The search text stops before the
        // key's name, so a pause with a different key is found too.
        EXPECT_EQ(r.transcript.find("[[pause ", first + 1), std::string::npos) << key << "\n" << r.transcript;
        EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos) << key;
    }
}

// The list only reads the achievements.
TEST_F(AchievementKeys, LeavesTheStateAlone) {
    dd::ac[0] = 1;
    // A value other than 0 or 1 would expose a screen that tidied the slots to plain flags while
    // drawing them.
    dd::ac[2] = 5;
    test::play("key 1\n", [](dd::Handle h) { dd::atimet(h); });
    EXPECT_EQ(dd::ac[0], 1);
    EXPECT_EQ(dd::ac[1], 0);
    EXPECT_EQ(dd::ac[2], 5);
}

}  // namespace
