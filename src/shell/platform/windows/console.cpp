// The console on the Windows console: key records for exact held keys, text
// in UTF-16 (right whatever the console's code page), the console's own
// colour attributes, each frame drawn out of view and then shown whole.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/term/line_edit.h"
#include "shell/platform/terminal.h"
#include "shell/platform/windows/font.h"
#include "shell/platform/windows/keys.h"
#include "shell/platform/windows/screen_cells.h"
#include "shell/platform/windows/wide.h"

namespace plat {

namespace {

constexpr WORD CLEAR_ATTR = 7;

// What the control handler needs, kept apart from the console object: it
// runs on a thread of its own.
struct Saved {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    DWORD in_mode = 0, out_mode = 0;
    bool have_in = false, have_out = false;
    CONSOLE_CURSOR_INFO cursor{};
    bool have_cursor = false;
    WORD attr = CLEAR_ATTR;
    std::atomic<bool> active{false};
};
Saved g_saved;
class WinConsole;
WinConsole* g_console = nullptr;
std::atomic<bool> g_interrupt{false};
HANDLE g_interrupt_event = nullptr;
bool g_timer_period = false;

// Gives the console back as the player had it. Idempotent; safe from the
// control handler's thread.
void give_back() {
    if (!g_saved.active.exchange(false)) return;
    if (g_saved.have_in) SetConsoleMode(g_saved.in, g_saved.in_mode);
    if (g_saved.have_out) {
        SetConsoleMode(g_saved.out, g_saved.out_mode);
        SetConsoleTextAttribute(g_saved.out, g_saved.attr);
    }
    if (g_saved.have_cursor) SetConsoleCursorInfo(g_saved.out, &g_saved.cursor);
    win::restore_font();
    if (g_timer_period) {
        timeEndPeriod(1);
        g_timer_period = false;
    }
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
        give_back();
        return FALSE;
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS*) {
    give_back();
    return EXCEPTION_CONTINUE_SEARCH;
}

// The screen buffer on view now, the player's own, by a handle of its own:
// some hosts let the standard output handle follow whichever buffer is on
// view, and the game draws into the other one.
HANDLE open_screen() {
    HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    return h != INVALID_HANDLE_VALUE ? h : GetStdHandle(STD_OUTPUT_HANDLE);
}

long hold_setting() {
    std::string v = env("DOUDING_HOLD_MS");
    if (!v.empty()) {
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        if (end && *end == '\0' && n > 0 && n <= 5000) return n;
    }
    return 100;
}

class WinConsole final : public Console {
public:
    explicit WinConsole(const TerminalNeeds& needs);
    ~WinConsole() override { restore(); }
    void restore();
    void grow_window();
    // A window smaller than the game needs: a message, then a wait until it
    // is large enough, then the screen that was showing, drawn again.
    void fit_window();

    void write(std::string_view gbk) override;
    void set_attr(int attr) override;
    void clear() override;
    void cursor(bool visible) override;
    void wait_key() override;
    bool held(int vk) override;
    bool read_line(std::string& line, bool echo) override;
    void sleep_ms(long ms) override { sleep_until(steady_ms() + ms); }
    void sleep_until(std::int64_t deadline_ms) override;
    std::int64_t steady_ms() override;
    std::int64_t wall_time() override { return static_cast<std::int64_t>(std::time(nullptr)); }
    void message_box(std::string_view caption_gbk, std::string_view text_gbk) override;
    void open_url(const std::string& address) override { flush(); open_address(address); }
    void flush() override;
    bool interrupted() override;

private:
    struct Run {
        WORD attr;
        std::wstring text;
    };
    // A screen buffer of the console. Frames are drawn into the one not on
    // view and then put on view whole, so no half-drawn frame is ever seen.
    struct Screen {
        HANDLE h = INVALID_HANDLE_VALUE;
        SHORT high = 0;  // the lowest row that may hold text
        int shown = -1;  // its attribute now
    };
    void add_text(std::string_view utf8);
    void draw(const std::vector<Run>& runs);
    bool fits();
    void write_text(Screen& s, WORD attr, std::wstring_view text);
    void blank(Screen& s);
    Screen* back_screen();
    void keep_last_frame();
    // Reads every record already there; never waits.
    void pump(bool resizing = false);
    // Waits for input or Ctrl+C until the steady clock reads `deadline`
    // (-1: no deadline); then pumps.
    void wait_input(std::int64_t deadline);
    void check_interrupt();

