// The console on a real terminal: raw input through the key parser, GBK
// output transcoded at the edge, one write() per frame.
#include "shell/platform/posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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

#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/term/box.h"
#include "shell/platform/term/keyboard.h"
#include "shell/platform/term/line_edit.h"
#include "shell/platform/term/width.h"

namespace plat {

namespace {

using keys::Charset;
using keys::Event;

// Runs a full-screen text console on a POSIX terminal. Page output arrives as GBK, is decoded to
// UTF-8 and gathers in buf_ together with colour and erase codes; flush() sends it, and the calls
// that wait for time or keys flush first, so the page is visible before the program blocks. Input
// comes in through pump(), which feeds the key parser, or hands bare events to a line editor
// during read_line(). start() must run before use and restore() undoes it; g_sig mirrors the undo
// data so that a signal handler can do the same without the object.
constexpr std::int64_t NEVER = INT64_MAX;
constexpr std::int64_t MS = 1000000;  // ns per ms

// Monotonic, so setting the wall clock neither shortens nor stretches a sleep. steady_ms() and
// sleep_until() share this clock: a deadline must be computed from steady_ms(), not from
// wall_time().
std::int64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// What the signal handlers need, kept apart from the console object so that
// they only touch plain data.
struct SignalState {
    // The switch for the undo: start() sets it after filling the other fields, and both restore()
    // and the handler clear it before they touch the terminal, so the handler does not repeat work
    // already begun.
    volatile sig_atomic_t active = 0;
    int in_fd = 0;
    int out_fd = 1;
    bool have_termios = false;
    termios saved{};
    char seq[128] = {};
    volatile sig_atomic_t len = 0;
};
SignalState g_sig;

constexpr int HANDLED[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Same index as HANDLED: what each signal did before install_handlers(), for remove_handlers() to
// put back.
struct sigaction g_old[sizeof HANDLED / sizeof HANDLED[0]];
bool g_installed = false;

// Gives the terminal back from plain data only, using tcsetattr() and write(), which POSIX permits
// in a handler. No allocation and no console object are involved, since the signal may have
// interrupted either.
extern "C" void on_signal(int sig) {
    int saved_errno = errno;
    if (g_sig.active) {
        g_sig.active = 0;
        if (g_sig.have_termios) tcsetattr(g_sig.in_fd, TCSANOW, &g_sig.saved);
        if (g_sig.len > 0) {
            ssize_t r = ::write(g_sig.out_fd, g_sig.seq, static_cast<size_t>(g_sig.len));
            (void)r;
        }
    }
    // SA_RESETHAND put the default action back: the signal ends us as it would have.
    raise(sig);
    // Still reached: a signal is blocked while its own handler runs, so the raise above stays
    // pending and takes effect when this function returns.
    errno = saved_errno;
}

// The guard matters: a second pass would save on_signal itself into g_old, and the earlier
// handlers could no longer be put back.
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

// Loops because write() may accept only part of the bytes; each round drops what was taken and
// sends the rest.
void write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n > 0) {
            s.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // A non-blocking descriptor with a full buffer: wait up to 100 ms for room, then try
            // again whatever poll() answered.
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

// The first variable that is set and not empty decides alone, in the order the C library gives
// them. LC_ALL=C with LANG=zh_CN.GBK therefore yields UTF-8, while LANG=zh_CN.GB18030 by itself
// yields GBK. Unset or unrecognised means UTF-8.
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

// Accepts a whole decimal number from 1 to 5000 and otherwise falls back to 100. "80" gives 80;
// "80ms" stops at the 'm', so it gives 100.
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
    // Console attributes keep blue in bit 0 and red in bit 2, ANSI the other way round, so the two
    // bits swap and green stays. Attribute 0x1c has text 12 and ground 1, which become 91 and 44:
    // "0;91;44".
    auto ansi = [](int c) { return ((c & 4) ? 1 : 0) | ((c & 2) ? 2 : 0) | ((c & 1) ? 4 : 0); };
    int fg = attr & 15, bg = (attr >> 4) & 15;
    // Starting from a reset makes each sequence complete in itself: a colour left out below falls
    // back to the default instead of keeping the previous one.
    std::string s = "\x1b[0";
    if (fg != 7) s += ";" + std::to_string(((fg & 8) ? 90 : 30) + ansi(fg));
    if (bg != 0) s += ";" + std::to_string(((bg & 8) ? 100 : 40) + ansi(bg));
    return s + "m";
}

// Decodes the character at i and moves i past it; i must be inside the string. The bytes e4 bd a0
// give 4, then 0x13d, then 0x4f60. Continuation bytes are not checked, because the callers pass
// decoder output.
std::uint32_t next_cp(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 1;
    // A sequence cut by the end of the string counts as one byte, so i never runs past the end.
    if (i + n > s.size()) n = 1;
    std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    return cp;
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
    // Must stay declared before parser_, whose constructor already reads it.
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
    // What the page asked for, while shown_ is what the terminal will have once buf_ is written.
    // ensure_attr() closes the gap only when text follows, so a run of set_attr() calls costs no
    // bytes.
    int attr_ = 7;
    int shown_ = 7;
    int cursor_ = -1;  // unknown
    // Columns since the last line start, not reduced at a wrap: with a width of 80, a value of 85
    // means the sixth column of the next row.
    int col_ = 0;
    int width_ = 80;
    bool eof_ = false;
    bool restored_ = false;
};

PosixConsole* g_console = nullptr;

// Explicit options win over the environment: the locale is read only when no charset was chosen,
// and the hold setting only when hold_ms is not positive.
PosixConsole::PosixConsole(const PosixOptions& o)
    : o_(o),
      cs_(o.charset == PosixOptions::Charset::Gbk    ? Charset::Gbk
          : o.charset == PosixOptions::Charset::Utf8 ? Charset::Utf8
                                                     : locale_charset()),
      parser_(o.hold_ms > 0 ? o.hold_ms : hold_setting(), cs_) {}

// Saves the terminal modes, arms the signal-time undo, then asks the terminal what it can do. It
// may throw Stop on Ctrl+C during the probe; the destructor then undoes whatever had been set by
// that point.
void PosixConsole::start() {
    if (tcgetattr(o_.in_fd, &saved_) == 0) {
        have_termios_ = true;
        termios raw = saved_;
        // Ctrl+C, Ctrl+Z, Ctrl+S and Enter reach the game as bytes.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        // Without CR translation Enter arrives as byte 13, the value of keys::ENTER. The output
        // flags stay as they were, so a newline is still handled the way the terminal was set up.
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
        // read() returns as soon as one byte is there; the waiting itself is done in pump() by
        // ppoll().
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(o_.in_fd, TCSANOW, &raw);
    }
    g_sig.in_fd = o_.in_fd;
    g_sig.out_fd = o_.out_fd;
    g_sig.have_termios = have_termios_;
    g_sig.saved = saved_;
    // Nothing has been pushed yet, so this first version only shows the cursor and resets the
    // colours. The call at the end of start() adds what the probe switched on.
    update_signal_seq();
    g_sig.active = 1;
    g_console = this;
    if (o_.signals) install_handlers();
    width_ = term_width();

    if (o_.probe_ms > 0) {
        // Terminals answer in order: the flags answer, if any, comes before
        // the device attributes, which every terminal sends.
        write_all(o_.out_fd, "\x1b[?u\x1b[?2026$p\x1b[c");
        std::int64_t until = now_ns() + o_.probe_ms * MS;
        auto& kb = parser_.keyboard();
        // Ends at the device attributes answer, so a quick terminal does not use up the whole
        // probe time. One that stays silent costs probe_ms and is treated as having neither
        // feature.
        while (!kb.attrs_seen() && now_ns() < until) {
            if (!pump(until)) break;
            if (kb.take_interrupt()) throw Stop{130, ""};
        }
        // Any answer proves the protocol is spoken, even one that reports flags of 0.
        kitty_ = kb.kitty_flags().has_value();
        auto m = kb.mode_state(2026);
        // States 1 to 3 mean the mode is known and can be on. 0 is unknown and 4 is permanently
        // off, so neither enables synchronized frames.
        sync_ = m && *m >= 1 && *m <= 3;
    }
    if (kitty_) {
        parser_.keyboard().set_protocol(true);
        // In the kitty protocol 11 is 1 + 2 + 8: unambiguous codes, event types, which bring the
        // releases, and every key as an escape code.
        write_all(o_.out_fd, "\x1b[>11u\x1b[?1004h");
        pushed_ = focus_ = true;
    }
    update_signal_seq();
}

// Built from the flags as they stand now, so the keyboard flags are popped only while they are
// pushed. An extra pop would remove an entry that belongs to whoever started the program.
std::string PosixConsole::restore_seq() const {
    std::string s;
    if (pushed_) s += "\x1b[<u";
    s += "\x1b[?25h";
    if (focus_) s += "\x1b[?1004l";
    if (sync_) s += "\x1b[?2026l";
    s += "\x1b[0m";
    return s;
}

// The length is zero during the copy, so a signal arriving in the middle sends nothing rather than
// a half-written sequence. The longest result is 30 bytes, well within the 128 of the buffer. Call
// this after changing pushed_, focus_ or sync_.
void PosixConsole::update_signal_seq() {
    std::string s = restore_seq();
    g_sig.len = 0;
    std::memcpy(g_sig.seq, s.data(), std::min(s.size(), sizeof g_sig.seq));
    g_sig.len = static_cast<sig_atomic_t>(std::min(s.size(), sizeof g_sig.seq));
}

// Runs once, whether called by the destructor or by posix_restore(). The flush comes first, so the
// last page is completed before the modes change.
void PosixConsole::restore() {
    if (restored_) return;
    restored_ = true;
    flush();
    g_sig.active = 0;
    // TCSADRAIN lets output already written leave under the old settings before the saved ones
    // return.
    if (have_termios_) tcsetattr(o_.in_fd, TCSADRAIN, &saved_);
    write_all(o_.out_fd, restore_seq());
    pushed_ = false;
    if (o_.signals) remove_handlers();
    if (g_console == this) g_console = nullptr;
}

// Falls back to 80 when the size cannot be asked, as with output sent to a file, or when the
// terminal reports 0 columns.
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
    // After the reset shown_ differs from a coloured attr_, so the next text sends its colours
    // again by itself.
    if ((shown_ >> 4) != 0) {
        buf_ += "\x1b[0m";
        shown_ = 7;
    }
}

// Collects plain text into runs so that colour and charset conversion happen once per run, and
// follows the cursor column on the way. A newline ends a run, because an erase may have to go in
// front of it.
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
        std::uint32_t cp = next_cp(utf8, i);
        if (cp == '\r') col_ = 0;
        else if (cp == '\b') col_ = std::max(0, col_ - 1);
        else if (cp == '\t') col_ = (col_ / 8 + 1) * 8;
        else if (cp >= 0x20) col_ += keys::columns(cp);
        run.append(utf8.substr(start, i - start));
    }
    put_run();
}

