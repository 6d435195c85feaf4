// Helpers for the level tests: key scripts, screens read back out of a
// transcript, and grids written as rows of text.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chapter1/grid.h"
#include "chapter1/play.h"
#include "support/harness.h"

namespace test {

// Script lines for single key presses: "SSD" gives "key S", "key S",
// "key D"; "." stands for a key released before the poll ("key none").
std::string presses(const std::string& keys);

// Script lines for tokens: "D D cD 1 none D+S" gives one "key" line each;
// "cX" is Ctrl+X.
std::string keys(std::string_view tokens);

// The same token repeated n times, each followed by a space.
std::string times(std::string_view token, int n);

// A story as the typewriter shows it: every space breaks the line.
std::string typed(std::string text);

// The transcript text with every [[...]] marker removed.
std::string strip_markers(const std::string& transcript);

// A screen's lines split into two-column glyphs (markers dropped): a Chinese
// character is one glyph, two ASCII characters are one.
std::vector<std::vector<std::string>> glyphs(const std::string& screen);

// Where a glyph first shows on the screen's lines, or (-1, -1).
std::pair<int, int> find_glyph(const std::vector<std::vector<std::string>>& rows, const std::string& glyph);

struct GridScreen {
    std::vector<std::vector<std::string>> cells;  // [row][column]
    std::vector<std::vector<int>> attrs;          // the colour each was drawn in
    int row = -1;                                 // the player, -1 when not drawn
    int col = -1;
};

// The grid of the last draw pass in `transcript`: the lines after the last
// clear that consist of whole two-column cells only.
GridScreen last_grid(const std::string& transcript);

// A level's working grid and player as rows of text: one character a cell,
// the cell code as a digit, '@' for the player; `other` names the codes
// that are not digits (level 7's spikes and light), as code-character pairs.
using Picture = std::vector<std::string>;
Picture picture(const dd::Grid& g, int pr, int pc, const std::vector<std::pair<int, char>>& other = {});

// The other way: the grid of a picture, the player found at '@' (floor under
// it).
struct Placed {
    dd::Grid g;
    int pr = -1;
    int pc = -1;
};
Placed place(const Picture& rows);

// Sets a level's grid and player from a picture.
template <class S>
void set_picture(S& s, const Picture& rows) {
    Placed p = place(rows);
    s.g = p.g;
    s.pr = p.pr;
    s.pc = p.pc;
}

// A case's picture on a board its test names once: `board` with the cells
// the case changes and the player at (row, col).
struct Cell {
    int row, col;
    char code;
};
Picture at(Picture board, int row, int col, const std::vector<Cell>& cells = {});

template <class S>
Picture picture_of(const S& s) {
    return picture(s.g, s.pr, s.pc);
}

// A test name for a case told in words: letters and digits stay, every run
// of anything else becomes one '_'.
std::string case_name(std::string_view words);

// One turn of `level` on `s` as the loop plays it after its key wait, with
// `chord` held ("D", "D+S", "none"); `then` holds script lines for the key
// waits inside the turn (an interlude's prompt). Returns how the turn ended.
template <class S>
typename S::End turn(const dd::Level<S>& level, S& s, const std::string& chord, const std::string& then = "") {
    typename S::End end = S::End::none;
    play("key " + chord + "\n" + then, [&](dd::Handle h) {
        dd::pause(dd::Handle{});
        end = dd::take_turn(level, h, s);
    });
    return end;
}

// What a turn changes on a picture: rows from `row` down, drawn over the
// picture before the turn; a space (or the end of a short row) is a cell the
// turn leaves as it was.
struct Changes {
    int row = 0;
    Picture rows;
};
Picture overlay(const Picture& before, const Changes& changes);

// One turn of a level as its tests tell it: the state before (its grid and
// player from `before`), the keys, the cells the turn changes, how the turn
// ends (not asked when absent) and what else must hold of the state after.
template <class S>
struct Turn {
    const char* name;
    int difficulty;
    S state;
    Picture before;
    const char* chord;
    const char* then;  // script lines for an interlude's prompt
    Changes changes;
    std::optional<typename S::End> end;
    std::function<void(const S&)> also = nullptr;
};

template <class S>
void PrintTo(const Turn<S>& t, std::ostream* os) {
    *os << t.name;
}

// The fixture of a level's table of turns: check() plays the case's turn.
template <class S>
class TurnTest : public GameTest, public ::testing::WithParamInterface<Turn<S>> {
protected:
    void check(const dd::Level<S>& level) {
        const Turn<S>& t = this->GetParam();
        dd::difficulty = t.difficulty;
        S s = t.state;
        set_picture(s, t.before);
        typename S::End end = turn(level, s, t.chord, t.then);
        if (t.end) {
            EXPECT_EQ(end, *t.end);
        }
        EXPECT_EQ(picture_of(s), overlay(t.before, t.changes));
        if (t.also) t.also(s);
    }
};

}  // namespace test