    HANDLE in_, out_;
    TerminalNeeds needs_;
    Screen screens_[2];  // the player's own buffer, and one of ours
    int active_ = 0;
    DWORD raw_mode_ = 0;
    win::HeldKeys keys_;
    GbkDecoder dec_;
    std::vector<Run> runs_;   // not yet on screen
    std::vector<Run> frame_;  // everything since the last clear, for a redraw
    std::size_t frame_size_ = 0;
    static constexpr std::size_t MAX_FRAME = 1 << 16;
    WORD attr_ = CLEAR_ATTR;
    bool framing_ = false;  // a clear is pending: the next flush draws a new frame
    bool visible_ = true;
    LARGE_INTEGER freq_{};
};

WinConsole::WinConsole(const TerminalNeeds& needs)
    : in_(GetStdHandle(STD_INPUT_HANDLE)), out_(open_screen()), needs_(needs), keys_(hold_setting()) {
    QueryPerformanceFrequency(&freq_);
    g_saved.in = in_;
    g_saved.out = out_;
    g_saved.have_in = GetConsoleMode(in_, &g_saved.in_mode) != 0;
    g_saved.have_out = GetConsoleMode(out_, &g_saved.out_mode) != 0;
    if (!g_saved.have_in || !g_saved.have_out)
        throw Stop{2, "douding: standard input and output must be a console (use --script FILE to play headless)"};
    g_saved.have_cursor = GetConsoleCursorInfo(out_, &g_saved.cursor) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info)) {
        g_saved.attr = info.wAttributes;
        screens_[0].high = std::max(info.dwCursorPosition.Y, info.srWindow.Bottom);
    }
    screens_[0].h = out_;
    if (!g_interrupt_event) g_interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_saved.active = true;
    g_console = this;
    SetConsoleCtrlHandler(on_control, TRUE);
    SetUnhandledExceptionFilter(on_crash);
    if (!win::use_chinese_font(out_)) win::tell_no_chinese_font(out_, g_interrupt_event);
    // Sleeps and waits to the millisecond, not the default 15.6 ms tick.
    g_timer_period = timeBeginPeriod(1) == TIMERR_NOERROR;

    // Key records one by one; Ctrl+C stays the system's, for the handler.
    // No quick-edit selection: a stray click would freeze the game's output.
    raw_mode_ = (g_saved.in_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                                       ENABLE_QUICK_EDIT_MODE | 0x0200 /* VT input */)) |
                ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
    SetConsoleMode(in_, raw_mode_);
    // Text is text: no escape sequences are interpreted in what the game shows.
    SetConsoleMode(out_, (g_saved.out_mode & ~static_cast<DWORD>(0x0004 /* VT processing */)) |
                             ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
}

void WinConsole::restore() {
    flush();
    keep_last_frame();
    give_back();
    if (g_console == this) g_console = nullptr;
}

std::int64_t WinConsole::steady_ms() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<std::int64_t>(c.QuadPart / freq_.QuadPart * 1000 + c.QuadPart % freq_.QuadPart * 1000 / freq_.QuadPart);
}

// ---- output ------------------------------------------------------------------

void WinConsole::add_text(std::string_view utf8) {
    if (utf8.empty()) return;
    std::wstring w = win::widen(utf8);
    for (std::vector<Run>* v : {&runs_, &frame_}) {
        if (!v->empty() && v->back().attr == attr_) v->back().text += w;
        else v->push_back({attr_, w});
    }
    // A redraw needs only what a window can show: the oldest text of a long
    // screen goes first.
    frame_size_ += w.size();
    while (frame_size_ > MAX_FRAME && frame_.size() > 1) {
        frame_size_ -= frame_.front().text.size();
        frame_.erase(frame_.begin());
    }
}

void WinConsole::write(std::string_view gbk) {
    std::string utf8;
    dec_.feed(gbk, utf8);
    add_text(utf8);
}

void WinConsole::set_attr(int attr) {
    // A character cut before a colour change must not swallow the next one.
    if (dec_.pending()) {
        std::string utf8;
        dec_.finish(utf8);
        add_text(utf8);
    }
    attr_ = static_cast<WORD>(attr & 0xff);
}

