#include "shell/platform/frontend/wincon/control.h"

#include <mmsystem.h>

#include <atomic>
#include <cstdlib>

#include "shell/platform/frontend/wincon/font.h"
#include "shell/platform/system/windows/owner.h"

namespace plat::win {

namespace {

struct Saved {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    DWORD in_mode = 0, out_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    bool have_cursor = false;
    WORD attr = 7;
    std::atomic<bool> active{false};
};
Saved g_saved;
std::atomic<bool> g_interrupt{false};
HANDLE g_interrupt_event = nullptr;
bool g_timer_period = false;
std::atomic<bool> g_keep_font{false};

// The console given back with its font, as the process ends.
void last_give_back() {
    give_back();
    restore_font();
}

BOOL WINAPI on_control(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // The same stop as everywhere: the game's thread sees the flag at its
        // next wait, sleep or key test and unwinds with status 130.
        g_interrupt = true;
        if (g_interrupt_event) SetEvent(g_interrupt_event);
        return TRUE;
    default:
        // The window is closing or the session ending: the process ends
        // when this returns, so give the console back first.
        last_give_back();
        return FALSE;
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    last_give_back();
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool take_console(HANDLE in, HANDLE out) {
    g_saved.in = in;
    g_saved.out = out;
    if (!GetConsoleMode(in, &g_saved.in_mode) || !GetConsoleMode(out, &g_saved.out_mode)) return false;
    g_saved.have_cursor = GetConsoleCursorInfo(out, &g_saved.cursor) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out, &info)) g_saved.attr = info.wAttributes;
    if (!g_interrupt_event) g_interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (console_is_ours() && !g_keep_font.exchange(true)) std::atexit(restore_font);
    g_saved.active = true;
    SetConsoleCtrlHandler(on_control, TRUE);
    SetUnhandledExceptionFilter(on_crash);
    if (!use_chinese_font(out)) tell_no_chinese_font(out, g_interrupt_event);
    // Sleeps and waits to the millisecond, not the default 15.6 ms tick.
    g_timer_period = timeBeginPeriod(1) == TIMERR_NOERROR;

    // Key records one by one; Ctrl+C stays the system's, for the handler.
    // No quick-edit selection: a stray click would freeze the game's output.
    DWORD raw = (g_saved.in_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                                       ENABLE_QUICK_EDIT_MODE | 0x0200 /* VT input */)) |
                ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
    SetConsoleMode(in, raw);
    // Text is text: no escape sequences are interpreted in what the game shows.
    SetConsoleMode(out, (g_saved.out_mode & ~static_cast<DWORD>(0x0004 /* VT processing */)) |
                            ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
    return true;
}

void give_back() {
    if (!g_saved.active.exchange(false)) return;
    SetConsoleMode(g_saved.in, g_saved.in_mode);
    SetConsoleMode(g_saved.out, g_saved.out_mode);
    SetConsoleTextAttribute(g_saved.out, g_saved.attr);
    if (g_saved.have_cursor) SetConsoleCursorInfo(g_saved.out, &g_saved.cursor);
    if (!g_keep_font) restore_font();
    if (g_timer_period) {
        timeEndPeriod(1);
        g_timer_period = false;
    }
}

bool interrupted() { return g_interrupt; }

HANDLE interrupt_event() { return g_interrupt_event; }

}  // namespace plat::win
