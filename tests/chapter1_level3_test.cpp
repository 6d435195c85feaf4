// Level 3: the candy, the hidden wall's press counter, the flowers and the
// one-shot password.
#include <string>

#include "chapter1/level3.h"
#include "chapter1/screens.h"
#include "shell/rand.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::presses;
// Easy: down onto the candy (3,1), then round to the stone at (10,1).
const std::string kEasyWay = "SS.SDDSSDSDDSSAAAASA";
// From (1,3) after the wall at (1,4) has opened: along row 1, down and
// round to the monster at (10,1).
const std::string kOpenedToMonster = "DDDSSAAAASSSDSDDSSAAAASA";
// From (1,3): twelve D presses open the wall whatever the target and leave
// the player at (1,7); then by the flowers (6,10) to the monster.
const std::string kHardWay = "DDDDDDDDDDDD" "SSAAAASSSDSDDWDDDD" "AAAASSSAAAASA";

// Predicts the two digits the level draws after dd::srand(seed): flowers first, then target, both
// from 1 to 9. The order must match the level's own draws, or the hard answers below come out
// swapped. With target 3 and flowers 7 the result is 100 + 30 + 7 = 137.
int digits_for(unsigned seed, int& flowers, int& target) {
    dd::srand(seed);
    flowers = dd::rand() % 9 + 1;
    target = dd::rand() % 9 + 1;
    // The two draws above moved the generator on, so it is seeded again; a run that follows
    // directly then draws the same two digits.
    dd::srand(seed);
    return 100 + target * 10 + flowers;
}

class Level3 : public test::GameTest {
protected:
    // Plays a script against case3 on one difficulty. cleared goes into dd::cs[1]: the default 3
    // makes the visit a replay with no opening story and no reward, while 2 makes it a first
    // visit, whose story takes one key before the first move.
    test::Run run(int difficulty, const std::string& script, int cleared = 3) {
        dd::difficulty = difficulty;
        dd::cs[1] = cleared;
        return test::play(script, [](dd::Handle h) { dd::case3(h); });
    }
};

TEST_F(Level3, WaysThroughAndEndings) {
    int flowers = 0, target = 0;
    const int hard_answer = digits_for(7, flowers, target);
    const std::string wrong = std::string("密码错误!密码错误!");
    struct Case {
        const char* name;
        int difficulty;
        std::string script;
        bool wins;
        std::string story;
    } cases[] = {
        {"easy stone", 1, presses(kEasyWay) + "type 137\nkey none\n", true, "温馨的小屋"},
        {"normal monster", 2, presses("DD" "DDDDDDD" + kOpenedToMonster) + "type 713\nkey none\n", true, "温馨的小屋"},
        {"hard monster", 3, presses("DD" + kHardWay) + "type " + std::to_string(hard_answer) + "\nkey none\n", true,
         "温馨的小屋"},
        {"easy wrong password", 1, presses(kEasyWay) + "type 138\nkey none\n", false, wrong},
        {"normal poisoned candy at once", 2, presses("SS."), false, "这糖有毒"},
        {"easy candy, then the poisoned one", 1, presses("SS.SDDSSDSS."), false, "这糖有毒"},
        {"easy door", 1, presses("DDSSSSSDSDDWDDDDWWWWW."), false, "一具尸体"},
        {"normal door", 2, presses("DD" "DDDDDDD" "DDDSSAAAASSSDSDDWDDDDWWWWW."), false, "一具尸体"},
        {"hard door", 3, presses("DD" "DDDDDDDDDDDD" "SSAAAASSSDSDDWDDDDWWWWW."), false, "一具尸体"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // State and save file are cleared for each row, since a winning row sets dd::cs[1] to 3
        // and writes userdata.txt, while a losing row checks that no such file exists.
        dd::reset_state(0);
        std::filesystem::remove("userdata.txt");
        dd::srand(7);
        auto r = run(c.difficulty, "key none\n" + c.script, 2);
        std::string end = test::last_screen(r.transcript);
        EXPECT_NE(end.find(c.story), std::string::npos) << end;
        EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos) << "did not end where expected";
        if (c.wins) {
            EXPECT_NE(end.find("恭喜获得:[金币]x10\n[[c 7]]\n按任意键返回首页\n[[pause none]]"),
                      std::string::npos)
                << end;
            EXPECT_EQ(dd::cs[1], 3);
            EXPECT_EQ(test::slurp("userdata.txt"), "Wc000");
        } else {
            EXPECT_NE(end.find("过关失败,按任意键返回主页\n[[pause none]]"), std::string::npos) << end;
            EXPECT_EQ(dd::cs[1], 2);
            EXPECT_EQ(dd::coin, 0);
            EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
        }
    }
}

