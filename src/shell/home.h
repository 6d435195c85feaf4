// Where the game keeps its files, and where the shipped notice pages are.
// Portable: the system's own places come from the platform seam (places.h).
#pragma once

#include <string>

namespace dd {

// The folder a terminal game runs in: DOUDING_HOME when set, else the
// platform's place for a user's game data (on POSIX $XDG_DATA_HOME/douding
// for an absolute XDG_DATA_HOME, else ~/.local/share/douding). Empty when
// there is no home folder to go by.
std::string game_home();

// The folder holding the running program, without a trailing separator;
// empty when it cannot be found.
std::string program_dir();

// The shipped notice pages next to the program: <prefix>/share/douding/strings
// for an installed bin/douding, else a strings/ folder beside the program
// (an unpacked archive, or the build tree's link to the sources). Empty
// when neither is there.
std::string shipped_strings_dir(const std::string& program_dir);

// Creates `dir` and its missing parents (new folders readable by the owner
// only) and makes it the current folder. False with `why` set on failure.
bool enter_home(const std::string& dir, std::string& why);

// Copies each *.bqz page of `from` into `to` (created when missing) where
// `to` lacks it or holds an older one; the copy gets the shipped page's time,
// so a page the player edits afterwards is newer and kept. Returns how many
// pages were copied.
int refresh_pages(const std::string& from, const std::string& to);

}  // namespace dd