void WinConsole::clear() {
    if (dec_.pending()) {
        std::string dropped;
        dec_.finish(dropped);
    }
    if (framing_) runs_.clear();  // never shown: the new frame replaces it
    else flush();
    framing_ = true;
    frame_.clear();
    frame_size_ = 0;
}

void WinConsole::cursor(bool visible) {
    flush();
    visible_ = visible;
    CONSOLE_CURSOR_INFO ci{1, visible ? TRUE : FALSE};
    for (Screen& sc : screens_)
        if (sc.h != INVALID_HANDLE_VALUE) SetConsoleCursorInfo(sc.h, &ci);
}

void WinConsole::write_text(Screen& sc, WORD attr, std::wstring_view text) {
    if (text.empty()) return;
    if (sc.shown != attr) {
        SetConsoleTextAttribute(sc.h, attr);
        sc.shown = attr;
    }
    // Cells of our own, so that a wide character takes two whatever the
    // console makes of it; the console's own way where they cannot be.
    if (!win::write_cells(sc.h, attr, text, CLEAR_ATTR))
        while (!text.empty()) {
            DWORD done = 0;
            DWORD n = static_cast<DWORD>(std::min<std::size_t>(text.size(), 16384));
            if (!WriteConsoleW(sc.h, text.data(), n, &done, nullptr) || done == 0) return;
            text.remove_prefix(done);
        }
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(sc.h, &info)) sc.high = std::max(sc.high, info.dwCursorPosition.Y);
}

// What cls leaves: blank rows in the default colour, the cursor at the top.
void WinConsole::blank(Screen& sc) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(sc.h, &info)) return;
    DWORD n = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(sc.high + 1), done;
    FillConsoleOutputCharacterW(sc.h, L' ', n, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(sc.h, CLEAR_ATTR, n, COORD{0, 0}, &done);
    SetConsoleCursorPosition(sc.h, COORD{0, 0});
    sc.high = 0;
}

// The buffer not on view, made the first time it is needed, as wide as the
// player's window and tall enough for any screen of the game.
WinConsole::Screen* WinConsole::back_screen() {
    Screen& b = screens_[1 - active_];
    if (b.h == INVALID_HANDLE_VALUE) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(out_, &info)) return nullptr;
        b.h = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (b.h == INVALID_HANDLE_VALUE) return nullptr;
        SHORT rows = std::max<SHORT>(static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1), 200);
        SetConsoleScreenBufferSize(b.h, COORD{info.dwSize.X, rows});
        SetConsoleMode(b.h, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
        CONSOLE_CURSOR_INFO ci{1, visible_ ? TRUE : FALSE};
        SetConsoleCursorInfo(b.h, &ci);
        win::font_to(b.h);
        b.high = rows - 1;  // unknown content: blank it all once
    }
    return &b;
}

void WinConsole::flush() {
    if (framing_) {
        framing_ = false;
        runs_.clear();
        draw(frame_);
    } else {
        for (const Run& r : runs_) write_text(screens_[active_], r.attr, r.text);
        runs_.clear();
    }
    // Typed text echoes in the colour set last.
    Screen& a = screens_[active_];
    if (a.shown != attr_) {
        SetConsoleTextAttribute(a.h, attr_);
        a.shown = attr_;
    }
}

// A whole new screen, drawn out of view, then put on view.
void WinConsole::draw(const std::vector<Run>& runs) {
    Screen* target = &screens_[active_];
    if (Screen* b = back_screen()) target = b;
    blank(*target);
    // The whole frame as cells in one write.
    win::Grid g(1, 0, CLEAR_ATTR);
    bool cells = win::grid_at_cursor(target->h, CLEAR_ATTR, g);
    for (const Run& r : runs) if (cells) win::add_text(g, r.text, r.attr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (cells && win::put_cells(target->h, g, true) && GetConsoleScreenBufferInfo(target->h, &info))
        target->high = std::max(target->high, info.dwCursorPosition.Y);
    else
        for (const Run& r : runs) write_text(*target, r.attr, r.text);
    if (target != &screens_[active_]) {
        SetConsoleActiveScreenBuffer(target->h);
        active_ = static_cast<int>(target - screens_);
    }
}

bool WinConsole::fits() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    // A console that tells no size is not held up.
    if (!GetConsoleScreenBufferInfo(screens_[active_].h, &info)) return true;
    return info.srWindow.Right - info.srWindow.Left + 1 >= needs_.cols &&
           info.srWindow.Bottom - info.srWindow.Top + 1 >= needs_.rows;
}

