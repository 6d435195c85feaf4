// Helpers for the level tests: key scripts, screens read back out of a
// transcript, and grids written as rows of text.
#pragma once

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
        dd::pause();
        end = dd::take_turn(level, h, s);
    });
    return end;
}

}  // namespace test
