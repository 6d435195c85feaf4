// Level 8's pipe and flight rules: the field, the stages and gates, the
// frame, the judgement of a cell and one step of motion.
#include "chapter2/flight.h"

#include <string>

#include "shell/toolkit.h"

namespace dd::flight {

namespace {

// A run of identical columns, first to last inclusive. Each character is a Code digit ('8' is
// LOWER, '9' is UPPER), and build_field reads all 15.
struct Span {
    int first;
    int last;
    const char* cells;  // rows 0..14 top to bottom
};

// Every column not listed is wall, 13 floor cells, wall.
constexpr Span SPANS[] = {
    {0, 0, "111111111111111"},
    {77, 77, "111111110000001"},
    {88, 89, "111110000001111"},
    {94, 95, "100000001110001"},
    {99, 101, "111100000000001"},
    {124, 125, "100000000001111"},
    {126, 126, "111100000001111"},
    {127, 128, "111100000000001"},
    {133, 133, "100000000000011"},
    {134, 134, "100000000001111"},
    {135, 135, "111000000000011"},
    {136, 137, "111100000000001"},
    {138, 138, "111000000000001"},
    {171, 174, "100000010000001"},
    {175, 175, "199999918888881"},
    {201, 205, "100000010000001"},
    {206, 206, "199999918888881"},
    {223, 227, "100000010000001"},
    {228, 228, "199999918888881"},
    {237, 237, "133333333333331"},
    {243, 247, "100000010000001"},
    {248, 248, "199999918888881"},
    {278, 278, "111100000000001"},
    {279, 279, "111111111000001"},
    {280, 280, "111100000000001"},
    {294, 294, "122222222222221"},
    {324, 324, "111111111111111"},
};

// These must match the columns in SPANS, since apply_gate_event rewrites them in place.
constexpr int GATE_3 = 228;
constexpr int GATE_4 = 248;
constexpr int NARROWS = 279;

// Stage k is STAGES[k - 1]. The values of over must rise down the table, because stage_for takes
// the last row passed.
struct Stage {
    int over;  // the stage starts once the mileage exceeds this
    int attr;
    const char* line;
};

constexpr Stage STAGES[] = {
    {-1, 13, "按W上升 碰到墙壁就会G"},
    {49, 14, "太棒了,看来你已经熟悉了基本操作!"},
    {69, 9, "既然这样,就给你上点小难度吧!"},
    {139, 13, "这都能过去!!! 厉害啊!!!"},
    {149, 14, "为了防止你玩游戏大脑爆炸,给你来一些计算题吧!"},
    {159, 9, "32+57=?  上:89  下:90"},
    {179, 9, "58/29=? 上:2  下:2.2"},
    {209, 9, "250/2=?  上:125  下:135"},
    {229, 9, "32*5+1=?  上:161  下:171"},
    {249, 13, "!你居然算出来了所有的题!接下来没有内容了,随便玩玩吧"},
};
constexpr int STAGE_COUNT = static_cast<int>(sizeof STAGES / sizeof STAGES[0]);
// The second question is harder on hard.
constexpr const char* STAGE7_HARD = "10%+58/29+0.3=?  上:2.3  下:2.4";

// A gate column: one label in rows 1-6, wall in row 7, the other in 8-13.
void set_gate(Field& f, int col, int above, int below) {
    for (int r = 1; r <= 6; ++r) f.cell[r][col] = above;
    for (int r = 8; r <= 13; ++r) f.cell[r][col] = below;
}

void cell_out(Handle h, int attr, const char* glyph) {
    say(h, attr, glyph);
}

}  // namespace

Field build_field() {
    Field f;
    for (int c = 0; c < COLS; ++c) {
        f.cell[0][c] = WALL;
        f.cell[ROWS - 1][c] = WALL;
        for (int r = 1; r < ROWS - 1; ++r) f.cell[r][c] = FLOOR;
    }
    // Each span replaces whole columns, borders included, so this must follow the default fill.
    for (const Span& s : SPANS)
        for (int c = s.first; c <= s.last; ++c)
            for (int r = 0; r < ROWS; ++r) f.cell[r][c] = s.cells[r] - '0';
    return f;
}

Flight start(int debug_mode) {
    Flight fl;
    fl.field = build_field();
    // Only the column moves; stage stays 1 until the first update. Column 150 is mileage 148,
    // which lifts it straight to stage 4.
    switch (debug_mode) {
    case 1: fl.col = 150; break;
    case 2: fl.col = 215; break;
    case 3: fl.col = 250; break;
    default: break;
    }
    return fl;
}

int stage_for(int mileage, int stage) {
    // Searching from the last stage down lets a debug start skip stages. Mileage 49 keeps stage 1,
    // since 49 > 49 fails; 50 gives stage 2.
    for (int k = STAGE_COUNT; k > stage; --k)
        if (mileage > STAGES[k - 1].over) return k;
    return stage;
}

void apply_gate_event(Field& f, int mileage) {
    // Highest threshold first, so one branch runs per call. At mileage 272 the player is in column
    // 274, five short of the narrows, when rows 4-7 open and rows 10-12 close; rows 9 and 13 stay
    // open.
    if (mileage >= 272) {
        for (int r = 4; r <= 7; ++r) f.cell[r][NARROWS] = FLOOR;
        for (int r = 10; r <= 12; ++r) f.cell[r][NARROWS] = WALL;
    } else if (mileage >= 240) {
        // Undoes the swap made at 235. The player is then in column 242, one step before the
        // dividing wall of columns 243-247.
        set_gate(f, GATE_4, UPPER, LOWER);
    } else if (mileage >= 235) {
        set_gate(f, GATE_4, LOWER, UPPER);
    } else if (mileage >= 220) {
        set_gate(f, GATE_3, LOWER, UPPER);
    }
}

void update(Flight& fl) {
    fl.stage = stage_for(fl.mileage(), fl.stage);
    apply_gate_event(fl.field, fl.mileage());
}

void frame(Handle h, Flight& fl) {
    const Stage& s = STAGES[fl.stage - 1];
    sayln(h, s.attr, fl.stage == 7 && difficulty == 3 ? STAGE7_HARD : s.line);
    say(h, 9, "累计里程:");
    out_int(h, fl.mileage());
    endl(h);

    // The line above used the stage from the previous update, so at mileage 50 it is still stage
    // 1's. The window below, and judge after the frame, see the new stage and labels.
    update(fl);

    for (int r = 0; r < ROWS; ++r) {
        for (int c = fl.col - VIEW_LEFT; c < fl.col - VIEW_LEFT + VIEW; ++c) {
            if (r == fl.row && c == fl.col) {
                cell_out(h, 7, "我");
                continue;
            }
            if (r == fl.row && c == fl.col - 1) {
                cell_out(h, 9, "喷");
                continue;
            }
            switch (fl.field.at(r, c)) {
            case WALL: cell_out(h, 10, "墙"); break;
            case DOOR: cell_out(h, 9, "门"); break;
            // Off easy this looks like floor and is flown through, so judge must get the same
            // difficulty.
            case EASY_DOOR:
                if (difficulty == 1)
                    cell_out(h, 9, "门");
                else
                    out_text(h, "  ");
                break;
            case UPPER: cell_out(h, 9, "上"); break;
            case LOWER: cell_out(h, 12, "下"); break;
            default: out_text(h, "  "); break;
            }
        }
        endl(h);
    }
}

Outcome judge(const Flight& fl, int difficulty) {
    switch (fl.field.at(fl.row, fl.col)) {
    case WALL: return Outcome::crash;
    case DOOR: return Outcome::exit;
    case EASY_DOOR: return difficulty == 1 ? Outcome::exit : Outcome::none;
    // The code counts, not the height: gate 3 has LOWER on top after its swap, so in stage 8 the
    // upper half loses.
    case LOWER: return fl.stage == 6 || fl.stage == 8 || fl.stage == 9 ? Outcome::wrong : Outcome::none;
    case UPPER: return fl.stage == 7 ? Outcome::wrong : Outcome::none;
    default: return Outcome::none;
    }
}

void advance(Flight& fl, bool w_held) {
    int v = 0;
    if (w_held) {
        v = RISE;
    } else {
        v += GRAVITY;
        if (v > MAX_FALL) v = MAX_FALL;
    }
    // Only the landing cell is judged. W in row 1 gives row -1, which at() reads as wall, so the
    // flight crashes.
    fl.row += v;
    fl.col += 1;
}

}  // namespace dd::flight