// The decoder keeps a character cut between two calls, so a page may be written in pieces of any
// size.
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
    // Only the first clear of a frame opens a synchronized update; further clears before the flush
    // merely go home again.
    if (!framing_ && sync_) {
        buf_ += "\x1b[?2026h";
        sync_open_ = true;
    }
    // Overwrite in place instead of blanking first: no flicker. Each line
    // ends with erase-to-end, the frame with erase-below (end_frame).
    buf_ += "\x1b[H";
    framing_ = true;
    col_ = 0;
    // Asked again for each frame, so a resized window corrects the wrap test in emit_text() from
    // the next clear on.
    width_ = term_width();
}

// The erase must come before the end of the synchronized update, or the terminal could show the
// new page with remains of the old one below it.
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
    // cursor_ starts at -1, which equals neither 0 nor 1, so the first call does send its code.
    if (cursor_ == static_cast<int>(visible)) return;
    buf_ += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_ = visible;
}

void PosixConsole::flush() {
    // Comes before the empty test because closing a frame can itself add bytes.
    end_frame();
    if (buf_.empty()) return;
    write_all(o_.out_fd, buf_);
    buf_.clear();
}

// ---- input -----------------------------------------------------------------

std::int64_t PosixConsole::wake_time(std::int64_t until) const {
    if (auto d = parser_.deadline()) return std::min(until, *d * MS);
    return until;
}

