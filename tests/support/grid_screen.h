// Reads a grid level's screen back out of a transcript: the cells as drawn
// (UTF-8 glyphs, "  " for floor) and where the player "我" stands.
#pragma once

#include <string>
#include <vector>

namespace test {

struct GridScreen {
    std::vector<std::vector<std::string>> cells;  // [row][column]
    std::vector<std::vector<int>> attrs;          // the colour each was drawn in
    int row = -1;                                 // the player, -1 when not drawn
    int col = -1;
};

// The transcript text with every [[...]] marker removed.
std::string strip_markers(const std::string& transcript);

// The grid of the last draw pass in `transcript`: the lines after the last
// clear that consist of whole two-column cells only.
GridScreen last_grid(const std::string& transcript);

// Script lines for single key presses: "SSD" gives "key S", "key S",
// "key D"; "." stands for a key released before the poll ("key none").
std::string keys(const std::string& presses);

// How many times `needle` occurs in `hay`.
int count_of(const std::string& hay, const std::string& needle);

}  // namespace test
