// Text written into a console screen buffer as cells (cells.h), so that a
// wide character takes two cells whatever the console would make of it.
#pragma once

#include <windows.h>

#include <string_view>

#include "shell/platform/frontend/wincon/cells.h"

namespace plat::win {

// Writes the cells of `g`, laid out from the cursor of `h`, and moves the
// cursor to where the text ended. `whole`: every row from the cursor's row
// down is written in full, in one call (a frame on a blank screen), not
// only the written cells. False when nothing could be written or the text
// runs past the buffer's last row (the caller writes it the console's way,
// which scrolls).
bool put_cells(HANDLE h, const Grid& g, bool whole);

// A grid laid out from the cursor of `h`; false when the buffer cannot be
// asked, or the console does not show cells (console_shows_cells): the
// caller then writes the console's own way.
bool grid_at_cursor(HANDLE h, WORD blank_attr, Grid& g);

// Adds UTF-16 text to a grid.
void add_text(Grid& g, std::wstring_view text, WORD attr);

// Writes text at the cursor as cells: grid_at_cursor, write, put_cells.
bool write_cells(HANDLE h, WORD attr, std::wstring_view text, WORD blank_attr);

}  // namespace plat::win
