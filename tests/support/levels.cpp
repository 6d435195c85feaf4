/*
 * Builds the scripts that level tests feed to the game and turns what comes back into values they
 * can compare. Text takes two routes: a transcript is cut to its last screen and parsed into cells
 * with colours or into glyphs, while a grid is drawn as rows of characters and read back from
 * them. Pictures are the common form, so a test can place a board, play a turn and compare the
 * result with the old picture plus its changes. No state is kept between calls; bad coordinates
 * are reported as test failures rather than thrown.
 */
#include "support/levels.h"

#include <sstream>

#include "support/harness.h"

namespace test {

// An opening "[[" with no "]]" after it is ordinary text and is copied one character at a time, so
// "a[[b" comes back whole.
std::string strip_markers(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "[[") == 0) {
            size_t end = t.find("]]", i + 2);
            if (end != std::string::npos) {
                i = end + 2;
                continue;
            }
        }
        out += t[i++];
    }
    return out;
}

namespace {

// Splits a line into cells and their colours, following the [[c N]] markers
// from `attr`; false when something in it is not a cell (an ASCII letter or
// punctuation of a hint line, an odd space).
bool cells_of(const std::string& line, int& attr, std::vector<std::string>& cells, std::vector<int>& attrs) {
    // `attr` is both input and output: a colour set on one line still holds on the next, even when
    // this line is rejected halfway or holds markers only. After false, `cells` and `attrs` may be
    // partly filled and must not be used.
    cells.clear();
    attrs.clear();
    for (size_t i = 0; i < line.size();) {
        unsigned char b = static_cast<unsigned char>(line[i]);
        if (line.compare(i, 2, "[[") == 0) {
            size_t end = line.find("]]", i);
            if (end == std::string::npos) return false;
            // For "[[c 13]]" the closing pair is 6 past `i`, so the substring is 6 - 4 = 2
            // characters long, "13". Other markers are skipped without touching the colour.
            if (line.compare(i, 4, "[[c ") == 0) attr = std::stoi(line.substr(i + 4, end - i - 4));
            i = end + 2;
        } else if (b == ' ') {
            // A blank cell is two spaces wide, so a lone space means the line is text and not part
            // of the grid.
            if (i + 1 >= line.size() || line[i + 1] != ' ') return false;
            cells.emplace_back("  ");
            attrs.push_back(attr);
            i += 2;
        } else if (b >= 0xE0 && b < 0xF0 && i + 3 <= line.size()) {
            cells.push_back(line.substr(i, 3));
            attrs.push_back(attr);
            i += 3;
        } else {
            return false;
        }
    }
    return !cells.empty();
}

}  // namespace

// Takes the first unbroken run of cell lines: text above it is skipped, and the first line that
// fails to parse after it ends the grid, so hints below are not read. Colour is -1 until a marker
// sets one.
GridScreen last_grid(const std::string& transcript) {
    GridScreen g;
    std::istringstream in(last_screen(transcript));
    std::string line;
    std::vector<std::string> cells;
    std::vector<int> attrs;
    int attr = -1;
    while (std::getline(in, line)) {
        if (!cells_of(line, attr, cells, attrs)) {
            if (!g.cells.empty()) break;
            continue;
        }
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c] == "我") {
                g.row = static_cast<int>(g.cells.size());
                g.col = static_cast<int>(c);
            }
        }
        g.cells.push_back(cells);
        g.attrs.push_back(attrs);
    }
    return g;
}

std::string presses(const std::string& keys) {
    std::string s;
    // The std::string around "key " makes `+ k` append a character instead of moving a pointer.
    for (char k : keys) s += k == '.' ? std::string("key none\n") : std::string("key ") + k + "\n";
    return s;
}

std::string keys(std::string_view tokens) {
    std::istringstream in{std::string(tokens)};
    std::string t, out;
    while (in >> t) {
        // Only a two-character token starting with 'c' is a chord: "cD" becomes "Ctrl+D", while
        // "D+S" and "none" pass through unchanged.
        if (t.size() == 2 && t[0] == 'c') t = "Ctrl+" + t.substr(1);
        out += "key " + t + "\n";
    }
    return out;
}

std::string times(std::string_view token, int n) {
    std::string s;
    // The trailing space keeps tokens apart when results are joined for keys(): times("D", 2) +
    // "S" is "D D S".
    for (int i = 0; i < n; ++i) s += std::string(token) + " ";
    return s;
}

