// The Windows console under the one interactive console: key records
// translated to the key events of every console, text drawn by the screen
// (screen.h), the system's own message box.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/platform/gbk.h"
#include "shell/platform/interactive/console.h"
#include "shell/platform/places.h"
#include "shell/platform/terminal.h"
#include "shell/platform/frontend/wincon/control.h"
#include "shell/platform/frontend/wincon/keys.h"
#include "shell/platform/frontend/wincon/screen.h"
#include "shell/platform/system/windows/wide.h"

namespace plat {

namespace {

using keys::Event;

// The screen buffer on view now, the player's own, by a handle of its own:
// some hosts let the standard output handle follow whichever buffer is on
// view, and the game draws into the other one.
HANDLE open_screen() {
    HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // The standard handle stands in when the console's output cannot be opened by name.
    return h != INVALID_HANDLE_VALUE ? h : GetStdHandle(STD_OUTPUT_HANDLE);
}

// Feeds the shared interactive console from Windows input records. Each key record goes to keys_,
// which makes the game's key events and times the release of taps, and, when the caller asks for
// typed input, to line_ as well. Ctrl+C does not come through these records but through the flag
// and event of control.h, which pump() checks.
class WinConsole final : public tty::Backend {
public:
    WinConsole(HANDLE in, HANDLE out, long tap_ms) : in_(in), out_(out), screen_(out), keys_(tap_ms) {
        QueryPerformanceFrequency(&freq_);
    }

    // A console window can be made larger by the program itself, up to what
    // the screen holds: done before the player is asked to.
    void grow_window(const TerminalNeeds& needs);

    tty::Pumped pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) override;
    std::int64_t now_ms() override;
    bool window_size(int& cols, int& rows) override;
    tty::Screen& screen() override { return screen_; }
    bool native_box(std::string_view caption_gbk, std::string_view text_gbk) override;
    void open_url(const std::string& address) override { open_address(address); }
    void restore() override {
        screen_.keep_last_frame();
        win::give_back();
    }

private:
    // Takes every record already there; never waits.
    void read(tty::Pumped& p, std::vector<Event>& keys, std::vector<Event>* typed);

    HANDLE in_, out_;
    win::WinScreen screen_;
    win::KeyTranslator keys_;
    win::LineKeys line_;
    LARGE_INTEGER freq_{};
};

std::int64_t WinConsole::now_ms() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    // Whole seconds and the remainder are scaled apart, so the full counter is never multiplied by
    // 1000 and cannot overflow that way. At 10,000,000 ticks a second, a count of 25,000,000 gives
    // 2000 + 500 = 2500 ms.
    return static_cast<std::int64_t>(c.QuadPart / freq_.QuadPart * 1000 + c.QuadPart % freq_.QuadPart * 1000 / freq_.QuadPart);
}

bool WinConsole::window_size(int& cols, int& rows) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_.active(), &info)) return false;
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    cols = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return true;
}

void WinConsole::grow_window(const TerminalNeeds& needs) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    int cols = 0, rows = 0;
    if (!window_size(cols, rows) || (cols >= needs.cols && rows >= needs.rows)) return;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    COORD largest = GetLargestConsoleWindowSize(out_);
    // A side that is already large enough keeps its size: a 100x20 window with a need of 80x25
    // asks for 100x25.
    SHORT want_cols = static_cast<SHORT>(std::max(cols, needs.cols));
    SHORT want_rows = static_cast<SHORT>(std::max(rows, needs.rows));
    // A zero size means the call failed, not that there is no room, so it sets no limit.
    if (largest.X > 0) want_cols = std::min(want_cols, largest.X);
    if (largest.Y > 0) want_rows = std::min(want_rows, largest.Y);
    // The buffer grows before the window, because Windows refuses a window that reaches beyond its
    // buffer. Neither side of the buffer is ever made smaller here, so the player's scrollback
    // rows stay.
    COORD size{std::max(info.dwSize.X, want_cols), std::max(info.dwSize.Y, want_rows)};
    if (size.X != info.dwSize.X || size.Y != info.dwSize.Y) SetConsoleScreenBufferSize(out_, size);
    // The window keeps its top row unless it would run past the buffer's end: with 300 rows, 30
    // wanted and a top of 290, it moves up to 270 and covers rows 270 to 299.
    SHORT top = static_cast<SHORT>(std::min<int>(info.srWindow.Top, size.Y - want_rows));
    SMALL_RECT win{0, top, static_cast<SHORT>(want_cols - 1), static_cast<SHORT>(top + want_rows - 1)};
    SetConsoleWindowInfo(out_, TRUE, &win);
}

