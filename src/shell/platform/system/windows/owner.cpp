#include "shell/platform/system/windows/owner.h"

#include <windows.h>

namespace plat::win {

namespace {

bool modifier(WORD vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_LWIN || vk == VK_RWIN;
}

}  // namespace

bool console_is_ours() {
    static const bool ours = [] {
        DWORD ids[2], mode;
        HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        if (GetConsoleProcessList(ids, 2) != 1 || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
            !GetConsoleMode(err, &mode))
            return false;
        // A console that names no font and no size is drawn by a terminal
        // (wine's console on a Unix terminal): the terminal, and the
        // message in it, stay after the game.
        CONSOLE_FONT_INFOEX font{};
        font.cbSize = sizeof font;
        return !(GetCurrentConsoleFontEx(err, FALSE, &font) && !font.FaceName[0] && font.dwFontSize.Y == 0);
    }();
    return ours;
}

void wait_for_a_key() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, done = 0;
    if (!GetConsoleMode(in, &mode)) return;
    static const wchar_t SAY[] = L"\r\n按任意键关闭窗口 (press any key to close this window)";
    WriteConsoleW(err, SAY, static_cast<DWORD>(sizeof SAY / sizeof SAY[0] - 1), &done, nullptr);
    // Key records one by one, Ctrl+C among them.
    SetConsoleMode(in, ENABLE_EXTENDED_FLAGS);
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD r;
        DWORD n = 0;
        if (!ReadConsoleInputW(in, &r, 1, &n) || n == 0) break;
        if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown && !modifier(r.Event.KeyEvent.wVirtualKeyCode)) break;
    }
    WriteConsoleW(err, L"\r\n", 2, &done, nullptr);
    SetConsoleMode(in, mode);
}

}  // namespace plat::win
