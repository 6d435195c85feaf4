// The Windows console's drawing primitive: text in one attribute written
// at the cursor of a screen buffer. Everything the game shows on Windows
// goes through write_text (draw.cpp), so how characters become cells is
// decided in that one place.
#pragma once

#include <windows.h>

#include <string_view>

namespace plat::win {

// What cls leaves in every cell.
inline constexpr WORD CLEAR_ATTR = 7;

// A screen buffer of the console and what is known of it.
struct Buffer {
    HANDLE h = INVALID_HANDLE_VALUE;
    SHORT high = 0;  // the lowest row that may hold text
    int shown = -1;  // its attribute now
};

// Writes UTF-16 text in `attr` at the buffer's cursor (line feeds start a
// new line; the console wraps at its width), moving the cursor past it.
void write_text(Buffer& b, WORD attr, std::wstring_view text);

}  // namespace plat::win
