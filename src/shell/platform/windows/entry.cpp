// The program's entry on Windows: wmain, so the command line arrives as
// UTF-16 (a narrow argv turns 中文.script into ??.script).
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/platform/entry.h"
#include "shell/platform/windows/control.h"
#include "shell/platform/windows/wide.h"

namespace {

constexpr int STATUS_INTERRUPTED = 130;

// A console made for this process alone, as a double-click in Explorer
// makes one: no other process is attached to it, and its window closes
// when the game ends. Only one whose input and messages are the console's
// own: a redirected run has nobody at the window to wait for.
bool console_is_ours() {
    DWORD ids[2], mode;
    return GetConsoleProcessList(ids, 2) == 1 && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
           GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
}

bool modifier(WORD vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_LWIN || vk == VK_RWIN;
}

// Keeps the window open until the last message has been read: says so and
// takes one key (Ctrl+C too), not one typed before it was said.
void wait_for_a_key() {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, done = 0;
    if (!GetConsoleMode(in, &mode)) return;
    static const wchar_t SAY[] = L"\r\n按任意键关闭窗口 (press any key to close this window)";
    WriteConsoleW(err, SAY, static_cast<DWORD>(sizeof SAY / sizeof SAY[0] - 1), &done, nullptr);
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A start that inherited "ignore Ctrl+C" (a parent started it so) would
    // have no way to end the game from the keyboard: Ctrl+C is ours.
    SetConsoleCtrlHandler(nullptr, FALSE);
    const bool ours = console_is_ours();
    if (ours) plat::win::keep_font_to_the_end();
    // Transcripts and messages are bytes: no LF turns into CR LF. The
    // program's own messages are UTF-8, so the console shows them as such;
    // the game's screens do not depend on this (they write UTF-16).
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    UINT cp = GetConsoleOutputCP();
    if (cp) SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(plat::win::narrow(argv[i]));
    int status = plat::run_program(args);
    std::fflush(stdout);
    std::fflush(stderr);
    // Every start that ends otherwise than well or by the player's Ctrl+C
    // ends with a message: a window about to close keeps it until read.
    if (ours && status != 0 && status != STATUS_INTERRUPTED) wait_for_a_key();
    plat::win::last_give_back();
    if (cp) SetConsoleOutputCP(cp);
    return status;
}
