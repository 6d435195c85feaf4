// The console on a real terminal: raw input through the key parser, GBK
// output transcoded at the edge, one write() per frame.
#include "shell/platform/posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/platform/chars.h"
#include "shell/platform/gbk.h"
#include "shell/platform/keyparse.h"

extern char** environ;

namespace plat {

namespace {

using keys::Charset;
using keys::Event;

constexpr std::int64_t NEVER = INT64_MAX;
constexpr std::int64_t MS = 1000000;  // ns per ms
constexpr std::size_t MAX_FRAME = 1 << 20;  // bytes kept for a redraw

std::int64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// What the signal handlers need, kept apart from the console object so that
// they only touch plain data.
struct SignalState {
    volatile sig_atomic_t active = 0;
    int in_fd = 0;
    int out_fd = 1;
    bool have_termios = false;
    termios saved{};
    char seq[128] = {};
    volatile sig_atomic_t len = 0;
    // The cursor is at the start of a line: the shell's prompt after us
    // needs no line break first.
    volatile sig_atomic_t fresh_line = 1;
};
SignalState g_sig;

// SIGWINCH wakes the input wait through this pipe.
int g_winch[2] = {-1, -1};
struct sigaction g_old_winch;

constexpr int HANDLED[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_old[sizeof HANDLED / sizeof HANDLED[0]];
bool g_installed = false;

extern "C" void on_signal(int sig) {
    int saved_errno = errno;
    if (g_sig.active) {
        g_sig.active = 0;
        if (g_sig.have_termios) tcsetattr(g_sig.in_fd, TCSANOW, &g_sig.saved);
        if (!g_sig.fresh_line) {
            ssize_t r = ::write(g_sig.out_fd, "\n", 1);
            (void)r;
        }
        if (g_sig.len > 0) {
            ssize_t r = ::write(g_sig.out_fd, g_sig.seq, static_cast<size_t>(g_sig.len));
            (void)r;
        }
    }
    // SA_RESETHAND put the default action back: the signal ends us as it would have.
    raise(sig);
    errno = saved_errno;
}

extern "C" void on_winch(int) {
    int saved_errno = errno;
    ssize_t r = ::write(g_winch[1], "w", 1);
    (void)r;
    errno = saved_errno;
}

void install_winch() {
    if (g_winch[0] >= 0) return;
    if (::pipe(g_winch) != 0) {
        g_winch[0] = g_winch[1] = -1;
        return;
    }
    for (int fd : g_winch) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_winch;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, &g_old_winch);
}

void remove_winch() {
    if (g_winch[0] < 0) return;
    sigaction(SIGWINCH, &g_old_winch, nullptr);
    ::close(g_winch[0]);
    ::close(g_winch[1]);
    g_winch[0] = g_winch[1] = -1;
}

// Empties the pipe; true when a resize had come.
bool take_winch() {
    if (g_winch[0] < 0) return false;
    bool any = false;
    char b[64];
    while (::read(g_winch[0], b, sizeof b) > 0) any = true;
    return any;
}

void install_handlers() {
    if (g_installed) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < sizeof HANDLED / sizeof HANDLED[0]; ++i) sigaction(HANDLED[i], &sa, &g_old[i]);
    g_installed = true;
}

void remove_handlers() {
    if (!g_installed) return;
    for (size_t i = 0; i < sizeof HANDLED / sizeof HANDLED[0]; ++i) sigaction(HANDLED[i], &g_old[i], nullptr);
    g_installed = false;
}

void write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n > 0) {
            s.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;  // the terminal is gone; nothing left to show it to
        }
    }
}

bool contains_nocase(std::string s, const char* what) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find(what) != std::string::npos;
}

Charset locale_charset() {
    const char* v = nullptr;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        v = std::getenv(name);
        if (v && *v) break;
    }
    if (!v) return Charset::Utf8;
    std::string s(v);
    for (const char* gb : {"gb18030", "gbk", "gb2312", "cp936", "euccn", "euc-cn"})
        if (contains_nocase(s, gb)) return Charset::Gbk;
    return Charset::Utf8;
}