// A console window can be made larger by the program itself, up to what the
// screen holds: do that before asking the player.
void WinConsole::grow_window() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (fits() || !GetConsoleScreenBufferInfo(out_, &info)) return;
    COORD largest = GetLargestConsoleWindowSize(out_);
    SHORT cols = static_cast<SHORT>(std::max<int>(info.srWindow.Right - info.srWindow.Left + 1, needs_.cols));
    SHORT rows = static_cast<SHORT>(std::max<int>(info.srWindow.Bottom - info.srWindow.Top + 1, needs_.rows));
    if (largest.X > 0) cols = std::min(cols, largest.X);
    if (largest.Y > 0) rows = std::min(rows, largest.Y);
    COORD size{std::max(info.dwSize.X, cols), std::max(info.dwSize.Y, rows)};
    if (size.X != info.dwSize.X || size.Y != info.dwSize.Y) SetConsoleScreenBufferSize(out_, size);
    SHORT top = static_cast<SHORT>(std::min<int>(info.srWindow.Top, size.Y - rows));
    SMALL_RECT win{0, top, static_cast<SHORT>(cols - 1), static_cast<SHORT>(top + rows - 1)};
    SetConsoleWindowInfo(out_, TRUE, &win);
}

void WinConsole::fit_window() {
    if ((needs_.cols <= 0 && needs_.rows <= 0) || fits()) return;
    std::wstring shown_size;
    while (!fits()) {
        CONSOLE_SCREEN_BUFFER_INFO info;
        GetConsoleScreenBufferInfo(screens_[active_].h, &info);
        std::wstring now = std::to_wstring(info.srWindow.Right - info.srWindow.Left + 1) + L"x" +
                           std::to_wstring(info.srWindow.Bottom - info.srWindow.Top + 1);
        if (now != shown_size) {
            shown_size = now;
            Screen& a = screens_[active_];
            blank(a);
            write_text(a, CLEAR_ATTR,
                       L"窗口太小:需要" + std::to_wstring(needs_.cols) + L"x" +
                           std::to_wstring(needs_.rows) + L",当前" + now + L",请放大窗口");
        }
        HANDLE hs[2] = {in_, g_interrupt_event};
        if (WaitForMultipleObjects(2, hs, FALSE, 250) == WAIT_FAILED) break;
        pump(true);
        if (g_interrupt) throw Stop{130, ""};
        // Keys pressed while the game cannot be seen are not for it.
        keys_.drop_queued();
    }
    keys_.forget_held();
    keys_.drop_queued();
    if (!framing_) draw(frame_);
}

// On the way out the player's own buffer comes back on view, showing the
// game's last screen (a stop's message must stay readable).
void WinConsole::keep_last_frame() {
    if (active_ == 0) return;
    Screen& from = screens_[active_];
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
    from = Screen{};
}

// ---- input -------------------------------------------------------------------

void WinConsole::pump(bool resizing) {
    bool resized = false;
    for (;;) {
        DWORD n = 0;
        if (!GetNumberOfConsoleInputEvents(in_, &n) || n == 0) break;
        INPUT_RECORD recs[128];
        DWORD got = 0;
        if (!ReadConsoleInputW(in_, recs, 128, &got) || got == 0) break;
        std::int64_t t = steady_ms();
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& r = recs[i];
            if (r.EventType == KEY_EVENT) {
                const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
                win::KeyRecord kr;
                kr.down = k.bKeyDown != 0;
                kr.vk = k.wVirtualKeyCode;
                kr.repeat = k.wRepeatCount;
                kr.ctrl = (k.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
                kr.t = t;
                keys_.key(kr);
            } else if (r.EventType == FOCUS_EVENT && !r.Event.FocusEvent.bSetFocus) {
                keys_.focus_lost();
            } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
                resized = true;
            }
        }
    }
    if (resized && !resizing) fit_window();
}

void WinConsole::check_interrupt() {
    if (keys_.take_interrupt()) g_interrupt = true;
    if (g_interrupt) throw Stop{130, ""};
}

