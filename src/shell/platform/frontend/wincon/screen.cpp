#include "shell/platform/frontend/wincon/screen.h"

#include <algorithm>
#include <string>

#include "shell/platform/gbk.h"
#include "shell/platform/frontend/wincon/font.h"
#include "shell/platform/frontend/wincon/screen_cells.h"
#include "shell/platform/system/windows/wide.h"

namespace plat::win {

namespace {

constexpr SHORT BACK_ROWS = 200;  // tall enough for any screen of the game

}  // namespace

WinScreen::WinScreen(HANDLE out) : out_(out) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info)) screens_[0].high = std::max(info.dwCursorPosition.Y, info.srWindow.Bottom);
    screens_[0].h = out_;
}

void WinScreen::put(Buffer& b, const std::vector<Run>& runs) {
    for (const Run& r : runs) write_text(b, r.attr, widen(r.utf8));
}

void WinScreen::clear(int) {
    if (!runs_.framing()) flush();
    runs_.clear();
}

void WinScreen::cursor(bool visible) {
    flush();
    visible_ = visible;
    CONSOLE_CURSOR_INFO ci{1, visible ? TRUE : FALSE};
    for (Buffer& b : screens_)
        if (b.h != INVALID_HANDLE_VALUE) SetConsoleCursorInfo(b.h, &ci);
}

void WinScreen::flush() {
    if (runs_.framing()) draw(runs_.frame());
    else put(screens_[active_], runs_.pending());
    runs_.drawn();
    // Typed text echoes in the colour set last.
    Buffer& a = screens_[active_];
    if (a.shown != runs_.attr()) {
        SetConsoleTextAttribute(a.h, runs_.attr());
        a.shown = runs_.attr();
    }
}

void WinScreen::echo(std::string_view typed) { write_text(screens_[active_], runs_.attr(), widen(typed)); }

// What cls leaves: blank rows in the default colour, the cursor at the top.
void WinScreen::blank(Buffer& b) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(b.h, &info)) return;
    DWORD n = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(b.high + 1), done;
    FillConsoleOutputCharacterW(b.h, L' ', n, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(b.h, CLEAR_ATTR, n, COORD{0, 0}, &done);
    SetConsoleCursorPosition(b.h, COORD{0, 0});
    b.high = 0;
}

// The buffer not on view, made the first time it is needed, as wide as the
// player's window. None on a console that shows only the buffer it started
// with (wine's on a terminal): every frame is drawn where it is seen.
Buffer* WinScreen::back_buffer() {
    if (!console_shows_cells()) return nullptr;
    Buffer& b = screens_[1 - active_];
    if (b.h == INVALID_HANDLE_VALUE) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(out_, &info)) return nullptr;
        b.h = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (b.h == INVALID_HANDLE_VALUE) return nullptr;
        SHORT rows = std::max<SHORT>(static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1), BACK_ROWS);
        SetConsoleScreenBufferSize(b.h, COORD{info.dwSize.X, rows});
        SetConsoleMode(b.h, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
        CONSOLE_CURSOR_INFO ci{1, visible_ ? TRUE : FALSE};
        SetConsoleCursorInfo(b.h, &ci);
        font_to(b.h);
        b.high = rows - 1;  // unknown content: blank it all once
    }
    return &b;
}

// A whole new screen, drawn out of view, then put on view.
void WinScreen::draw(const std::vector<Run>& runs) {
    Buffer* target = &screens_[active_];
    if (Buffer* b = back_buffer()) target = b;
    blank(*target);
    // The whole frame as cells in one write.
    Grid g(1, 0, CLEAR_ATTR);
    bool cells = grid_at_cursor(target->h, CLEAR_ATTR, g);
    if (cells)
        for (const Run& r : runs) add_text(g, widen(r.utf8), r.attr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (cells && put_cells(target->h, g, true) && GetConsoleScreenBufferInfo(target->h, &info))
        target->high = std::max(target->high, info.dwCursorPosition.Y);
    else
        put(*target, runs);
    if (target != &screens_[active_]) {
        SetConsoleActiveScreenBuffer(target->h);
        active_ = static_cast<int>(target - screens_);
    }
}

void WinScreen::too_small(std::string_view gbk) {
    Buffer& a = screens_[active_];
    blank(a);
    write_text(a, CLEAR_ATTR, widen(gbk_to_utf8(gbk)));
}

void WinScreen::fits(int, bool after_too_small) {
    if (after_too_small && !runs_.framing()) draw(runs_.frame());
}

void WinScreen::keep_last_frame() {
    if (active_ == 0) return;
    Buffer& from = screens_[active_];
    CONSOLE_SCREEN_BUFFER_INFO fi, ti;
    if (GetConsoleScreenBufferInfo(from.h, &fi) && GetConsoleScreenBufferInfo(out_, &ti)) {
        blank(screens_[0]);
        SHORT w = std::min(fi.dwSize.X, ti.dwSize.X);
        SHORT rows = static_cast<SHORT>(std::min<int>(fi.dwCursorPosition.Y + 1, ti.dwSize.Y));
        std::vector<CHAR_INFO> cells(static_cast<std::size_t>(w) * 16);
        for (SHORT y = 0; y < rows; y = static_cast<SHORT>(y + 16)) {
            SHORT n = static_cast<SHORT>(std::min<int>(16, rows - y));
            SMALL_RECT r{0, y, static_cast<SHORT>(w - 1), static_cast<SHORT>(y + n - 1)};
            if (ReadConsoleOutputW(from.h, cells.data(), COORD{w, n}, COORD{0, 0}, &r))
                WriteConsoleOutputW(out_, cells.data(), COORD{w, n}, COORD{0, 0}, &r);
        }
        SetConsoleCursorPosition(out_, fi.dwCursorPosition);
    }
    SetConsoleActiveScreenBuffer(out_);
    active_ = 0;
    CloseHandle(from.h);
    from = Buffer{};
}

}  // namespace plat::win
