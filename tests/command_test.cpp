// The command console: the command table, the help and save-code texts, the
// debug modes and several words typed on one line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "save/save.h"
#include "screens/screens.h"
#include "support/harness.h"

namespace {

// Plays typed scripts into the command console and compares the transcript, with its colour,
// cursor and pause markers, against exact text. Input the script holds beyond the exit command
// simply goes unused. The debug mode is the global dd::test_2_8, which outlives a run, so a test
// that looks at it either resets it first or relies on the runs before it. The sample save codes
// are cut out of the transcript and put through the game's own decoder.
class Command : public test::GameTest {};

test::Run console(const std::string& script) {
    return test::play(script, [](dd::Handle h) { dd::cmd(h); });
}

// Shown again at the start of a pass, so a script of one command and /exit has it twice in its
// transcript.
const std::string PROMPT = "[[cls]][[c 8]]控制台(请输入指令)\n[[c 7]]";

TEST_F(Command, EachCommandAnswersInItsColour) {
    const struct {
        const char* word;
        const char* answer;  // what follows the typed word, up to the key wait
        int debug_mode;
    } cases[] = {
        {"/help", "\n[[c 2]]/help列表:\n[[c 7]]/help:查看此帮助信息\n/exit:退出终端\n/psw:查看游戏存档码规则\n/versions:查看当前游戏版本\n/mods:查看当前安装的插件\n/compile:查看当前版本的编译日志\n/test-2-8-1/2/3:打开第八关的调试1/2/3模式\n", 0},
        {"/versions", "\n[[c 12]]当前游戏版本:v1.2-pre1\n提示:输入/compile查看当前版本编译日志\n", 0},
        {"/compile", "\n[[c 10]]编译:v1.2.0.50\n", 0},
        {"/mods", "\n[[c 13]] 当前游戏配置的mod列表:\n[[c 7]]- v1.2-bqz-main\n", 0},
        {"/test2-8-1", "\n[[c 6]]已打开2-8的调试模式1\n返回:Okay\n", 1},
        {"/test2-8-2", "\n[[c 6]]已打开2-8的调试模式2\n返回:Okay\n", 2},
        {"/test2-8-3", "\n[[c 6]]已打开2-8的调试模式3\n返回:Okay\n", 3},
        // Case matters, the slash matters, and the form the help shows is not
        // a command.
        {"/HELP", "\n[[c 4]]error:该指令不存在,请检查你的拼写\n/help:帮助列表\n", 0},
        {"help", "\n[[c 4]]error:该指令不存在,请检查你的拼写\n/help:帮助列表\n", 0},
        {"/test-2-8-1", "\n[[c 4]]error:该指令不存在,请检查你的拼写\n/help:帮助列表\n", 0},
        {"/exit2", "\n[[c 4]]error:该指令不存在,请检查你的拼写\n/help:帮助列表\n", 0},
    };
    for (const auto& c : cases) {
        // The mode survives a run, so without this reset the /HELP case would still see the 3 left
        // by /test2-8-3.
        dd::test_2_8 = 0;
        // The "key none" line answers the pause after the answer; /exit then ends the loop on the
        // second pass.
        const auto r = console(std::string("type ") + c.word + "\nkey none\ntype /exit\n");
        const std::string want = "[[cursor on]]" + PROMPT + "[[typed " + c.word + "]]\n" + c.answer +
                                 "[[pause none]]" + PROMPT + "[[typed /exit]]\n[[exit 0]]\n";
        EXPECT_EQ(r.transcript, want) << c.word;
        EXPECT_EQ(dd::test_2_8, c.debug_mode) << c.word;
    }
}

TEST_F(Command, SaveRulesEndInSampleCodesThatDecode) {
    const auto r = console("type /psw\nkey none\ntype /exit\n");
    const std::string head = "[[typed /psw]]\n\n[[c 13]]存档码规则:\n1.金币\n2.第一章节通过的关卡数(abcdef)\n3.完成的成就数量(1,2,4,8)计数\n4.商店的购买情况\n5.第二章节通过的关卡数(abcdef)\n\ntest:";
    const size_t at = r.transcript.find(head);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + head.size();
    // The codes are on the same line as "test:", so they run from the end of the head to the next
    // newline.
    const std::string samples = r.transcript.substr(from, r.transcript.find('\n', from) - from);
    std::vector<std::string> codes;
    // Splits on single spaces. With two five-character codes, i goes 0, 6, 12 and the loop ends at
    // length 11; the last code has no space after it, so its end is the end of the string.
    for (size_t i = 0; i < samples.size();) {
        size_t sp = samples.find(' ', i);
        if (sp == std::string::npos) sp = samples.size();
        codes.push_back(samples.substr(i, sp - i));
        i = sp + 1;
    }
    // A new account; chapter 1 cleared with its first achievement and the
    // gun; everything done.
    struct Sample {
        int coin, cs1, cs2;
        int ac[3];
        int shop[2];
    } want[] = {
        {0, 0, 0, {0, 0, 0}, {0, 0}},
        {100, 7, 0, {1, 0, 0}, {1, 0}},
        {250, 7, 1, {1, 1, 1}, {1, 1}},
    };
    // Must stop the test on a mismatch, because the loop below indexes want by the position of the
    // code.
    ASSERT_EQ(codes.size(), std::size(want)) << samples;
    EXPECT_EQ(codes.front(), dd::initial_code());
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i];
        SCOPED_TRACE(code);
        ASSERT_EQ(code.size(), 5u);
        const dd::Decoded d = dd::decode_code(code);
        EXPECT_FALSE(d.progress_bad || d.ac_bad || d.shop_bad);
        const Sample& w = want[i];
        EXPECT_EQ(d.coin, w.coin);
        EXPECT_EQ(d.cs1, w.cs1);
        EXPECT_EQ(d.cs2, w.cs2);
        EXPECT_EQ(std::vector<int>(d.ac, d.ac + 3), std::vector<int>(w.ac, w.ac + 3));
        EXPECT_EQ(std::vector<int>(d.shop, d.shop + 2), std::vector<int>(w.shop, w.shop + 2));
    }
}