TEST_F(Level3, StoneOrMonsterAsksForThePassword) {
    auto easy = run(1, presses(kEasyWay) + "type 137\nkey none\n");
    // The easy prompt runs straight into its sleep; the normal one below has an exclamation mark
    // first, so neither search string matches the other prompt.
    EXPECT_NE(easy.transcript.find("请输入密码[[sleep"), std::string::npos);
    // The cursor shows only while the number is read.
    EXPECT_NE(easy.transcript.find("[[cursor on]][[typed 137]]\n[[cursor off]]"), std::string::npos)
        << easy.transcript.substr(easy.transcript.size() - 600);
    auto normal = run(2, presses("DD" "DDDDDDD" + kOpenedToMonster) + "type 137\nkey none\n");
    EXPECT_NE(normal.transcript.find("请输入密码![[sleep"), std::string::npos);
    // A replay: no reward, the colour is not reset after the story.
    EXPECT_EQ(normal.transcript.find("恭喜获得"), std::string::npos);
    EXPECT_NE(test::last_screen(normal.transcript).find("是家吗?[[sleep"), std::string::npos);
}

// Reaching (1,3) arms the counter at 0, and later D presses add one each, whether the player moves
// or is stopped. On normal the wall opens at seven: after DD A D the returning D is press 1, five
// more make 6 and the wall holds, six more make 7 and it opens.
TEST_F(Level3, PressCounterOpensTheWall) {
    struct Case {
        const char* name;
        int difficulty;
        std::string presses;
        bool open;
        int row, col;
    } cases[] = {
        {"the arriving press is not counted; six change nothing", 2, "DD" "DDDDDD", false, 1, 3},
        {"the seventh opens the wall and walks in", 2, "DD" "DDDDDDD", true, 1, 4},
        {"presses count away from (1,3) and do not re-arm", 2, "DD" "A" "D" "DDDDD", false, 1, 3},
        {"the seventh of those opens", 2, "DD" "A" "D" "DDDDDD", true, 1, 4},
        {"easy never arms", 1, "DD" "DDDDDDDDDDDD", false, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = run(c.difficulty, presses(c.presses));
        auto g = test::last_grid(r.transcript);
        ASSERT_EQ(g.cells.size(), 12u);
        EXPECT_EQ(g.row, c.row);
        EXPECT_EQ(g.col, c.col);
        if (c.open) {
            EXPECT_EQ(g.cells[10][1], "怪");
            EXPECT_EQ(g.attrs[10][1], 9);
        } else {
            EXPECT_EQ(g.cells[10][1], "  ");
            EXPECT_EQ(g.cells[1][4], "墙");
        }
    }
    // After the wall is open further D presses count nothing.
    auto r = run(2, presses("DD" "DDDDDDD" "DDDDDDDD"));
    auto g = test::last_grid(r.transcript);
    // From (1,4) three of the eight presses reach (1,7) and the other five run into the wall at
    // (1,8). Eight is more than the target of 7, so a counter still running would have reached it
    // again.
    EXPECT_EQ(g.col, 7);
}

TEST_F(Level3, CandyGlyphsAndTheEasyStone) {
    auto r = run(1, "");
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.cells[3][1], "糖");
    EXPECT_EQ(g.attrs[3][1], 12);
    EXPECT_EQ(g.cells[2][3], "  ");
    EXPECT_EQ(g.cells[1][10], "门");
    EXPECT_EQ(g.attrs[1][10], 1);
    EXPECT_EQ(g.cells[6][10], "花");
    EXPECT_EQ(g.attrs[6][10], 14);
    EXPECT_EQ(g.cells[10][1], "  ");
    // Eating the candy clears it, puts a poisoned one at (8,4) and the stone.
    r = run(1, presses("SS.S"));
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.cells[3][1], "  ");
    EXPECT_EQ(g.cells[8][4], "糖");
    EXPECT_EQ(g.attrs[8][4], 4);
    EXPECT_EQ(g.cells[10][1], "石");
    EXPECT_EQ(g.attrs[10][1], 9);
    // Normal and hard: the candy is poisoned and (2,3) walled.
    r = run(3, "");
    g = test::last_grid(r.transcript);
    // Both kinds of candy have the same glyph and the colour tells them apart: 12 for the good
    // one, 4 for the poison.
    EXPECT_EQ(g.attrs[3][1], 4);
    EXPECT_EQ(g.cells[2][3], "墙");
}

