/*
 * Turns a run's transcript back into the map it drew, so that tests can check cells, colours and
 * the place of 我. last_grid takes the last screen, has cells_of split each line, and keeps the
 * first unbroken block of lines made only of cells. The colour is carried from line to line,
 * because a marker holds until the next one.
 */
#include "support/grid_screen.h"

#include <sstream>

#include "support/harness.h"

namespace test {

std::string strip_markers(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "[[") == 0) {
            size_t end = t.find("]]", i + 2);
            // A "[[" that is never closed is kept as ordinary text.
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
    cells.clear();
    attrs.clear();
    for (size_t i = 0; i < line.size();) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and the
        // range test below would fail.
        unsigned char b = static_cast<unsigned char>(line[i]);
        if (line.compare(i, 2, "[[") == 0) {
            size_t end = line.find("]]", i);
            if (end == std::string::npos) return false;
            // For "[[c 12]]" at i = 0, end is 6 and the length 6 - 0 - 4 = 2 picks out "12". Other
            // markers are skipped and leave the colour alone.
            if (line.compare(i, 4, "[[c ") == 0) attr = std::stoi(line.substr(i + 4, end - i - 4));
            i = end + 2;
        } else if (b == ' ') {
            // An empty cell is two spaces, as wide as one Chinese character.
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

GridScreen last_grid(const std::string& transcript) {
    GridScreen g;
    std::istringstream in(last_screen(transcript));
    std::string line;
    std::vector<std::string> cells;
    std::vector<int> attrs;
    int attr = -1;
    while (std::getline(in, line)) {
        // A rejected line still updates attr up to the point where it fails, so a colour set in a
        // heading reaches the grid.
        if (!cells_of(line, attr, cells, attrs)) {
            if (!g.cells.empty()) break;
            continue;
        }
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c] == "我") {
                // The row is not pushed yet, so the current size is its index.
                g.row = static_cast<int>(g.cells.size());
                g.col = static_cast<int>(c);
            }
        }
        g.cells.push_back(cells);
        g.attrs.push_back(attrs);
    }
    return g;
}

std::string keys(const std::string& presses) {
    std::string s;
    for (char k : presses) s += k == '.' ? std::string("key none\n") : std::string("key ") + k + "\n";
    return s;
}

int count_of(const std::string& hay, const std::string& needle) {
    int n = 0;
    // Steps past each match, so overlaps are not counted: "aa" in "aaa" gives 1. needle must not
    // be empty, or the position would never advance.
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

}  // namespace test