void WinConsole::read(tty::Pumped& p, std::vector<Event>& keys, std::vector<Event>* typed) {
    for (;;) {
        DWORD n = 0;
        // ReadConsoleInputW blocks on an empty queue, so the count is asked first on each round.
        if (!GetNumberOfConsoleInputEvents(in_, &n) || n == 0) break;
        INPUT_RECORD recs[128];
        DWORD got = 0;
        if (!ReadConsoleInputW(in_, recs, 128, &got) || got == 0) break;
        // One time serves the whole batch: records read together count as simultaneous.
        std::int64_t t = now_ms();
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& r = recs[i];
            if (r.EventType == KEY_EVENT) {
                const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
                win::KeyRecord kr{k.bKeyDown != 0, k.wVirtualKeyCode, k.wRepeatCount,
                                  (k.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0, t,
                                  static_cast<char16_t>(k.uChar.UnicodeChar)};
                keys_.key(kr, keys);
                Event e;
                // Windows may fold several presses into one record with a repeat count; typed text
                // gets one event for each, and a count of 0 still gives one.
                if (typed && line_.event(kr, e))
                    for (unsigned m = 0; m < std::max<unsigned>(1, kr.repeat); ++m) typed->push_back(e);
            } else if (r.EventType == FOCUS_EVENT && !r.Event.FocusEvent.bSetFocus) {
                // Keys let go while another window has the focus send no release here, so the
                // translator is reset before the loss is reported.
                keys_.reset();
                Event lost;
                lost.type = Event::FocusOut;
                keys.push_back(lost);
            } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                p.resized = true;
            }
        }
    }
}

// Drains the queue, waits at most once, drains again, then adds the tap releases that are due.
// `until` is a point in now_ms() time, not a duration; zero or less means no wait at all. The wait
// can end with no event to report, so callers must accept an empty result.
tty::Pumped WinConsole::pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) {
    tty::Pumped p;
    // Events are appended to the caller's lists, which may already hold some, so only growth
    // counts as news.
    std::size_t before = keys.size() + (typed ? typed->size() : 0);
    read(p, keys, typed);
    bool came = keys.size() + (typed ? typed->size() : 0) > before || p.resized;
    std::int64_t tap = 0;
    // A tap's release is due: the wait ends then.
    if (keys_.next_due(tap)) until = std::min(until, tap);
    // Input already read is delivered without delay. The interrupt event is manual-reset and stays
    // signalled, so a Ctrl+C that lands between this test and the wait still ends the wait at
    // once.
    if (!came && until > 0 && !win::interrupted()) {
        DWORD ms = INFINITE;
        // A deadline already past becomes 0 ms, and the upper bound keeps a very distant one from
        // turning into INFINITE (0xFFFFFFFF).
        if (until != tty::NEVER) ms = static_cast<DWORD>(std::clamp<std::int64_t>(until - now_ms(), 0, 0x7fffffff));
        HANDLE hs[2] = {in_, win::interrupt_event()};
        // No console input to wait on: the end of input.
        if (WaitForMultipleObjects(2, hs, FALSE, ms) == WAIT_FAILED) p.alive = false;
        else read(p, keys, typed);
    }
    // Runs with a fresh time whether or not there was a wait, so a tap deadline that cut the wait
    // short is served in this same call.
    keys_.due(now_ms(), keys);
    // The flag is not cleared once set: every later pump reports the interrupt too, and none of
    // them waits.
    p.interrupt = win::interrupted();
    return p;
}

bool WinConsole::native_box(std::string_view caption_gbk, std::string_view text_gbk) {
    std::wstring caption = win::widen(gbk_to_utf8(caption_gbk));
    std::wstring text = win::widen(gbk_to_utf8(text_gbk));
    // Blocks the calling thread until the player closes the box.
    MessageBoxW(GetConsoleWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    return true;
}

}  // namespace

bool has_terminal() {
    // GetConsoleMode succeeds only on a console handle, so a redirected file or pipe on either
    // side gives false; the mode itself is not used.
    DWORD m;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &m) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &m);
}

std::unique_ptr<Console> make_terminal_console(const TerminalNeeds& needs) {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = open_screen();
    // Must come before the backend is built: it saves the modes that give_back() restores and
    // creates the event that pump() waits on. On failure no mode has been changed, so the throw
    // leaves nothing to undo.
    if (!win::take_console(in, out))
        throw Stop{2, "douding: standard input and output must be a console (use --script FILE to play headless)"};
    const long hold = tty::hold_setting();
    auto backend = std::make_unique<WinConsole>(in, out, hold);
    // Taken before the move: ownership passes to `con`, but the object stays where it is, so the
    // reference holds as long as `con` does.
    WinConsole& b = *backend;
    auto con = std::make_unique<tty::InteractiveConsole>(std::move(backend), tty::Needs{needs.cols, needs.rows, hold});
    con->keyboard().set_protocol(true);
    con->make_current();
    // fit_window() comes after this, so it meets the window at its enlarged size.
    b.grow_window(needs);
    con->fit_window();
    return con;
}

// The second step covers the case where the console was taken but no console object is current;
// when the first step has already given it back, the call does nothing.
void restore_terminal() {
    tty::InteractiveConsole::restore_current();
    win::give_back();
}

// The console window is exactly the game's size: no row to spare.
void show_status_line(Console&, int, const std::string&) {}

}  // namespace plat
