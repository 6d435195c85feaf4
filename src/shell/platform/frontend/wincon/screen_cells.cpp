// Cells into the console's screen buffer: WriteConsoleOutputW, one call a
// row of written cells, or one for a whole frame.
#include "shell/platform/frontend/wincon/screen_cells.h"

#include <vector>

#include "shell/platform/frontend/wincon/font.h"

namespace plat::win {

// Cell attributes are copied unchanged into CHAR_INFO, so the grid's flags must be the console's
// own bits.
static_assert(LEADING == COMMON_LVB_LEADING_BYTE && TRAILING == COMMON_LVB_TRAILING_BYTE);
// add_text views wchar_t text as char16_t in place, which needs units of equal size.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

namespace {

bool origin(HANDLE h, COORD& cursor, COORD& size) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(h, &info) || info.dwSize.X <= 0) return false;
    cursor = info.dwCursorPosition;
    size = info.dwSize;
    return true;
}

// Both ends are inclusive: first 3 and last 5 make a buffer of three cells.
bool write_row_cells(HANDLE h, const Grid& g, int row, int first, int last, SHORT y) {
    std::vector<CHAR_INFO> buf(static_cast<std::size_t>(last - first + 1));
    for (int c = first; c <= last; ++c) {
        const Cell& cell = g.at(row, c);
        CHAR_INFO& ci = buf[static_cast<std::size_t>(c - first)];
        ci.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
        ci.Attributes = cell.attr;
    }
    SMALL_RECT r{static_cast<SHORT>(first), y, static_cast<SHORT>(last), y};
    return WriteConsoleOutputW(h, buf.data(), COORD{static_cast<SHORT>(buf.size()), 1}, COORD{0, 0}, &r) != 0;
}

}  // namespace

// On false `g` is left as it was; on true its old content is replaced.
bool grid_at_cursor(HANDLE h, WORD blank_attr, Grid& g) {
    COORD cursor, size;
    if (!console_shows_cells() || !origin(h, cursor, size)) return false;
    g = Grid(size.X, cursor.X, blank_attr);
    return true;
}

bool put_cells(HANDLE h, const Grid& g, bool whole) {
    COORD cursor, size;
    // A buffer resized since the grid was laid out would break its rows at the wrong column.
    if (!origin(h, cursor, size) || g.width() != size.X) return false;
    // Checked before anything is written: in 200 rows with the cursor on row 198, two grid rows
    // fit and three do not.
    if (cursor.Y + g.rows() > size.Y) return false;
    if (whole) {
        std::vector<CHAR_INFO> buf(static_cast<std::size_t>(g.width()) * static_cast<std::size_t>(g.rows()));
        for (int y = 0; y < g.rows(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const Cell& cell = g.at(y, x);
                // Rows lie end to end: at width 80, row 2 and column 3 give index 163.
                CHAR_INFO& ci = buf[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width()) + x];
                ci.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
                ci.Attributes = cell.attr;
            }
        SMALL_RECT r{0, cursor.Y, static_cast<SHORT>(g.width() - 1), static_cast<SHORT>(cursor.Y + g.rows() - 1)};
        if (!WriteConsoleOutputW(h, buf.data(), COORD{static_cast<SHORT>(g.width()), static_cast<SHORT>(g.rows())},
                                 COORD{0, 0}, &r))
            return false;
    } else {
        for (int y = 0; y < g.rows(); ++y) {
            auto [first, last] = g.written(y);
            // A negative `first` marks a row with nothing to write. On failure the rows above stay
            // written but the cursor has not moved, so a fallback write starts at the same place.
            if (first >= 0 && !write_row_cells(h, g, y, first, last, static_cast<SHORT>(cursor.Y + y))) return false;
        }
    }
    // Grid columns count from the buffer's left edge, but grid rows count from the starting cursor
    // row, so only the row needs an offset.
    SetConsoleCursorPosition(h, COORD{static_cast<SHORT>(g.cursor_col()), static_cast<SHORT>(cursor.Y + g.cursor_row())});
    return true;
}

void add_text(Grid& g, std::wstring_view text, WORD attr) {
    g.write(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), attr);
}

bool write_cells(HANDLE h, WORD attr, std::wstring_view text, WORD blank_attr) {
    // A placeholder size; grid_at_cursor puts in a grid of the buffer's real width.
    Grid g(1, 0, blank_attr);
    if (!grid_at_cursor(h, blank_attr, g)) return false;
    add_text(g, text, attr);
    return put_cells(h, g, false);
}

}  // namespace plat::win
