#include "shell/platform/frontend/wincon/draw.h"

#include <algorithm>
#include <cstddef>

#include "shell/platform/frontend/wincon/screen_cells.h"

namespace plat::win {

void write_text(Buffer& b, WORD attr, std::wstring_view text) {
    if (text.empty()) return;
    if (b.shown != attr) {
        SetConsoleTextAttribute(b.h, attr);
        b.shown = attr;
    }
    // Cells of our own, so that a wide character takes two whatever the
    // console makes of it; the console's own way where they cannot be.
    if (!write_cells(b.h, attr, text, CLEAR_ATTR))
        while (!text.empty()) {
            DWORD done = 0;
            DWORD n = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
            if (!WriteConsoleW(b.h, text.data(), n, &done, nullptr) || done == 0) return;
            text.remove_prefix(done);
        }
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(b.h, &info)) b.high = std::max(b.high, info.dwCursorPosition.Y);
}

}  // namespace plat::win
