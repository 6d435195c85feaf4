// The console's screen as a grid of cells: text laid out as a terminal
// lays it out (line feeds, carriage returns, tabs, backspaces, a new row
// after the right edge), each wide character in two cells of its own. Pure: no system header, so the
// layout is tested on every build.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::win {

// The halves of a wide character (the console's COMMON_LVB_LEADING_BYTE
// and COMMON_LVB_TRAILING_BYTE).
inline constexpr std::uint16_t LEADING = 0x0100;
inline constexpr std::uint16_t TRAILING = 0x0200;

struct Cell {
    char16_t ch = u' ';
    std::uint16_t attr = 0;
    bool set = false;  // written by the text; a cell never written keeps what the screen has
};

class Grid {
public:
    // A grid `width` cells wide (at least 1) whose first row starts with the
    // cursor at column `col`. Cells never written are blanks in `blank_attr`.
    Grid(int width, int col, std::uint16_t blank_attr);

    // Writes UTF-16 text in `attr` at the cursor. The left half of a wide
    // character holds it, flagged LEADING; the right half is a blank flagged
    // TRAILING, which a console that draws each cell on its own shows as
    // the empty half, and one that knows wide characters leaves to the left
    // half. A wide character that would not fit the end of a row starts the
    // next one; characters of no width are dropped.
    void write(std::u16string_view text, std::uint16_t attr);

    int width() const { return width_; }
    // Rows reached: the cursor's row and every row written, from 0.
    int rows() const { return static_cast<int>(rows_.size()); }
    const Cell& at(int row, int col) const { return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
    // The first and last written column of a row; {-1, -1} for none.
    std::pair<int, int> written(int row) const;
    // Where the cursor is: after a row's last column, the start of the next.
    int cursor_row() const { return pending_ ? row_ + 1 : row_; }
    int cursor_col() const { return pending_ ? 0 : col_; }

private:
    void put(char16_t ch, std::uint16_t attr);
    void new_row();
    std::vector<std::vector<Cell>> rows_;
    int width_;
    int row_ = 0, col_ = 0;
    std::uint16_t blank_;
    bool pending_ = false;  // the last column was written: the next character starts a row
    char16_t high_ = 0;  // the first half of a surrogate pair, waiting for its second
};

}  // namespace plat::win