TEST_F(Command, ExitLeavesWithoutAKeyWait) {
    // The key left in the script is there on purpose: if /exit did wait, the transcript would show
    // a pause before the exit.
    const auto r = console("type /exit\nkey none\n");
    EXPECT_EQ(r.transcript, "[[cursor on]]" + PROMPT + "[[typed /exit]]\n[[exit 0]]\n");
}

TEST_F(Command, WordsOnOneLineAreTakenOnePerPass) {
    const auto r = console("type /versions /compile\nkey none\nkey none\ntype /exit\n");
    // The typed marker appears once, for the whole line. The second pass finds /compile already
    // waiting, so its prompt is followed directly by the answer.
    const std::string want = "[[cursor on]]" + PROMPT + "[[typed /versions /compile]]\n\n[[c 12]]当前游戏版本:v1.2-pre1\n提示:输入/compile查看当前版本编译日志\n[[pause none]]" +
                             PROMPT + "\n[[c 10]]编译:v1.2.0.50\n[[pause none]]" + PROMPT + "[[typed /exit]]\n[[exit 0]]\n";
    EXPECT_EQ(r.transcript, want);
}

TEST_F(Command, TheLastDebugModeWins) {
    // Going from 3 down to 1 shows that the later command replaces the mode and does not keep the
    // higher one.
    console("type /test2-8-3\nkey none\ntype /test2-8-1\nkey none\ntype /exit\n");
    EXPECT_EQ(dd::test_2_8, 1);
    // Nothing sets it back to 0.
    console("type /help\nkey none\ntype /exit\n");
    EXPECT_EQ(dd::test_2_8, 1);
}

}  // namespace
