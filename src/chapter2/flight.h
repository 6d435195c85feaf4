// Level 8, the jetpack pipe: the field, the flight rules and the frame, kept
// apart from the screen in level8.cpp so that tests, the walkthrough planner and the
// benchmark drive exactly the rules the game plays by.
#pragma once

#include <array>

#include "shell/state.h"

namespace dd::flight {

inline constexpr int ROWS = 15;
inline constexpr int COLS = 325;
// The window shows columns player column - 2 to player column + 17.
inline constexpr int VIEW_LEFT = 2;
inline constexpr int VIEW = 20;
inline constexpr int START_ROW = 6;
inline constexpr int START_COL = 2;

// Vertical motion: nothing carries over between steps.
inline constexpr int RISE = -2;
inline constexpr int GRAVITY = 1;
inline constexpr int MAX_FALL = 1;

// Cell codes of the pipe.
enum Code { FLOOR = 0, WALL = 1, DOOR = 2, EASY_DOOR = 3, LOWER = 8, UPPER = 9 };

struct Field {
    std::array<std::array<int, COLS>, ROWS> cell{};
    // Outside the field counts as wall: the only way out is a rise above
    // row 0, and that touches the top wall.
    int at(int r, int c) const {
        return r < 0 || r >= ROWS || c < 0 || c >= COLS ? WALL : cell[r][c];
    }
};

// The pipe as it stands when the level is entered.
Field build_field();

enum class Outcome { none, crash, exit, wrong };

struct Flight {
    Field field;
    int row = START_ROW;
    int col = START_COL;
    int stage = 1;
    bool first = true;
    int mileage() const { return col - START_COL; }
};

// A fresh flight; debug mode 1, 2 or 3 starts at column 150, 215 or 250.
Flight start(int debug_mode);

// The stage at this mileage, never lower than `stage`.
int stage_for(int mileage, int stage);

// The gate labels and the change of column 279 for this mileage; applying it
// again is harmless, and the game applies it on every frame.
void apply_gate_event(Field& f, int mileage);

// Steps 2 to 4 of a frame: the stage line and the mileage, then the stage
// and gate update, then the 15 x 20 window. The caller clears first.
void frame(Handle h, Flight& fl);

// Stage and gate update alone (what frame does between its two halves).
void update(Flight& fl);

// What the player's cell means now.
Outcome judge(const Flight& fl, int difficulty);

// One step of motion: W held rises two rows, otherwise fall one; always one
// column to the right.
void advance(Flight& fl, bool w_held);

}  // namespace dd::flight