bool WinConsole::interrupted() {
    pump();
    if (keys_.take_interrupt()) g_interrupt = true;
    return g_interrupt;
}

void WinConsole::wait_input(std::int64_t deadline) {
    DWORD ms = INFINITE;
    if (deadline >= 0) {
        std::int64_t left = deadline - steady_ms();
        ms = left <= 0 ? 0 : static_cast<DWORD>(std::min<std::int64_t>(left, 0x7fffffff));
    }
    HANDLE hs[2] = {in_, g_interrupt_event};
    DWORD r = WaitForMultipleObjects(2, hs, FALSE, ms);
    if (r == WAIT_FAILED) {
        // No console input to wait on: the end of input.
        throw InputEnded{};
    }
    pump();
}

void WinConsole::wait_key() {
    flush();
    for (;;) {
        pump();
        check_interrupt();
        if (keys_.take()) return;
        wait_input(-1);
        check_interrupt();
        if (keys_.take()) return;
    }
}

bool WinConsole::held(int vk) {
    pump();
    check_interrupt();
    return keys_.held(vk, steady_ms());
}

void WinConsole::sleep_until(std::int64_t deadline) {
    flush();
    for (;;) {
        pump();
        check_interrupt();
        if (steady_ms() >= deadline) return;
        wait_input(deadline);
        check_interrupt();
    }
}

bool WinConsole::read_line(std::string& line, bool echo) {
    flush();
    // Keystrokes so far are keys, not text.
    pump();
    check_interrupt();
    keys_.drop_queued();
    // The line is edited here, from the same key records as everything
    // else, so that Ctrl+C ends a line read like any other wait and the echo
    // comes in the colour set last.
    keys::LineEdit le(echo, keys::Charset::Utf8);
    win::LineKeys lk;
    std::string shown;
    auto show = [&] {
        if (shown.empty()) return;
        write_text(screens_[active_], attr_, win::widen(shown));
        shown.clear();
    };
    struct Done {
        WinConsole& c;
        ~Done() {
            c.keys_.drop_queued();
        }
    } done{*this};
    for (;;) {
        HANDLE hs[2] = {in_, g_interrupt_event};
        if (WaitForMultipleObjects(2, hs, FALSE, INFINITE) == WAIT_FAILED) return false;
        if (g_interrupt) {
            write_text(screens_[active_], attr_, L"\r\n");
            throw Stop{130, ""};
        }
        INPUT_RECORD recs[128];
        DWORD got = 0;
        if (!ReadConsoleInputW(in_, recs, 128, &got)) return false;
        std::int64_t t = steady_ms();
        for (DWORD i = 0; i < got; ++i) {
            if (recs[i].EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& k = recs[i].Event.KeyEvent;
            win::KeyRecord kr{k.bKeyDown != 0, k.wVirtualKeyCode, k.wRepeatCount,
                              (k.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0, t,
                              static_cast<char16_t>(k.uChar.UnicodeChar)};
            keys_.key(kr);
            keys::Event e;
            if (!lk.event(kr, e)) continue;
            for (unsigned n = 0; n < std::max<unsigned>(1, kr.repeat); ++n) {
                auto r = le.apply(e, shown);
                show();
                if (r == keys::LineEdit::Interrupt) throw Stop{130, ""};
                if (r == keys::LineEdit::Eof) return false;
                if (r == keys::LineEdit::Done) {
                    line = utf8_to_gb18030(le.text());
                    return true;
                }
            }
        }
    }
}

// ---- message box ---------------------------------------------------------------

void WinConsole::message_box(std::string_view caption_gbk, std::string_view text_gbk) {
    flush();
    std::wstring caption = win::widen(gbk_to_utf8(caption_gbk));
    std::wstring text = win::widen(gbk_to_utf8(text_gbk));
    MessageBoxW(GetConsoleWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

bool has_terminal() {
    DWORD m;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &m) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &m);
}

std::unique_ptr<Console> make_terminal_console(const TerminalNeeds& needs) {
    auto con = std::make_unique<WinConsole>(needs);
    con->grow_window();
    con->fit_window();
    return con;
}

void restore_terminal() {
    if (g_console) g_console->restore();
    give_back();
}

}  // namespace plat
