// The size of the game's largest screen, in one place: main asks the
// terminal for it, the walkthroughs check every screen against it.
#pragma once

namespace dd {

// The largest screen the game draws: level 4 is the widest, level 7 the
// tallest (its last line is where the cursor waits). A terminal smaller
// than this cannot show them; the walkthroughs check the figure.
inline constexpr int SCREEN_COLS = 88;
inline constexpr int SCREEN_ROWS = 31;

}  // namespace dd