std::string typed(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '\n';
    return text;
}

std::vector<std::vector<std::string>> glyphs(const std::string& screen) {
    // Markers go first, or their letters would be paired up as glyphs and shift the columns.
    const std::string plain = strip_markers(screen);
    std::vector<std::vector<std::string>> rows(1);
    for (size_t i = 0; i < plain.size();) {
        if (plain[i] == '\n') {
            rows.emplace_back();
            ++i;
            continue;
        }
        // Anything outside ASCII is taken as a three-byte UTF-8 character. "abc我" splits into
        // "ab", "c" and "我": the odd letter stands alone so that the wide character is not cut.
        size_t n = 3;
        if (static_cast<unsigned char>(plain[i]) < 0x80) {
            // Two ASCII characters, or one before a line break or a wide one.
            const bool pair = i + 1 < plain.size() && plain[i + 1] != '\n' &&
                              static_cast<unsigned char>(plain[i + 1]) < 0x80;
            n = pair ? 2 : 1;
        }
        rows.back().push_back(plain.substr(i, n));
        i += n;
    }
    return rows;
}

std::pair<int, int> find_glyph(const std::vector<std::vector<std::string>>& rows, const std::string& glyph) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == glyph) return {static_cast<int>(r), static_cast<int>(c)};
    return {-1, -1};
}

// Later writes win: a digit for codes 0 to 9, then a match in `other`, then the player. A code
// that none of them covers stays '?', which makes it visible in a failed comparison.
Picture picture(const dd::Grid& g, int pr, int pc, const std::vector<std::pair<int, char>>& other) {
    Picture rows(static_cast<size_t>(g.h), std::string(static_cast<size_t>(g.w), '?'));
    for (int r = 0; r < g.h; ++r) {
        for (int c = 0; c < g.w; ++c) {
            char& ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const int code = g.at(r, c);
            if (code >= 0 && code <= 9) ch = static_cast<char>('0' + code);
            for (auto [k, v] : other)
                if (k == code) ch = v;
            if (r == pr && c == pc) ch = '@';
        }
    }
    return rows;
}

Placed place(const Picture& rows) {
    Placed p;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] != '@') continue;
            p.pr = static_cast<int>(r);
            p.pc = static_cast<int>(c);
        }
    }
    p.g.h = static_cast<int>(rows.size());
    // The width comes from the first row and the cells are stored row after row, so every row must
    // have that same length.
    p.g.w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char ch : row) p.g.cells.push_back(ch == '@' ? 0 : ch - '0');
    return p;
}

Picture at(Picture board, int row, int col, const std::vector<Cell>& cells) {
    auto cell = [&](int r, int c) -> char& {
        if (r < 0 || c < 0 || static_cast<std::size_t>(r) >= board.size() ||
            static_cast<std::size_t>(c) >= board[static_cast<std::size_t>(r)].size()) {
            // A reference has to be returned even for a bad cell, so the write lands in a
            // throwaway character and the test carries on, already marked as failed.
            ADD_FAILURE() << "a cell off the board: " << r << ", " << c;
            static char off;
            return off;
        }
        return board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    };
    for (const Cell& c : cells) cell(c.row, c.col) = c.code;
    // Set after the changed cells, so the player shows even where a case also changes that cell.
    cell(row, col) = '@';
    return board;
}

// "level 7: up!" becomes "level_7_up": the colon and space share one underscore, and those at
// either end are dropped.
std::string case_name(std::string_view words) {
    std::string name;
    for (char ch : words) {
        const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (word)
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

Picture overlay(const Picture& before, const Changes& changes) {
    Picture after = before;
    for (std::size_t i = 0; i < changes.rows.size(); ++i) {
        const std::size_t r = static_cast<std::size_t>(changes.row) + i;
        if (r >= after.size()) {
            ADD_FAILURE() << "a change below the picture, row " << r;
            // Rows further down would be off the picture too, so one failure is enough.
            break;
        }
        for (std::size_t c = 0; c < changes.rows[i].size(); ++c) {
            if (changes.rows[i][c] == ' ') continue;
            if (c >= after[r].size()) ADD_FAILURE() << "a change right of the picture, row " << r << " column " << c;
            else after[r][c] = changes.rows[i][c];
        }
    }
    return after;
}

}  // namespace test