// The hint heads the screen. Normal names three flowers in fixed words, while hard prints the
// drawn digit, so the hard text has to be built from the seed.
TEST_F(Level3, FlowerHints) {
    int flowers = 0, target = 0;
    digits_for(99, flowers, target);
    // Two presses reach (1,3) and twelve count. Even with a target of 9 the wall opens on the
    // ninth and the last three carry the player to (1,7), so one route serves both difficulties.
    const std::string to_flowers = "DDDDDDDDDDDDDDSSAAAASSSDSDDWDDDD";
    const std::string hard_hint = std::string("你在地上发现了") + std::to_string(flowers) + "朵小花,十分漂亮,小花旁边放着一张纸条:一人站杆顶";
    struct Case {
        int difficulty;
        std::string presses;
        std::string hint;
    } cases[] = {
        {2, "", "你在起点处发现一张纸条:你只有1次机会输入密码"},
        {2, to_flowers, "你在地上发现了三朵小花,十分漂亮"},
        {3, to_flowers, hard_hint},
        {3, to_flowers + "AAA", hard_hint},  // the hint stays after walking away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presses);
        dd::srand(99);
        auto r = run(c.difficulty, presses(c.presses));
        // rfind with position 0 can match at index 0 alone, so this asks that the screen starts
        // with the hint and does not merely contain it.
        EXPECT_EQ(test::last_screen(r.transcript).rfind("[[c 13]]" + c.hint + "\n\n", 0), 0u)
            << test::last_screen(r.transcript).substr(0, 200);
    }
}

