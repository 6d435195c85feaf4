// Plain ASCII only.
#include "shell/platform/frontend/wincon/cells.h"

#include <algorithm>

#include "shell/platform/term/width.h"

namespace plat::win {

// Lays UTF-16 text out on rows of cells that grow as the cursor moves down. write() joins
// surrogate pairs, handles control characters and measures each character, then hands cells to
// put(), which stores them and advances the cursor, calling new_row() when a row is due. The wrap
// is delayed: filling the last column only sets pending_, and the next character decides whether a
// new row starts. pending_, the cursor and high_ outlive a call, so text may arrive in pieces,
// even split inside a surrogate pair.
Grid::Grid(int width, int col, std::uint16_t blank_attr)
    : width_(std::max(width, 1)), col_(std::clamp(col, 0, std::max(width, 1) - 1)), blank_(blank_attr) {
    rows_.emplace_back(static_cast<std::size_t>(width_), Cell{u' ', blank_, false});
}

// Goes by the set flag, not the content, so written blanks count and cells between the two columns
// may still be unwritten. `row` must be below rows(); it is not checked.
std::pair<int, int> Grid::written(int row) const {
    const auto& r = rows_[static_cast<std::size_t>(row)];
    int first = -1, last = -1;
    for (int c = 0; c < width_; ++c) {
        if (!r[static_cast<std::size_t>(c)].set) continue;
        if (first < 0) first = c;
        last = c;
    }
    return {first, last};
}

void Grid::new_row() {
    pending_ = false;
    ++row_;
    col_ = 0;
    if (row_ >= rows()) rows_.emplace_back(static_cast<std::size_t>(width_), Cell{u' ', blank_, false});
}

void Grid::put(char16_t ch, std::uint16_t attr) {
    if (pending_) new_row();
    rows_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(col_)] = Cell{ch, attr, true};
    // After the last column the next row begins with the next character, as
    // on a terminal: a row that fills the width and then a line feed leave
    // no empty row between.
    if (++col_ == width_) {
        // col_ stays a valid index: in a width of 80 it remains 79 while cursor_col() already
        // reports 0 of the next row.
        col_ = width_ - 1;
        pending_ = true;
        if (row_ + 1 >= rows()) rows_.emplace_back(static_cast<std::size_t>(width_), Cell{u' ', blank_, false});
    }
}

void Grid::write(std::u16string_view text, std::uint16_t attr) {
    attr = static_cast<std::uint16_t>(attr & ~(LEADING | TRAILING));
    for (char16_t u : text) {
        std::uint32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            high_ = u;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (!high_) continue;
            // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((static_cast<std::uint32_t>(high_) - 0xD800) << 10) + (u - 0xDC00);
        }
        high_ = 0;
        switch (cp) {
        case '\n':
            new_row();
            continue;
        case '\r':
            pending_ = false;
            col_ = 0;
            continue;
        case '\b':
            pending_ = false;
            if (col_ > 0) --col_;
            continue;
        case '\t': {
            if (pending_) new_row();
            // Width 80: from column 10 the stop is 16, so 6 blanks; from column 77 it is 80, so 3
            // blanks, which leave the wrap pending.
            int n = std::min((col_ / 8 + 1) * 8, width_) - col_;
            for (int i = 0; i < n; ++i) put(u' ', attr);
            continue;
        }
        case '\a':
            continue;
        default:
            break;
        }
        if (cp < 0x20 || cp == 0x7F) continue;
        int cols = keys::columns(cp);
        if (cols <= 0) continue;
        // One cell holds one UTF-16 unit: a character beyond it shows as the
        // replacement character, in the columns it takes.
        char16_t shown = cp > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(cp);
        if (cols == 1) {
            put(shown, attr);
            continue;
        }
        if (width_ < 2) continue;
        // The last column skipped here stays unwritten.
        if (pending_ || col_ == width_ - 1) new_row();
        if (cp > 0xFFFF) {
            put(shown, attr);
            put(u' ', attr);
            continue;
        }
        put(shown, static_cast<std::uint16_t>(attr | LEADING));
        put(u' ', static_cast<std::uint16_t>(attr | TRAILING));
    }
}

}  // namespace plat::win