// With `raw` the events go to that list and the keyboard state stays untouched; otherwise they
// update held keys and the queue. An `until` in the past, such as 0, only collects what is already
// there.
bool PosixConsole::pump(std::int64_t until, std::vector<Event>* raw) {
    if (eof_) return false;
    for (;;) {
        std::int64_t t = now_ns();
        std::int64_t left = std::max<std::int64_t>(0, until - t);
        pollfd p{o_.in_fd, POLLIN, 0};
        int r;
        if (until == NEVER) {
            r = ppoll(&p, 1, nullptr, nullptr);
        } else {
            timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            r = ppoll(&p, 1, &ts, nullptr);
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char b[4096];
        ssize_t n = ::read(o_.in_fd, b, sizeof b);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // End of input, or an error other than the two retried above. eof_ stays set, so later
        // calls return false without reading.
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        std::int64_t ms = now_ns() / MS;
        if (raw) parser_.decoder().add(std::string_view(b, static_cast<size_t>(n)), ms, *raw);
        else parser_.add(std::string_view(b, static_cast<size_t>(n)), ms);
        until = 0;  // take whatever else is already there, then stop
    }
    // Runs even when no byte came, since the passing of time is what turns a lone ESC into a key.
    if (raw) parser_.decoder().timeout(now_ns() / MS, *raw);
    else parser_.timeout(now_ns() / MS);
    return true;
}

// Raw mode delivers Ctrl+C as a byte, so it is turned into a stop here. 130 is the shell
// convention of 128 plus the number of SIGINT, 2.
void PosixConsole::check_interrupt() {
    if (parser_.keyboard().take_interrupt()) throw Stop{130, ""};
}

void PosixConsole::wait_key() {
    flush();
    auto& kb = parser_.keyboard();
    for (;;) {
        bool alive = pump(0);
        check_interrupt();
        // Tested before `alive`, so keys typed before the input ended are still handed out one by
        // one.
        if (kb.take()) return;
        if (!alive) throw InputEnded{};
        // May return with no key, for example after a focus report or a release; the loop then
        // waits again.
        pump(wake_time(NEVER));
        check_interrupt();
        if (kb.take()) return;
    }
}

// Takes in pending input first, since the answer depends on releases and arrival times. It does
// not flush, so polling keys while a page is being built does not send half of it.
bool PosixConsole::held(int vk) {
    pump(0);
    check_interrupt();
    return parser_.held(vk, now_ns() / MS);
}

void PosixConsole::sleep_until_ns(std::int64_t deadline) {
    flush();
    for (;;) {
        bool alive = pump(0);
        check_interrupt();
        if (!alive) throw InputEnded{};
        // Tested only after a pump, so a deadline already past still takes in waiting keys and
        // notices Ctrl+C.
        if (now_ns() >= deadline) return;
        pump(wake_time(deadline));
        check_interrupt();
    }
}

// Returns false at the end of input, otherwise true with the line in GBK. Key events bypass the
// keyboard and go to the line editor, so typed text leaves no keystrokes behind for the next
// wait_key().
bool PosixConsole::read_line(std::string& line, bool echo) {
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
        // Runs on each way out, exceptions included, so the keyboard protocol comes back even when
        // the line is abandoned.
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
                // Focus changes and late terminal answers are not text; the keyboard still has to
                // see them.
                kb.apply(e);
                continue;
            }
            auto r = le.apply(e, shown);
            if (!shown.empty()) {
                // Echo goes straight out instead of through buf_: it is already in the terminal's
                // charset, and buf_ was emptied by the flush above.
                write_all(o_.out_fd, shown);
                shown.clear();
            }
            if (r == keys::LineEdit::Interrupt) throw Stop{130, ""};
            if (r == keys::LineEdit::Eof) return false;
            if (r == keys::LineEdit::Done) {
                col_ = 0;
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
    // Closes a frame still open, so its erase-below is sent before the box is painted and cannot
    // wipe it.
    flush();
    int saved_attr = attr_, saved_shown = shown_, saved_cursor = cursor_, saved_col = col_;
    buf_ += "\x1b" "7";  // keep the cursor (and its colours) where the page left it
    cursor(false);
    for (const box::Row& row : box::layout(caption_gbk, text_gbk, term_width(), term_height())) {
        buf_ += "\x1b[" + std::to_string(row.row) + ";" + std::to_string(row.col) + "H";
        for (const box::Span& span : row.spans) {
            set_attr(span.attr);
            write(span.gbk);
        }
    }
    flush();

    // Keys queued before the box stay for the page; the box takes its own.
    auto& kb = parser_.keyboard();
    std::deque<keys::Keystroke> before = kb.queue();
    kb.drop_queued();
    bool closed = false;
    while (!closed) {
        bool alive = pump(wake_time(NEVER));
        check_interrupt();
        // Empties the queue even after a closing key, so further keys from the same read do not
        // reach the page.
        while (auto k = kb.take()) {
            bool ctrl = (k->mods & keys::CTRL) != 0;
            if (!ctrl && (k->code == keys::ENTER || k->code == keys::SPACE || k->code == keys::ESC))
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
    // A saved -1 also counts as visible here, while a saved 0 hides the cursor again.
    cursor(saved_cursor != 0);  // never set: the terminal showed it
    flush();
}

// ---- browser -------------------------------------------------------------------

void PosixConsole::open_url(const std::string& address) {
    flush();
    open_address(address);
}

}  // namespace

std::unique_ptr<Console> make_posix_console() { return make_posix_console(PosixOptions{}); }

std::unique_ptr<Console> make_posix_console(const PosixOptions& options) {
    auto con = std::make_unique<PosixConsole>(options);
    con->start();  // a throw here destroys `con`, which gives the terminal back
    return con;
}

// Does nothing without a live console: restore() clears the pointer, so a call after destruction
// is harmless.
void posix_restore() {
    if (g_console) g_console->restore();
}

}  // namespace plat