long hold_setting() {
    const char* v = std::getenv("DOUDING_HOLD_MS");
    if (v && *v) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (end && *end == '\0' && n > 0 && n <= 5000) return n;
    }
    return 100;
}

// SGR for a console attribute: the sixteen ANSI colours, intensity to the
// bright set. Grey-white text and black ground are the terminal's own
// defaults, so attribute 7 keeps the player's theme.
std::string sgr(int attr) {
    auto ansi = [](int c) { return ((c & 4) ? 1 : 0) | ((c & 2) ? 2 : 0) | ((c & 1) ? 4 : 0); };
    int fg = attr & 15, bg = (attr >> 4) & 15;
    std::string s = "\x1b[0";
    if (fg != 7) s += ";" + std::to_string(((fg & 8) ? 90 : 30) + ansi(fg));
    if (bg != 0) s += ";" + std::to_string(((bg & 8) ? 100 : 40) + ansi(bg));
    return s + "m";
}

// Bytes and columns of the GBK character at the start of `s`: a byte that
// starts none is shown as one replacement character.
std::pair<size_t, int> gbk_glyph(std::string_view s) {
    const int n = gb_length(s);
    if (n <= 0) return {1, 1};
    return {static_cast<size_t>(n), n == 1 ? 1 : 2};
}

// Display columns of GBK text (double-byte characters are two wide).
int gbk_columns(std::string_view s) {
    int cols = 0;
    for (size_t i = 0; i < s.size();) {
        auto [n, w] = gbk_glyph(s.substr(i));
        cols += w;
        i += n;
    }
    return cols;
}

// Cuts GBK text into lines of at most `width` columns, never inside a character.
std::vector<std::string> wrap_gbk(std::string_view text, int width) {
    std::vector<std::string> lines(1);
    int cols = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            lines.emplace_back();
            cols = 0;
            ++i;
            continue;
        }
        auto [n, w] = gbk_glyph(text.substr(i));
        if (cols + w > width) {
            lines.emplace_back();
            cols = 0;
        }
        lines.back().append(text.substr(i, n));
        cols += w;
        i += n;
    }
    return lines;
}

class PosixConsole final : public Console {
public:
    explicit PosixConsole(const PosixOptions& o);
    ~PosixConsole() override { restore(); }

    void start();
    void restore();

    void write(std::string_view gbk) override;
    void set_attr(int attr) override;
    void clear() override;
    void cursor(bool visible) override;
    void wait_key() override;
    bool held(int vk) override;
    bool read_line(std::string& line, bool echo) override;
    void sleep_ms(long ms) override { sleep_until_ns(now_ns() + ms * MS); }
    void sleep_until(std::int64_t deadline_ms) override { sleep_until_ns(deadline_ms * MS); }
    void wait_while(const std::function<bool()>& busy) override;
    std::int64_t steady_ms() override { return now_ns() / MS; }
    std::int64_t wall_time() override { return static_cast<std::int64_t>(::time(nullptr)); }
    void message_box(std::string_view caption_gbk, std::string_view text_gbk) override;
    void open_url(const std::string& address) override;
    void flush() override;

private:
    void emit_text(std::string_view utf8);
    void ensure_attr();
    void default_ground();
    void end_frame();
    // Writes to the terminal now and keeps it for a redraw of the frame.
    void send(std::string_view bytes);
    void mark_line();
    // A window smaller than the game's screens: says so and waits until it
    // is large enough, then draws the frame again.
    void fit_window();
    void sleep_until_ns(std::int64_t deadline);
    // Reads everything pending, waiting until `until` (ns) for the first
    // byte. Returns false once the terminal is gone.
    bool pump(std::int64_t until, std::vector<Event>* raw = nullptr);
    void check_interrupt();
    std::int64_t wake_time(std::int64_t until) const;
    void update_signal_seq();
    std::string restore_seq() const;
    int term_width() const;
    int term_height() const;

