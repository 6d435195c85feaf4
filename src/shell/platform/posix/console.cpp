// The console on a real terminal: raw input through the key parser, GBK
// output transcoded at the edge, one write() per frame. The parts live
// beside it: signals (mode and handlers), frame (output), input (reads).
#include "shell/platform/posix/console.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/terminal.h"
#include "shell/platform/posix/frame.h"
#include "shell/platform/posix/input.h"
#include "shell/platform/posix/io.h"
#include "shell/platform/posix/signals.h"
#include "shell/platform/term/box.h"
#include "shell/platform/term/keyboard.h"
#include "shell/platform/term/line_edit.h"

namespace plat {

namespace {

using keys::Charset;
using keys::Event;
using posix::MS;
using posix::NEVER;
using posix::now_ns;
using posix::write_all;

// Connects a POSIX terminal to the shared interactive console. make_posix_console() gives the
// terminal object to that console, makes the console current and only then calls start(), which
// enters raw mode, arms the signal-time undo and probes for the keyboard protocol. After that
// pump() sorts incoming events into keys and typed text, and send() writes what the screen
// produces. The pushed, focus and sync flags decide the undo bytes, so start() and set_pushed()
// pass these on again after changing the flags.
bool contains_nocase(std::string s, const char* what) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s.find(what) != std::string::npos;
}

// The first non-empty variable decides alone: with LC_ALL=C a GBK name in LANG is not looked at.
// No variable, or a name that matches nothing in the list, means UTF-8.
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

class PosixConsole final : public Console {
public:
    explicit PosixConsole(const PosixOptions& o);
    ~PosixConsole() override { restore(); }

    void start();
    void restore();

    void write(std::string_view gbk) override { out_.write(gbk); }
    void set_attr(int attr) override { out_.set_attr(attr); }
    void clear() override { out_.clear(term_width()); }
    void cursor(bool visible) override { out_.cursor(visible); }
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
    bool interrupted() override;
    std::string last_keystroke() override { return last_keys_; }
    bool window_size(int& cols, int& rows) override { return posix::window_size(o_.out_fd, cols, rows); }
    bool was_too_small(int& cols, int& rows) override {
        if (small_cols_ == 0) return false;
        cols = small_cols_;
        rows = small_rows_;
        small_cols_ = small_rows_ = 0;
        return true;
    }
    int take_char() override;

private:
    // Writes to the terminal now and keeps it for a redraw of the frame.
    void send(std::string_view bytes);
    void mark_line() { posix::set_fresh_line(out_.fresh_line()); }
    // A window smaller than the game's screens: says so and waits until it
    // is large enough, then draws the frame again.
    void fit_window();
    void sleep_until_ns(std::int64_t deadline);
    bool pump(std::int64_t until, std::vector<Event>* raw = nullptr) {
        return in_.pump(until, raw, [this] { fit_window(); });
    }
    void check_interrupt();
    void update_signal_seq() { posix::set_restore_bytes(restore_seq()); }
    std::string restore_seq() const;
    int term_width() const;
    int term_height() const;