// The typed text is read as a decimal integer: leading blanks, a plus sign and leading zeros are
// accepted, and reading stops at the first character that does not fit. So 731xyz gives 731, while
// 1 37 gives 1 and fails. On normal several orders of 1, 3 and 7 are right, which lets the rows
// use different numbers.
TEST_F(Level3, PasswordIsReadAsAFormattedInteger) {
    struct Case {
        const char* typed;
        bool right;
    } cases[] = {
        {"137", true}, {"0137", true}, {"731xyz", true}, {"   317", true}, {"+371", true},
        {"138", false}, {"-137", false}, {"1 37", false}, {"abc", false}, {"1370", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Text left over from one row, such as the xyz after 731, must not become input of the
        // next.
        dd::reset_input();
        auto r = run(2, presses("DD" "DDDDDDD" + kOpenedToMonster) + "type " + c.typed + "\nkey none\n");
        bool right = test::last_screen(r.transcript).find("温馨的小屋") != std::string::npos;
        EXPECT_EQ(right, c.right);
    }
}

// A failed read has to use up the whole typed line. If abc or def stayed behind, the next read
// would get it in place of fresh.
TEST_F(Level3, FailedReadLeavesNoTypeAhead) {
    std::string next;
    dd::difficulty = 2;
    dd::cs[1] = 3;
    auto r = test::play(presses("DD" "DDDDDDD" + kOpenedToMonster) + "type abc def\nkey none\ntype fresh\n",
                        [&](dd::Handle h) {
                            dd::case3(h);
                            next = dd::read_word(dd::Handle{});
                        });
    EXPECT_NE(r.transcript.find("密码错误!密码错误!"), std::string::npos);
    EXPECT_EQ(next, "fresh");
}

// On hard the number must be exactly 1, target, flowers in that order, unlike normal, where 731 is
// accepted as well as 137.
TEST_F(Level3, HardPasswordIsOneTargetFlowers) {
    // A seed whose digits make 137 the hard answer, and one whose do not.
    unsigned lucky = 0;
    int flowers = 0, target = 0;
    // One pair of digits in 81 gives 137, so a match is expected early. Zero means not found,
    // which is why the seeds start at 1.
    for (unsigned seed = 1; seed < 100000 && lucky == 0; ++seed) {
        if (digits_for(seed, flowers, target) == 137) lucky = seed;
    }
    ASSERT_NE(lucky, 0u);
    const int answer = digits_for(5, flowers, target);
    // If seed 5 itself gave 137, the rows that type 137 and expect a refusal would contradict the
    // first row.
    ASSERT_NE(answer, 137);
    const int swapped = 100 + flowers * 10 + target;
    struct Case {
        unsigned seed;
        int typed;
        bool right;
    } cases[] = {
        {5, answer, true},
        {5, answer + 100, false},  // the right digits outside 100..199
        {5, 137, false},
        {5, 731, false},
        {lucky, 137, true},
        {lucky, 173, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dd::reset_input();
        dd::srand(c.seed);
        auto r = run(3, presses("DD" + kHardWay) + "type " + std::to_string(c.typed) + "\nkey none\n");
        bool right = test::last_screen(r.transcript).find("温馨的小屋") != std::string::npos;
        EXPECT_EQ(right, c.right);
    }
    // When both digits are equal, as in 155, the swapped number is the answer itself and a refusal
    // cannot be expected.
    if (swapped != answer) {
        dd::srand(5);
        auto r = run(3, presses("DD" + kHardWay) + "type " + std::to_string(swapped) + "\nkey none\n");
        EXPECT_EQ(test::last_screen(r.transcript).find("温馨的小屋"), std::string::npos);
    }
}

// Shows the story with cs[1] at 2 and its absence with 3. The wait comes directly after the colour
// reset, with no line telling the player to press a key.
TEST_F(Level3, OpeningStoryGoesStraightToTheKey) {
    auto r = run(2, "key none\n", 2);
    EXPECT_NE(r.transcript.find("请输入3位密码"), std::string::npos);
    EXPECT_NE(r.transcript.find("寻找线索吧![[sleep"), std::string::npos);
    EXPECT_NE(r.transcript.find("[[c 7]]\n[[pause none]]"), std::string::npos);
    EXPECT_EQ(r.transcript.find("按任意键继续游戏"), std::string::npos);
    r = run(2, "", 3);
    EXPECT_EQ(r.transcript.find("请输入3位密码"), std::string::npos);
}

}  // namespace

namespace {

using End = dd::Level3::End;

// Turns on the map, drawn before, then the cells each changes: digits are cell
// codes (3 candy, 4 poison, 5 flowers, 6 the stone or monster), '@' is the
// player. The password digits stay at their defaults: the wall opens at press
// 7.

// D presses counted towards the hidden wall so far.
dd::Level3 pressed(int presses) {
    dd::Level3 s;
    s.presses = presses;
    return s;
}

// The presses counted and whether the flowers were found, after the turn.
std::function<void(const dd::Level3&)> counted(int presses, bool flowers_found) {
    // Captures by copy, because the check is stored in a Turn and called after counted() has
    // returned.
    return [=](const dd::Level3& s) {
        EXPECT_EQ(s.presses, presses);
        EXPECT_EQ(s.flowers_found, flowers_found);
    };
}

using Turn = test::Turn<dd::Level3>;
using Level3Turn = test::TurnTest<dd::Level3>;

TEST_P(Level3Turn, MapBeforeAndAfter) { check(dd::kLevel3); }

// The board the turns below start from, named once: test::at() puts the
// player on it and changes the cells a case needs.
const test::Picture kBoard = {"111111111111",
                              "100010001121",
                              "101011100101",
                              "131000001101",
                              "100011101101",
                              "111000010101",
                              "100001000051",
                              "111100011101",
                              "100101010001",
                              "110000000111",
                              "100110101111",
                              "111111111111"};

// Each Turn gives name, difficulty, starting state, starting board, key, further script input,
// changed cells, ending and state check. The changed cells begin at the row given first, and a
// space means no change. The first Turn starts at row 2: (2,1) becomes empty, the player stands on
// (3,1), (8,4) becomes poison and (10,1) the stone. Normal boards get a wall at (2,3) and poison
// at (3,1). After pressed(6) the next D is press 7, which opens the wall and returns the counter
// to kIdle; after pressed(5) it makes 6 and the player stays put.
INSTANTIATE_TEST_SUITE_P(, Level3Turn, ::testing::Values(
    Turn{"easy: the candy moves the poison and brings the stone", 1, pressed(dd::Level3::kIdle),
         test::at(kBoard, 2, 1), "S", "key none\n",
         {2, {" 0",
              " @",
              "",
              "",
              "",
              "",
              "    4",
              "",
              " 6"}}, End::none, counted(dd::Level3::kIdle, false)},
    Turn{"normal: the candy at the start is poison", 2, pressed(dd::Level3::kIdle),
         test::at(kBoard, 2, 1, {{2, 3, '1'}, {3, 1, '4'}}), "S", "",
         {2, {" 0",
              " @"}}, End::poisoned, counted(dd::Level3::kIdle, false)},
    Turn{"normal: (1,3) starts the count of D presses", 2, pressed(dd::Level3::kIdle),
         test::at(kBoard, 1, 2, {{2, 3, '1'}, {3, 1, '4'}}), "D", "",
         {1, {"  0@"}}, End::none, counted(0, false)},
    Turn{"easy: no count", 1, pressed(dd::Level3::kIdle),
         test::at(kBoard, 1, 2), "D", "",
         {1, {"  0@"}}, End::none, counted(dd::Level3::kIdle, false)},
    Turn{"the press that reaches the target opens the wall and walks in", 2, pressed(6),
         test::at(kBoard, 1, 3, {{2, 3, '1'}, {3, 1, '4'}}), "D", "",
         {1, {"   0@",
              "",
              "",
              "",
              "",
              "",
              "",
              "",
              "",
              " 6"}}, End::none, counted(dd::Level3::kIdle, false)},
    Turn{"a press short of the target is stopped by the wall", 2, pressed(5),
         test::at(kBoard, 1, 3, {{2, 3, '1'}, {3, 1, '4'}}), "D", "",
         {}, End::none, counted(6, false)},
    Turn{"the flowers are found", 2, pressed(dd::Level3::kIdle),
         test::at(kBoard, 6, 9, {{2, 3, '1'}, {3, 1, '4'}}), "D", "",
         {6, {"         0@"}}, End::none, counted(dd::Level3::kIdle, true)},
    Turn{"the door is a trap", 2, pressed(dd::Level3::kIdle),
         test::at(kBoard, 2, 10, {{2, 3, '1'}, {3, 1, '4'}}), "W", "",
         {1, {"          @",
              "          0"}}, End::door, counted(dd::Level3::kIdle, false)},
    Turn{"the stone asks for the password", 2, pressed(dd::Level3::kIdle),
         test::at(kBoard, 10, 2, {{2, 3, '1'}, {3, 1, '4'}, {10, 1, '6'}}), "A", "",
         {10, {" @0"}}, End::stone, counted(dd::Level3::kIdle, false)}),
    [](const auto& info) { return test::case_name(info.param.name); });

}  // namespace
