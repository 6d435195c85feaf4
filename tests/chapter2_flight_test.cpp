// Level 8's rules on their own: the pipe, the stages, the gate events, what a
// cell means and the vertical rule.
#include <string>

#include <gtest/gtest.h>

#include "chapter2/flight.h"

namespace {

using dd::flight::Field;
using dd::flight::Flight;
using dd::flight::Outcome;

// Checks the flight rules without a screen, by building a Flight, moving it by hand and reading
// back its field, stage and judgement. A step in these tests is advance(), which moves the player,
// then update(), which brings the stage and the gate columns in line with the new position, then
// judge(), which rates the cell landed on. Mileage is the column minus 2, so column 228 is mileage
// 226. This helper turns one column into a string from top to bottom, one digit per cell, which
// works as long as the cell codes stay below 10.
std::string column(const Field& f, int c) {
    std::string s;
    for (int r = 0; r < dd::flight::ROWS; ++r) s += static_cast<char>('0' + f.cell[r][c]);
    return s;
}

TEST(Level8Field, ColumnsReadAsBuilt) {
    const Field f = dd::flight::build_field();
    const struct {
        int col;
        const char* cells;
    } cases[] = {
        {0, "111111111111111"},   {1, "100000000000001"},   {76, "100000000000001"},
        {77, "111111110000001"},  {89, "111110000001111"},  {95, "100000001110001"},
        {174, "100000010000001"}, {175, "199999918888881"}, {206, "199999918888881"},
        {237, "133333333333331"}, {279, "111111111000001"}, {294, "122222222222221"},
        {323, "100000000000001"}, {324, "111111111111111"},
    };
    for (const auto& c : cases) EXPECT_EQ(column(f, c.col), c.cells) << "column " << c.col;
}

TEST(Level8Field, RebuiltFreshOnEveryEntry) {
    // A flight that went past the gate events leaves its changes behind in its
    // own field only.
    Flight fl = dd::flight::start(3);
    // Mileage 278, reached by a jump over 272, where the narrows change. The change must still be
    // applied, so it cannot depend on landing on 272 exactly.
    fl.col = 280;
    dd::flight::update(fl);
    EXPECT_EQ(column(fl.field, 279), "111100001011101");
    EXPECT_EQ(column(dd::flight::start(0).field, 279), "111111111000001");
}

TEST(Level8Start, DebugModesChooseTheStartColumn) {
    // As mileage these are 0, 148, 213 and 248.
    const int cols[] = {2, 150, 215, 250};
    for (int mode = 0; mode < 4; ++mode) {
        const Flight fl = dd::flight::start(mode);
        EXPECT_EQ(fl.col, cols[mode]) << "mode " << mode;
        EXPECT_EQ(fl.row, 6);
        // The stage is 1 even for starts far down the pipe; it is the first update() that raises
        // it to fit the mileage.
        EXPECT_EQ(fl.stage, 1);
        EXPECT_TRUE(fl.first);
    }
}

// Most samples sit on both sides of a threshold, such as 49 and 50. The odd ones are the mileages
// of the gates and the exit: 173, 204, 226, 246 and 292 belong to columns 175, 206, 228, 248 and
// 294.
TEST(Level8Stages, FollowTheMileage) {
    const struct {
        int mileage, stage;
    } cases[] = {
        {0, 1},   {49, 1},  {50, 2},  {69, 2},  {70, 3},  {139, 3}, {140, 4}, {149, 4},
        {150, 5}, {159, 5}, {160, 6}, {173, 6}, {179, 6}, {180, 7}, {204, 7}, {209, 7},
        {210, 8}, {226, 8}, {229, 8}, {230, 9}, {246, 9}, {249, 9}, {250, 10}, {292, 10},
    };
    // Passing stage 1 as the current stage lets the mileage alone decide the result.
    for (const auto& c : cases) EXPECT_EQ(dd::flight::stage_for(c.mileage, 1), c.stage) << "mileage " << c.mileage;
    // Stages only grow.
    EXPECT_EQ(dd::flight::stage_for(10, 7), 7);
}

// Gate 3 swaps its labels at 220 and stays swapped. Gate 4 swaps at 235 and is restored at 240,
// before the player reaches it at 246. Column 279 changes shape at 272.
TEST(Level8GateEvents, SwapAndRestoreByMileage) {
    // Flown column by column as the game does: the changes stay in the field.
    Flight fl = dd::flight::start(0);
    const struct {
        int mileage;
        const char* gate3;
        const char* gate4;
        const char* narrows;
    } cases[] = {
        {219, "199999918888881", "199999918888881", "111111111000001"},
        {220, "188888819999991", "199999918888881", "111111111000001"},
        {234, "188888819999991", "199999918888881", "111111111000001"},
        {235, "188888819999991", "188888819999991", "111111111000001"},
        {239, "188888819999991", "188888819999991", "111111111000001"},
        {240, "188888819999991", "199999918888881", "111111111000001"},
        {271, "188888819999991", "199999918888881", "111111111000001"},
        {272, "188888819999991", "199999918888881", "111100001011101"},
        {292, "188888819999991", "199999918888881", "111100001011101"},
    };
    // Kept outside the case loop so that each mileage from 0 to 292 is updated once and in order:
    // the first case flies 0 to 219, the second only 220.
    int m = 0;
    for (const auto& c : cases) {
        for (; m <= c.mileage; ++m) {
            fl.col = m + 2;
            dd::flight::update(fl);
        }
        EXPECT_EQ(column(fl.field, 228), c.gate3) << "mileage " << c.mileage;
        EXPECT_EQ(column(fl.field, 248), c.gate4) << "mileage " << c.mileage;
        EXPECT_EQ(column(fl.field, 279), c.narrows) << "mileage " << c.mileage;
    }
}

// The labels mean different things per stage: the lower one is wrong in stages 6, 8 and 9, the
// upper one in stage 7. Easy doors let the player out on difficulty 1 and count as floor
// otherwise.
TEST(Level8Judge, CellsByLabelStageAndDifficulty) {
    const struct {
        int code, stage, difficulty;
        Outcome want;
    } cases[] = {
        {dd::flight::FLOOR, 6, 2, Outcome::none},
        {dd::flight::WALL, 1, 2, Outcome::crash},
        {dd::flight::DOOR, 10, 3, Outcome::exit},
        {dd::flight::EASY_DOOR, 9, 1, Outcome::exit},
        {dd::flight::EASY_DOOR, 9, 2, Outcome::none},
        {dd::flight::EASY_DOOR, 9, 3, Outcome::none},
        {dd::flight::LOWER, 6, 2, Outcome::wrong},
        {dd::flight::UPPER, 6, 2, Outcome::none},
        // The second question: the lower label is right on every difficulty.
        {dd::flight::UPPER, 7, 1, Outcome::wrong},
        {dd::flight::UPPER, 7, 2, Outcome::wrong},
        {dd::flight::LOWER, 7, 1, Outcome::none},
        {dd::flight::LOWER, 7, 3, Outcome::none},
        {dd::flight::LOWER, 8, 2, Outcome::wrong},
        {dd::flight::UPPER, 8, 2, Outcome::none},
        {dd::flight::LOWER, 9, 1, Outcome::wrong},
        {dd::flight::UPPER, 9, 1, Outcome::none},
        // Past the questions the labels are harmless.
        {dd::flight::LOWER, 10, 2, Outcome::none},
        {dd::flight::UPPER, 10, 2, Outcome::none},
    };
    for (const auto& c : cases) {
        Flight fl;
        // One planted cell is enough, since the player is put on the same row and column and no
        // built pipe is needed.
        fl.field.cell[5][40] = c.code;
        fl.row = 5;
        fl.col = 40;
        fl.stage = c.stage;
        EXPECT_EQ(dd::flight::judge(fl, c.difficulty), c.want)
            << "code " << c.code << " stage " << c.stage << " difficulty " << c.difficulty;
    }
}

TEST(Level8Judge, SwappedGateThreeIsSafeBelow) {
    Flight fl = dd::flight::start(2);
    // Mileage 226 is past the swap at 220, so row 10 now holds the upper label and row 3 the lower
    // one, the reverse of the freshly built gate.
    fl.col = 228;
    dd::flight::update(fl);
    ASSERT_EQ(fl.stage, 8);
    fl.row = 10;
    EXPECT_EQ(dd::flight::judge(fl, 2), Outcome::none);
    fl.row = 3;
    EXPECT_EQ(dd::flight::judge(fl, 2), Outcome::wrong);
}

TEST(Level8Judge, AboveThePipeIsTheTopWall) {
    Flight fl = dd::flight::start(0);
    // A rise is two rows, so row 1 leads to -1, which is outside the field. judge() has to answer
    // with a crash there without a cell to look at.
    fl.row = 1;
    fl.col = 10;
    dd::flight::advance(fl, true);
    EXPECT_EQ(fl.row, -1);
    EXPECT_EQ(dd::flight::judge(fl, 2), Outcome::crash);
}

// Every step moves one column on and either two rows up or one row down. Falling twice in a row
// goes 2, 3, 4, so the speed does not build up.
TEST(Level8Motion, NothingCarriesOverBetweenSteps) {
    Flight fl = dd::flight::start(0);
    const struct {
        bool w;
        int row, col;
    } steps[] = {{true, 4, 3}, {true, 2, 4}, {false, 3, 5}, {false, 4, 6}, {true, 2, 7}, {false, 3, 8}};
    for (const auto& s : steps) {
        dd::flight::advance(fl, s.w);
        EXPECT_EQ(fl.row, s.row);
        EXPECT_EQ(fl.col, s.col);
    }
}

TEST(Level8Motion, TheLaneDividerCanBeRisenThrough) {
    // Only the landing cell is judged: from row 8 a rise skips the row-7 wall.
    Flight fl = dd::flight::start(1);
    fl.col = 171;
    fl.row = 8;
    dd::flight::update(fl);
    // Makes sure there really is a wall between rows 8 and 6; otherwise the rise would prove
    // nothing.
    ASSERT_EQ(fl.field.cell[7][172], dd::flight::WALL);
    dd::flight::advance(fl, true);
    dd::flight::update(fl);
    EXPECT_EQ(fl.row, 6);
    EXPECT_EQ(dd::flight::judge(fl, 2), Outcome::none);
}

}  // namespace