    PosixOptions o_;
    Charset cs_;
    keys::KeyParser parser_;
    GbkDecoder dec_;
    std::string buf_;
    termios saved_{};
    bool have_termios_ = false;
    bool kitty_ = false;   // flags pushed at start
    bool pushed_ = false;  // flags pushed now
    bool focus_ = false;
    bool sync_ = false;
    bool sync_open_ = false;
    bool framing_ = false;  // a clear became cursor-home; old text is still below
    int attr_ = 7;
    int shown_ = 7;
    int cursor_ = -1;  // unknown
    int col_ = 0;
    int width_ = 80;
    bool echoed_ = false;   // typed text shown since the last line break
    std::string frame_;     // what the terminal got since the last clear
    std::size_t frame_mark_ = 0;  // where the current frame starts in buf_
    int frame_attr_ = 7;    // the colour shown when it started
    bool eof_ = false;
    bool restored_ = false;
};

PosixConsole* g_console = nullptr;

PosixConsole::PosixConsole(const PosixOptions& o)
    : o_(o),
      cs_(o.charset == PosixOptions::Charset::Gbk    ? Charset::Gbk
          : o.charset == PosixOptions::Charset::Utf8 ? Charset::Utf8
                                                     : locale_charset()),
      parser_(o.hold_ms > 0 ? o.hold_ms : hold_setting(), cs_) {}

void PosixConsole::start() {
    if (tcgetattr(o_.in_fd, &saved_) == 0) {
        have_termios_ = true;
        termios raw = saved_;
        // Ctrl+C, Ctrl+Z, Ctrl+S and Enter reach the game as bytes.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(o_.in_fd, TCSANOW, &raw);
    }
    g_sig.in_fd = o_.in_fd;
    g_sig.out_fd = o_.out_fd;
    g_sig.have_termios = have_termios_;
    g_sig.saved = saved_;
    update_signal_seq();
    mark_line();
    g_sig.active = 1;
    g_console = this;
    if (o_.signals) install_handlers();
    if (o_.min_cols > 0 || o_.min_rows > 0) install_winch();
    width_ = term_width();

    if (o_.probe_ms > 0) {
        // Terminals answer in order: the flags answer, if any, comes before
        // the device attributes, which every terminal sends.
        write_all(o_.out_fd, "\x1b[?u\x1b[?2026$p\x1b[c");
        std::int64_t until = now_ns() + o_.probe_ms * MS;
        auto& kb = parser_.keyboard();
        while (!kb.attrs_seen() && now_ns() < until) {
            if (!pump(until)) break;
            if (kb.take_interrupt()) throw Stop{130, ""};
        }
        kitty_ = kb.kitty_flags().has_value();
        auto m = kb.mode_state(2026);
        sync_ = m && *m >= 1 && *m <= 3;
    }
    if (kitty_) {
        parser_.keyboard().set_protocol(true);
        write_all(o_.out_fd, "\x1b[>11u\x1b[?1004h");
        pushed_ = focus_ = true;
    }
    update_signal_seq();
    fit_window();
}

std::string PosixConsole::restore_seq() const {
    std::string s;
    if (pushed_) s += "\x1b[<u";
    s += "\x1b[?25h";
    if (focus_) s += "\x1b[?1004l";
    if (sync_) s += "\x1b[?2026l";
    s += "\x1b[0m";
    return s;
}

void PosixConsole::update_signal_seq() {
    std::string s = restore_seq();
    g_sig.len = 0;
    std::memcpy(g_sig.seq, s.data(), std::min(s.size(), sizeof g_sig.seq));
    g_sig.len = static_cast<sig_atomic_t>(std::min(s.size(), sizeof g_sig.seq));
}

void PosixConsole::restore() {
    if (restored_) return;
    restored_ = true;
    flush();
    g_sig.active = 0;
    if (have_termios_) tcsetattr(o_.in_fd, TCSADRAIN, &saved_);
    // The shell's prompt comes next: never behind a prompt of ours.
    if (col_ != 0 || echoed_) write_all(o_.out_fd, "\n");
    write_all(o_.out_fd, restore_seq());
    pushed_ = false;
    if (o_.signals) remove_handlers();
    remove_winch();
    if (g_console == this) g_console = nullptr;
}

