// The main menu: its lines and colours by progress, and its key tests.
#include "menu/menu.h"
#include "save/save.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

using test::GameTest;

class MainMenu : public GameTest {};

struct MenuCase {
    int cs1, cs2, news;
    std::vector<std::string> lines;  // each must appear, with its colour
};

TEST_F(MainMenu, LinesByProgress) {
    const MenuCase cases[] = {
        {0, 0, 0,
         {"[[c 12]]第一章节:矩阵探秘(冒险中)\n", "[[c 8]]第二章节:暂未解锁(0/7)\n", "[[c 8]]第三章节:暂未解锁(0/16)\n",
          "[[c 14]]已是最新版本\n[[c 7]]"}},
        {3, 0, 0,
         {"[[c 12]]第一章节:矩阵探秘(冒险中)\n", "[[c 8]]第二章节:暂未解锁(3/7)\n", "[[c 8]]第三章节:暂未解锁(3/16)\n"}},
        // The last level of chapter 1 still ahead.
        {6, 0, 0,
         {"[[c 12]]第一章节:矩阵探秘(冒险中)\n", "[[c 8]]第二章节:暂未解锁(6/7)\n", "[[c 8]]第三章节:暂未解锁(6/16)\n"}},
        {7, 0, 1,
         {"[[c 10]]第一章节:矩阵探秘(已通关)\n", "[[c 12]]第二章节:管道追踪(冒险中)\n",
          "[[c 8]]第三章节:暂未解锁(7/16)\n", "[[c 12]]发现更新版本(请前往官网更新!)\n\n[[c 7]]"}},
        {7, 1, 0, {"[[c 10]]第一章节:矩阵探秘(已通关)\n", "[[c 10]]第二章节:管道追踪(已通关)\n", "(8/16)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cs1 * 10 + c.cs2);
        dd::cs[1] = c.cs1;
        dd::cs[2] = c.cs2;
        dd::news = c.news;
        auto r = test::play("", [](dd::Handle h) { dd::main_menu_draw(h); });
        for (const auto& l : c.lines) EXPECT_NE(r.transcript.find(l), std::string::npos) << l << "\n" << r.transcript;
    }
}

TEST_F(MainMenu, WholeScreenOnAFreshAccount) {
    auto r = test::play("", [](dd::Handle h) { dd::main_menu_draw(h); });
    EXPECT_EQ(r.transcript,
              "[[cls]][[c 14]]新[[c 7]]·[[c 4]]豆[[c 6]]丁[[c 2]]闯[[c 1]]关[[c 5]]记\n[[c 7]]"
              "[[c 8]]请选择想要游玩的章节:\n"
              "[[c 12]]第一章节:矩阵探秘(冒险中)\n"
              "[[c 8]]第二章节:暂未解锁(0/7)\n"
              "[[c 8]]第三章节:暂未解锁(0/16)\n"
              "[[c 7]]成就列表:按下数字9查看\n"
              "[[c 6]]按字母S进入咕噜的良心商店!\n\n"
              "[[c 9]]想要查看游戏动态?按Ctrl+Z查看公告或按G进入官网!\n"
              "[[c 14]]冷知识:按下Ctrl+E即可进入控制台!\n"
              "[[c 13]]按数字0对游戏进度进行存档\n温馨提示:存档码输错了怎么办?进入控制台进行调整!\n\n"
              "[[c 14]]已是最新版本\n[[c 7]]\n[[exit 0]]\n");
}

TEST_F(MainMenu, SaveKeyWritesAndConfirms) {
    dd::coin = 10;
    dd::cs[1] = 1;
    auto r = test::play("key 0\n", [](dd::Handle h) { dd::main_menu_pass(h); });
    EXPECT_EQ(test::slurp("userdata.txt"), "Wa000");
    EXPECT_NE(r.transcript.find("[[pause 0]][[c 4]]./file/userdata.txt修改已生效:Wa000\n[[c 7]][[sleep 1000]]"),
              std::string::npos)
        << r.transcript;
    // The account's own data file is never touched by the save key.
    EXPECT_FALSE(std::filesystem::exists("user"));
}

// userdata.txt is made a folder, so the write fails even for root: a file
// cannot be renamed over a folder.
TEST_F(MainMenu, FailedSaveShowsTheCodeInsteadOfTheConfirmation) {
    std::filesystem::create_directory("userdata.txt");
    dd::coin = 10;
    dd::cs[1] = 1;
    auto r = test::play("key 0\n", [](dd::Handle h) { dd::main_menu_pass(h); });
    EXPECT_NE(r.transcript.find("[[pause 0]][[c 12]]存档失败:无法写入userdata.txt,请记下存档码:Wa000\n[[c 7]][[sleep 1000]]"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find("修改已生效"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("userdata.txt"));
}

TEST_F(MainMenu, SaveOnAFreshStateWritesTheInitialCode) {
    auto r = test::play("key 0\n", [](dd::Handle h) { dd::main_menu_pass(h); });
    EXPECT_EQ(test::slurp("userdata.txt"), dd::initial_code());
    EXPECT_NE(r.transcript.find("修改已生效:Q0000\n"), std::string::npos);
}

TEST_F(MainMenu, KeysAreTestedIndependentlyInOrder) {
    // 0, G and S together: the save first, then the page, then the shop. The
    // save's one-second wait comes between, so the keys are held long enough
    // to still count when their tests are reached.
    auto r = test::play("key 0+S+G hold 2000\n", [](dd::Handle h) { dd::main_menu_pass(h); });
    auto save = r.transcript.find("修改已生效");
    auto open = r.transcript.find("[[open https://douding.example.com/bqz/down.html]]");
    auto shop = r.transcript.find("咕噜的良心商店-童叟无欺");
    ASSERT_NE(save, std::string::npos) << r.transcript;
    ASSERT_NE(open, std::string::npos) << r.transcript;
    ASSERT_NE(shop, std::string::npos) << r.transcript;
    EXPECT_LT(save, open);
    EXPECT_LT(open, shop);
}

TEST_F(MainMenu, AKeyStillHeldAfterAScreenOpensTheNextOne) {
    // 1 and 2 held together: chapter 1's list opens, B (typed at once) leaves
    // it, and 2, still held, opens chapter 2's list before the menu redraws.
    auto r = test::play("key 1+2 hold 10000\nkey B at +0 hold 50\n",
                        [](dd::Handle h) { dd::main_menu_pass(h); });
    auto ch1 = r.transcript.find("挑战关卡I:暂未制作,敬请期待!");
    auto ch2 = r.transcript.find("第八关:计算小能手(冒险中)");
    ASSERT_NE(ch1, std::string::npos) << r.transcript;
    ASSERT_NE(ch2, std::string::npos) << r.transcript;
    EXPECT_LT(ch1, ch2);
}

TEST_F(MainMenu, DownloadPageFollowsTheSiteSetting) {
    test::os::set_env("DOUDING_SITE", "http://127.0.0.1:8080/");
    auto r = test::play("key G\n", [](dd::Handle h) { dd::main_menu_pass(h); });
    test::os::set_env("DOUDING_SITE", std::nullopt);
    EXPECT_NE(r.transcript.find("[[open http://127.0.0.1:8080/bqz/down.html]]"), std::string::npos) << r.transcript;
}

TEST_F(MainMenu, UnknownKeyRedrawsOnly) {
    auto r = test::play("key X\n", [](dd::Handle h) { dd::main_menu_pass(h); });
    EXPECT_EQ(r.transcript.find("[[cls]]", 1), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
}

}  // namespace
