// Whose console this is: a window made for this process alone (a
// double-click in Explorer) closes when the game ends, so what the game
// says last must wait there for the player.
#pragma once

namespace plat::win {

// A console made for this process alone: no other process attached to it,
// input and messages are the console's own (a redirected run has nobody at
// the window to wait for), and its window goes with the process (not a
// terminal's, which outlives it). Told the same for the whole run: the
// first answer is kept.
bool console_is_ours();

// Says that a key closes the window and takes one (Ctrl+C too), not one
// typed before it was said.
void wait_for_a_key();

}  // namespace plat::win