int PosixConsole::term_width() const {
    winsize ws{};
    if (ioctl(o_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

int PosixConsole::term_height() const {
    winsize ws{};
    if (ioctl(o_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) return ws.ws_row;
    return 24;
}

// ---- output ----------------------------------------------------------------

void PosixConsole::ensure_attr() {
    if (attr_ != shown_) {
        buf_ += sgr(attr_);
        shown_ = attr_;
    }
}

// Erasing paints the current ground colour; a real clear leaves the default.
void PosixConsole::default_ground() {
    if ((shown_ >> 4) != 0) {
        buf_ += "\x1b[0m";
        shown_ = 7;
    }
}

void PosixConsole::emit_text(std::string_view utf8) {
    std::string out;  // in the terminal's charset
    std::string run;  // UTF-8 of the current stretch of plain text
    auto put_run = [&] {
        if (run.empty()) return;
        ensure_attr();
        buf_ += cs_ == Charset::Gbk ? utf8_to_gb18030(run) : run;
        run.clear();
    };
    for (size_t i = 0; i < utf8.size();) {
        char c = utf8[i];
        if (c == '\n') {
            put_run();
            // Old text right of the new line; at an exact wrap the cursor
            // sits on the last character, which must stay.
            if (framing_ && !(col_ > 0 && col_ % width_ == 0)) {
                default_ground();
                buf_ += "\x1b[K";
            }
            buf_ += '\n';
            col_ = 0;
            ++i;
            continue;
        }
        size_t start = i;
        std::uint32_t cp = next_code_point(utf8, i);
        if (cp == '\t') {
            // Spaces to the next stop: what the terminal would show, without
            // handing it a control character.
            int n = 8 - col_ % 8;
            run.append(static_cast<size_t>(n), ' ');
            col_ += n;
        } else if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) {
            // Text from a file or from typing is never a terminal command:
            // every other C0 control, DEL and C1 shows as U+FFFD, like a cut
            // character. The game's own escapes never pass this way.
            run += "\xef\xbf\xbd";
            col_ += 1;
        } else {
            col_ += keys::columns(cp);
            run.append(utf8.substr(start, i - start));
        }
    }
    put_run();
}

void PosixConsole::write(std::string_view gbk) {
    std::string utf8;
    dec_.feed(gbk, utf8);
    emit_text(utf8);
}

void PosixConsole::set_attr(int attr) {
    // A character cut before a colour change must not swallow the next one.
    if (dec_.pending()) {
        std::string utf8;
        dec_.finish(utf8);
        emit_text(utf8);
    }
    attr_ = attr & 0xff;
}

void PosixConsole::clear() {
    if (dec_.pending()) {
        std::string dropped;
        dec_.finish(dropped);  // about to be cleared anyway
    }
    frame_.clear();
    frame_mark_ = buf_.size();
    frame_attr_ = shown_;
    if (!framing_ && sync_) {
        buf_ += "\x1b[?2026h";
        sync_open_ = true;
    }
    // Overwrite in place instead of blanking first: no flicker. Each line
    // ends with erase-to-end, the frame with erase-below (end_frame).
    buf_ += "\x1b[H";
    framing_ = true;
    col_ = 0;
    echoed_ = false;
    width_ = term_width();
}

void PosixConsole::end_frame() {
    if (framing_) {
        default_ground();
        buf_ += "\x1b[J";
        framing_ = false;
    }
    if (sync_open_) {
        buf_ += "\x1b[?2026l";
        sync_open_ = false;
    }
}

void PosixConsole::cursor(bool visible) {
    if (cursor_ == static_cast<int>(visible)) return;
    buf_ += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_ = visible;
}

void PosixConsole::flush() {
    end_frame();
    if (buf_.empty()) return;
    write_all(o_.out_fd, buf_);
    frame_.append(buf_, frame_mark_);
    frame_mark_ = 0;
    buf_.clear();
    if (frame_.size() > MAX_FRAME) {
        // A screen that never clears (a long console session): a redraw
        // starts from here, in the colour shown now.
        frame_.clear();
        frame_attr_ = shown_;
    }
    mark_line();
}

void PosixConsole::send(std::string_view bytes) {
    write_all(o_.out_fd, bytes);
    frame_.append(bytes);
}

void PosixConsole::mark_line() { g_sig.fresh_line = col_ == 0 && !echoed_; }

void PosixConsole::fit_window() {
    if (o_.min_cols <= 0 && o_.min_rows <= 0) return;
    auto fits = [&] {
        winsize ws{};
        // A terminal that tells no size is not held up.
        if (ioctl(o_.out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return true;
        return ws.ws_col >= o_.min_cols && ws.ws_row >= o_.min_rows;
    };
    if (fits()) {
        width_ = term_width();
        return;
    }
    auto& kb = parser_.keyboard();
    std::string shown_size;
    while (!fits()) {
        std::string now = std::to_string(term_width()) + "x" + std::to_string(term_height());
        if (now != shown_size) {
            shown_size = now;
            std::string msg = "窗口太小:需要" + std::to_string(o_.min_cols) + "x" + std::to_string(o_.min_rows) +
                              ",当前" + now + ",请放大窗口";
            write_all(o_.out_fd, "\x1b[0m\x1b[H\x1b[J" + (cs_ == Charset::Gbk ? msg : gbk_to_utf8(msg)));
        }
        pollfd p[2] = {{eof_ ? -1 : o_.in_fd, POLLIN, 0}, {g_winch[0], POLLIN, 0}};
        if (p[0].fd < 0 && p[1].fd < 0) break;  // nothing could ever change
        int r = ppoll(p, 2, nullptr, nullptr);
        if (r < 0 && errno != EINTR) break;
        take_winch();
        if (!eof_ && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char b[4096];
            ssize_t n = ::read(o_.in_fd, b, sizeof b);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                eof_ = true;
                break;
            }
            if (n > 0) parser_.add(std::string_view(b, static_cast<size_t>(n)), now_ns() / MS);
            // Keys pressed while the game cannot be seen are not for it.
            if (kb.take_interrupt()) throw Stop{130, ""};
            kb.drop_queued();
        }
    }
    kb.forget_held();
    kb.drop_queued();
    width_ = term_width();
    // Draw again what was showing: the frame from its clear, in the colour
    // it started in. Output still being built follows on from there.
    std::string again = "\x1b[0m\x1b[H\x1b[J";
    if (frame_attr_ != 7) again += sgr(frame_attr_);
    write_all(o_.out_fd, again + frame_);
}

// ---- input -----------------------------------------------------------------

std::int64_t PosixConsole::wake_time(std::int64_t until) const {
    if (auto d = parser_.deadline()) return std::min(until, *d * MS);
    return until;
}

bool PosixConsole::pump(std::int64_t until, std::vector<Event>* raw) {
    if (eof_) return false;
    for (;;) {
        std::int64_t t = now_ns();
        std::int64_t left = std::max<std::int64_t>(0, until - t);
        pollfd p[2] = {{o_.in_fd, POLLIN, 0}, {g_winch[0], POLLIN, 0}};
        int r;
        if (until == NEVER) {
            r = ppoll(p, 2, nullptr, nullptr);
        } else {
            timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            r = ppoll(p, 2, &ts, nullptr);
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        if (p[1].revents & POLLIN) {
            if (take_winch()) fit_window();
            if (eof_) return false;
            until = 0;  // the wait is over: take what is there, then the caller looks again
            continue;
        }
        char b[4096];
        ssize_t n = ::read(o_.in_fd, b, sizeof b);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        std::int64_t ms = now_ns() / MS;
        if (raw) parser_.decoder().add(std::string_view(b, static_cast<size_t>(n)), ms, *raw);
        else parser_.add(std::string_view(b, static_cast<size_t>(n)), ms);
        until = 0;  // take whatever else is already there, then stop
    }
    if (raw) parser_.decoder().timeout(now_ns() / MS, *raw);
    else parser_.timeout(now_ns() / MS);
    return true;
}

void PosixConsole::check_interrupt() {
    if (parser_.keyboard().take_interrupt()) throw Stop{130, ""};
}

void PosixConsole::wait_key() {
    flush();
    auto& kb = parser_.keyboard();
    for (;;) {
        bool alive = pump(0);
        check_interrupt();
        if (kb.take()) return;
        if (!alive) throw InputEnded{};
        pump(wake_time(NEVER));
        check_interrupt();
        if (kb.take()) return;
    }
}

bool PosixConsole::held(int vk) {
    pump(0);
    check_interrupt();
    return parser_.held(vk, now_ns() / MS);
}

void PosixConsole::wait_while(const std::function<bool()>& busy) {
    flush();
    constexpr std::int64_t STEP = 5 * MS;
    while (busy()) {
        if (eof_) {
            timespec ts{0, static_cast<long>(STEP)};
            nanosleep(&ts, nullptr);
            continue;
        }
        pump(wake_time(now_ns() + STEP));
        check_interrupt();
    }
}

void PosixConsole::sleep_until_ns(std::int64_t deadline) {
    flush();
    for (;;) {
        bool alive = pump(0);
        check_interrupt();
        if (!alive) throw InputEnded{};
        if (now_ns() >= deadline) return;
        pump(wake_time(deadline));
        check_interrupt();
    }
}

bool PosixConsole::read_line(std::string& line, bool echo) {
    flush();
    // The colour set for the read is the echo's, not the prompt's.
    ensure_attr();
    flush();
    auto& kb = parser_.keyboard();
    kb.drop_queued();  // keystrokes are not text
    if (eof_) return false;
    // Plain bytes for the line: the protocol's escape codes carry no text.
    struct Flags {
        PosixConsole& c;
        explicit Flags(PosixConsole& con) : c(con) {
            if (c.pushed_) {
                write_all(c.o_.out_fd, "\x1b[<u");
                c.pushed_ = false;
                c.update_signal_seq();
            }
        }
        ~Flags() {
            c.parser_.keyboard().forget_held();  // releases went unreported
            if (c.kitty_ && !c.pushed_ && !c.restored_) {
                write_all(c.o_.out_fd, "\x1b[>11u");
                c.pushed_ = true;
                c.update_signal_seq();
            }
        }
    } flags(*this);
    keys::LineEdit le(echo, cs_);
    std::vector<Event> evs;
    std::string shown;
    for (;;) {
        evs.clear();
        bool alive = pump(wake_time(NEVER), &evs);
        for (const Event& e : evs) {
            if (e.type != Event::Key) {
                kb.apply(e);
                continue;
            }
            auto r = le.apply(e, shown);
            if (!shown.empty()) {
                send(shown);
                echoed_ = shown.back() != '\n';
                mark_line();
                shown.clear();
            }
            if (r == keys::LineEdit::Interrupt) throw Stop{130, ""};
            if (r == keys::LineEdit::Eof) return false;
            if (r == keys::LineEdit::Done) {
                col_ = 0;
                mark_line();
                line = cs_ == Charset::Gbk ? le.text() : utf8_to_gb18030(le.text());
                return true;
            }
        }
        if (!alive) {
            // The terminal went away mid-line: what was typed still counts.
            if (le.text().empty()) return false;
            line = cs_ == Charset::Gbk ? le.text() : utf8_to_gb18030(le.text());
            return true;
        }
    }
}

// ---- message box -------------------------------------------------------------

void PosixConsole::message_box(std::string_view caption_gbk, std::string_view text_gbk) {
    flush();
    const int cols = term_width(), rows = term_height();
    const std::string button = "[ 确定 ]";
    const std::string mark = "(X)";
    const int inner_max = std::max(10, cols - 6);
    std::vector<std::string> lines = wrap_gbk(text_gbk, std::max(4, inner_max - 4));
    int text_w = 0;
    for (const auto& l : lines) text_w = std::max(text_w, gbk_columns(l));
    int cap_w = gbk_columns(caption_gbk);
    int inner = std::min(inner_max, std::max({text_w + 4, cap_w + 2, gbk_columns(button) + 4, 20}));
    int height = static_cast<int>(lines.size()) + 6;
    int top = std::max(1, (rows - height) / 2 + 1);
    int left = std::max(1, (cols - inner - 2) / 2 + 1);

    const int body = 0xF0, cap_attr = 0x1F, mark_attr = 0xFC, button_attr = 0x1F;
    int saved_attr = attr_, saved_shown = shown_, saved_cursor = cursor_, saved_col = col_;
    auto at = [&](int r) { buf_ += "\x1b[" + std::to_string(top + r) + ";" + std::to_string(left) + "H"; };
    auto pad = [&](int n) { write(std::string(static_cast<size_t>(std::max(0, n)), ' ')); };

    buf_ += "\x1b" "7";  // keep the cursor (and its colours) where the page left it
    cursor(false);
    int r = 0;
    at(r++);
    set_attr(cap_attr);
    write(" ");
    write(caption_gbk);
    pad(inner + 1 - cap_w);
    at(r++);
    set_attr(body);
    pad(inner + 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        at(r++);
        set_attr(body);
        write(" ");
        if (i == 0) {
            set_attr(mark_attr);
            write(mark);
            set_attr(body);
        } else {
            pad(3);
        }
        write(" ");
        write(lines[i]);
        pad(inner - 4 - gbk_columns(lines[i]));
    }
    at(r++);
    pad(inner + 2);
    at(r++);
    int bw = gbk_columns(button);
    pad((inner + 2 - bw) / 2);
    set_attr(button_attr);
    write(button);
    set_attr(body);
    pad(inner + 2 - bw - (inner + 2 - bw) / 2);
    at(r++);
    pad(inner + 2);
    flush();

    // Keys queued before the box stay for the page; the box takes its own.
    auto& kb = parser_.keyboard();
    std::deque<keys::Keystroke> before = kb.queue();
    kb.drop_queued();
    bool closed = false;
    while (!closed) {
        bool alive = pump(wake_time(NEVER));
        check_interrupt();
        while (auto k = kb.take()) {
            bool ctrl = (k->mods & keys::CTRL) != 0;
            if (!ctrl && (k->code == keys::ENTER || k->code == keys::SPACE || k->code == keys::ESC ||
                          k->code == 57414 /* keypad Enter */))
                closed = true;
        }
        if (!alive) throw InputEnded{};
    }
    kb.drop_queued();
    kb.requeue(std::move(before));

    buf_ += "\x1b" "8";
    shown_ = saved_shown;  // restoring the cursor restored its colours too
    attr_ = saved_attr;
    col_ = saved_col;
    cursor(saved_cursor != 0);  // never set: the terminal showed it
    flush();
}

// ---- browser -------------------------------------------------------------------

void PosixConsole::open_url(const std::string& address) {
    // Only web addresses: anything else (a path, an option) is not ours to open.
    auto starts = [&](const char* p) { return address.compare(0, std::strlen(p), p) == 0; };
    if (!(starts("http://") || starts("https://"))) return;
    if (address.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) return;
    std::string prog;
    if (const char* b = std::getenv("BROWSER"); b && *b) prog = b;
#ifdef __APPLE__
    else prog = "open";
#else
    else prog = "xdg-open";
#endif
    flush();
    // Double fork: the middle child exits at once and is reaped here, so
    // the browser is never our zombie and we never wait for it.
    pid_t mid = fork();
    if (mid < 0) return;
    if (mid == 0) {
        for (int s : HANDLED) signal(s, SIG_DFL);
        setsid();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&fa, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>(prog.c_str()), const_cast<char*>(address.c_str()), nullptr};
        pid_t pid;
        int rc = posix_spawnp(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
        _exit(rc == 0 ? 0 : 1);
    }
    int status;
    while (waitpid(mid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

std::unique_ptr<Console> make_posix_console() { return make_posix_console(PosixOptions{}); }

std::unique_ptr<Console> make_posix_console(const PosixOptions& options) {
    auto con = std::make_unique<PosixConsole>(options);
    con->start();  // a throw here destroys `con`, which gives the terminal back
    return con;
}

void posix_restore() {
    if (g_console) g_console->restore();
}

}  // namespace plat