    PosixOptions o_;
    Charset cs_;
    keys::KeyParser parser_;
    posix::InputPump in_;
    posix::FrameWriter out_;
    posix::RawMode raw_;
    bool kitty_ = false;   // flags pushed at start
    bool pushed_ = false;  // flags pushed now
    bool focus_ = false;
    bool sync_ = false;
    bool interrupt_ = false;  // Ctrl+C seen by interrupted(), not yet thrown
    bool restored_ = false;
    std::string last_keys_;  // the keystroke the last wait took, as a script names it
    int small_cols_ = 0, small_rows_ = 0;  // the window while it last held the game up
};

PosixConsole* g_console = nullptr;

PosixConsole::PosixConsole(const PosixOptions& o)
    : o_(o),
      cs_(o.charset == PosixOptions::Charset::Gbk    ? Charset::Gbk
          : o.charset == PosixOptions::Charset::Utf8 ? Charset::Utf8
                                                     : locale_charset()),
      parser_(o.hold_ms > 0 ? o.hold_ms : hold_setting(), cs_),
      in_(o.in_fd, parser_),
      out_(cs_) {}

void PosixConsole::start() {
    raw_.enter(o_.in_fd);
    update_signal_seq();
    mark_line();
    posix::arm_restore(o_.in_fd, o_.out_fd, raw_.active() ? &raw_.saved() : nullptr);
    g_console = this;
    if (o_.signals) posix::install_handlers();
    if (o_.min_cols > 0 || o_.min_rows > 0) posix::install_resize();
    out_.set_width(term_width());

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
        out_.set_sync(sync_);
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

void PosixConsole::restore() {
    if (restored_) return;
    restored_ = true;
    flush();
    posix::disarm_restore();
    raw_.leave();
    // The shell's prompt comes next: never behind a prompt of ours.
    if (!out_.fresh_line()) write_all(o_.out_fd, "\n");
    write_all(o_.out_fd, restore_seq());
    pushed_ = false;
    if (o_.signals) posix::remove_handlers();
    posix::remove_resize();
    if (g_console == this) g_console = nullptr;
}

int PosixConsole::term_width() const {
    int cols = 0, rows = 0;
    return posix::window_size(o_.out_fd, cols, rows) && cols > 0 ? cols : 80;
}

int PosixConsole::term_height() const {
    int cols = 0, rows = 0;
    return posix::window_size(o_.out_fd, cols, rows) && rows > 0 ? rows : 24;
}

// ---- output ----------------------------------------------------------------

void PosixConsole::flush() {
    std::string bytes = out_.take();
    if (bytes.empty()) return;
    write_all(o_.out_fd, bytes);
    mark_line();
}

void PosixConsole::send(std::string_view bytes) {
    write_all(o_.out_fd, bytes);
    out_.sent(bytes);
}

void PosixConsole::fit_window() {
    if (o_.min_cols <= 0 && o_.min_rows <= 0) return;
    auto fits = [&] {
        int cols = 0, rows = 0;
        // A terminal that tells no size is not held up.
        if (!posix::window_size(o_.out_fd, cols, rows) || cols == 0 || rows == 0) return true;
        return cols >= o_.min_cols && rows >= o_.min_rows;
    };
    if (fits()) {
        out_.set_width(term_width());
        return;
    }
    auto& kb = parser_.keyboard();
    std::string shown_size;
    while (!fits()) {
        std::string now = std::to_string(term_width()) + "x" + std::to_string(term_height());
        if (now != shown_size) {
            shown_size = now;
            small_cols_ = term_width();
            small_rows_ = term_height();
            std::string msg = too_small_message({o_.min_cols, o_.min_rows}, small_cols_, small_rows_);
            write_all(o_.out_fd, "\x1b[0m\x1b[H\x1b[J" + (cs_ == Charset::Gbk ? msg : gbk_to_utf8(msg)));
        }
        if (!in_.wait_any()) break;
        // Keys pressed while the game cannot be seen are not for it.
        if (kb.take_interrupt()) throw Stop{130, ""};
        kb.drop_queued();
    }
    kb.forget_held();
    kb.drop_queued();
    out_.set_width(term_width());
    // Draw again what was showing: the frame from its clear, in the colour
    // it started in. Output still being built follows on from there.
    write_all(o_.out_fd, out_.redraw());
}

// ---- input -----------------------------------------------------------------

void PosixConsole::check_interrupt() {
    if (parser_.keyboard().take_interrupt()) interrupt_ = true;
    if (interrupt_) throw Stop{130, ""};
}

bool PosixConsole::interrupted() {
    pump(0);
    if (parser_.keyboard().take_interrupt()) interrupt_ = true;
    return interrupt_;
}

void PosixConsole::wait_key() {
    flush();
    auto& kb = parser_.keyboard();
    for (;;) {
        bool alive = pump(0);
        check_interrupt();
        if (auto k = kb.take()) {
            last_keys_ = keys::keystroke_keys(*k);
            return;
        }
        if (!alive) throw InputEnded{};
        pump(in_.wake_time(NEVER));
        check_interrupt();
        if (auto k = kb.take()) {
            last_keys_ = keys::keystroke_keys(*k);
            return;
        }
    }
}

int PosixConsole::take_char() {
    flush();
    pump(0);
    auto& kb = parser_.keyboard();
    if (kb.take_interrupt()) return 3;
    auto k = kb.take();
    if (!k) return -1;
    if ((k->mods & keys::CTRL) && k->code >= 'a' && k->code <= 'z') return static_cast<int>(k->code - 'a' + 1);
    return k->code < 128 ? static_cast<int>(k->code) : 0;
}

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
        if (now_ns() >= deadline) return;
        pump(in_.wake_time(deadline));
        check_interrupt();
    }
}

bool PosixConsole::read_line(std::string& line, bool echo) {
    flush();
    // The colour set for the read is the echo's, not the prompt's.
    out_.ensure_attr();
    flush();
    auto& kb = parser_.keyboard();
    kb.drop_queued();  // keystrokes are not text
    if (in_.eof()) return false;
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
        bool alive = pump(in_.wake_time(NEVER), &evs);
        for (const Event& e : evs) {
            if (e.type != Event::Key) {
                kb.apply(e);
                continue;
            }
            auto r = le.apply(e, shown);
            if (!shown.empty()) {
                send(shown);
                out_.set_echoed(shown.back() != '\n');
                mark_line();
                shown.clear();
            }
            if (r == keys::LineEdit::Interrupt) throw Stop{130, ""};
            if (r == keys::LineEdit::Eof) return false;
            if (r == keys::LineEdit::Done) {
                out_.set_col(0);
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
    posix::FrameWriter::Saved saved = out_.save();
    out_.raw("\x1b" "7");  // keep the cursor (and its colours) where the page left it
    out_.cursor(false);
    for (const box::Row& row : box::layout(caption_gbk, text_gbk, term_width(), term_height())) {
        out_.raw("\x1b[" + std::to_string(row.row) + ";" + std::to_string(row.col) + "H");
        for (const box::Span& span : row.spans) {
            out_.set_attr(span.attr);
            out_.write(span.gbk);
        }
    }
    flush();

    // Keys queued before the box stay for the page; the box takes its own.
    auto& kb = parser_.keyboard();
    std::deque<keys::Keystroke> before = kb.queue();
    kb.drop_queued();
    bool closed = false;
    while (!closed) {
        bool alive = pump(in_.wake_time(NEVER));
        check_interrupt();
        while (auto k = kb.take()) {
            bool ctrl = (k->mods & keys::CTRL) != 0;
            if (!ctrl && (k->code == keys::ENTER || k->code == keys::SPACE || k->code == keys::ESC))
                closed = true;
        }
        if (!alive) throw InputEnded{};
    }
    kb.drop_queued();
    kb.requeue(std::move(before));

    out_.raw("\x1b" "8");
    out_.restore(saved);
    flush();
}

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

void posix_restore() {
    if (g_console) g_console->restore();
}

}  // namespace plat
