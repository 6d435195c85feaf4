/*
 * Joins a backend's raw input and a screen into the blocking console calls a game makes. Input
 * enters through pump_line, which feeds key events to the keyboard state and records Ctrl+C and
 * end of input in flags; the waiting calls then turn those flags into Stop or InputEnded. Output
 * collects in the screen, so key waits, sleeps, line reads and message boxes flush before they
 * block. Keystrokes queue in kb_, while line text goes separately through typed_left_, and each
 * side drops what belongs to the other.
 */
#include "shell/platform/interactive/console.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "shell/platform/gbk.h"
#include "shell/platform/places.h"
#include "shell/platform/terminal.h"
#include "shell/platform/term/line_edit.h"

namespace plat::tty {

namespace {

constexpr long DEFAULT_HOLD_MS = 100;
constexpr long MAX_HOLD_MS = 5000;
constexpr int DEFAULT_COLS = 80, DEFAULT_ROWS = 24;
// How often a too-small window is looked at again where the system sends
// no word of a resize.
constexpr std::int64_t SIZE_POLL_MS = 250;

// Ctrl rules a key out, so Ctrl+Space leaves the box open, while Shift or Alt with Enter still
// closes it.
bool closes_box(const keys::Keystroke& k) {
    return (k.mods & keys::CTRL) == 0 && (k.code == keys::ENTER || k.code == keys::SPACE || k.code == keys::ESC);
}

}  // namespace

long hold_setting() {
    std::string v = env("DOUDING_HOLD_MS");
    if (!v.empty()) {
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        // The whole value must be a number: "250" gives 250, but "250ms" stops at the "m", and "0"
        // or "6000" is out of range, so these give 100.
        if (end && *end == '\0' && n > 0 && n <= MAX_HOLD_MS) return n;
    }
    return DEFAULT_HOLD_MS;
}

// Fields initialise in declaration order, so b_ must stay declared before screen_, which refers to
// an object obtained from it. The backend must not be null.
InteractiveConsole::InteractiveConsole(std::unique_ptr<Backend> backend, const Needs& needs)
    : b_(std::move(backend)), screen_(b_->screen()), needs_(needs), kb_(needs.hold_ms) {}

InteractiveConsole* InteractiveConsole::current_ = nullptr;

void InteractiveConsole::restore() {
    if (current_ == this) current_ = nullptr;
    if (restored_) return;
    // Set before the flush, so a second call, such as the destructor's after an explicit restore,
    // does nothing.
    restored_ = true;
    flush();
    b_->restore();
}

void InteractiveConsole::restore_current() {
    if (current_) current_->restore();
}

int InteractiveConsole::width() {
    int cols = 0, rows = 0;
    return b_->window_size(cols, rows) && cols > 0 ? cols : DEFAULT_COLS;
}

std::int64_t InteractiveConsole::wall_time() { return static_cast<std::int64_t>(std::time(nullptr)); }

// ---- input -------------------------------------------------------------------

bool InteractiveConsole::pump_line(std::int64_t until, std::vector<keys::Event>* typed) {
    if (ended_) return false;
    keys_.clear();
    Pumped p = b_->pump(until, keys_, typed);
    for (const keys::Event& e : keys_) kb_.apply(e);
    // take_interrupt() stands first so the pending mark is used up even where Ctrl+C does not stop
    // the program.
    if (kb_.take_interrupt() && b_->ctrl_c_stops()) interrupt_ = true;
    if (p.interrupt) interrupt_ = true;
    if (!p.alive) ended_ = true;
    // Must follow the loop over keys_, because fit_window pumps again and refills that vector.
    // fitting_ keeps a resize seen during that wait from nesting another one.
    if (p.resized && !fitting_) fit_window();
    return !ended_;
}

bool InteractiveConsole::pump(std::int64_t until) { return pump_line(until, nullptr); }

void InteractiveConsole::check_interrupt() {
    // The flag stays set after the throw, so a later check throws again; take_char is what clears
    // it.
    if (interrupt_) throw Stop{130, ""};
}

bool InteractiveConsole::interrupted() {
    pump(0);
    return interrupt_;
}

void InteractiveConsole::write(std::string_view gbk) { screen_.write(gbk); }
void InteractiveConsole::set_attr(int attr) { screen_.set_attr(attr); }
void InteractiveConsole::clear() { screen_.clear(width()); }
void InteractiveConsole::cursor(bool visible) { screen_.cursor(visible); }
void InteractiveConsole::sleep_ms(long ms) { sleep_until(steady_ms() + ms); }
std::int64_t InteractiveConsole::steady_ms() { return b_->now_ms(); }

void InteractiveConsole::wait_key() {
    flush();
    typed_left_.clear();  // what was typed ahead was keystrokes
    for (;;) {
        bool alive = pump(0);
        check_interrupt();
        if (auto k = kb_.take()) {
            last_keys_ = keys::keystroke_keys(*k);
            return;
        }
        // Tested after the queue, so a key that arrived together with the end of input is still
        // delivered.
        if (!alive) throw InputEnded{};
        // Blocks until the backend has something to report, which need not be a keystroke, hence
        // the loop.
        pump(NEVER);
        check_interrupt();
        if (auto k = kb_.take()) {
            last_keys_ = keys::keystroke_keys(*k);
            return;
        }
    }
}

// Never waits: -1 means no key, 0 a key without an ASCII code. Ctrl+letter maps to 1..26, so
// Ctrl+H is 8, and a pending interrupt comes back as 3, the same value as Ctrl+C, instead of being
// thrown.
int InteractiveConsole::take_char() {
    flush();
    pump(0);
    if (interrupt_) {
        interrupt_ = false;
        return 3;
    }
    auto k = kb_.take();
    if (!k) return -1;
    if ((k->mods & keys::CTRL) && k->code >= 'a' && k->code <= 'z') return static_cast<int>(k->code - 'a' + 1);
    if (k->code == keys::HOME_KEY) return CHAR_HOME;
    if (k->code == keys::END_KEY) return CHAR_END;
    return k->code < 128 ? static_cast<int>(k->code) : 0;
}

bool InteractiveConsole::was_too_small(int& cols, int& rows) {
    if (small_cols_ == 0) return false;
    cols = small_cols_;
    rows = small_rows_;
    // Zeroed so one episode is reported once. Zero can mean "none" because fit_window lets a
    // window of size zero pass.
    small_cols_ = small_rows_ = 0;
    return true;
}

bool InteractiveConsole::held(int vk) {
    pump(0);
    check_interrupt();
    return kb_.held(vk, steady_ms());
}

void InteractiveConsole::sleep_until(std::int64_t deadline) {
    flush();
    for (;;) {
        // Pumps before looking at the clock, so even a sleep of 0 ms takes in keys and notices
        // Ctrl+C.
        bool alive = pump(0);
        check_interrupt();
        if (!alive) throw InputEnded{};
        if (steady_ms() >= deadline) return;
        pump(deadline);
        check_interrupt();
    }
}

bool InteractiveConsole::read_line(std::string& line, bool echo) {
    flush();
    screen_.begin_line();
    kb_.drop_queued();  // keystrokes before the prompt are not text
    // Events left from an earlier paste can still make a line after input has ended.
    if (ended_ && typed_left_.empty()) return false;
    // A guard object, so line mode is also left when Stop is thrown.
    struct Mode {
        InteractiveConsole& c;
        explicit Mode(InteractiveConsole& con) : c(con) { c.b_->line_mode(true); }
        ~Mode() {
            if (c.b_->line_mode(false)) c.kb_.forget_held();
            c.kb_.drop_queued();  // the keys that typed the line are no keystrokes for later
        }
    } mode(*this);
    const keys::Charset cs = b_->charset();
    keys::LineEdit le(echo, cs);
    auto text = [&] { return cs == keys::Charset::Gbk ? le.text() : utf8_to_gb18030(le.text()); };
    std::string shown;
    for (;;) {
        // What follows the end of a line (a pasted second line) waits for
        // the next one.
        while (!typed_left_.empty()) {
            keys::Event e = std::move(typed_left_.front());
            typed_left_.pop_front();
            auto r = le.apply(e, shown);
            // The screen's echo may look at the last byte, so it must not get an empty string.
            if (!shown.empty()) {
                screen_.echo(shown);
                shown.clear();
            }
            if (r == keys::LineEdit::Interrupt && b_->ctrl_c_stops()) throw Stop{130, ""};
            if (r == keys::LineEdit::Eof) return false;
            if (r == keys::LineEdit::Done) {
                screen_.end_line();
                line = text();
                return true;
            }
        }
        typed_.clear();
        bool alive = pump_line(NEVER, &typed_);
        // If "one", Enter, "two", Enter arrive at once, this call returns "one" and the next
        // returns "two" from the leftovers without pumping.
        typed_left_.insert(typed_left_.end(), typed_.begin(), typed_.end());
        if (interrupt_) {
            screen_.echo("\n");  // what follows starts on a new line
            check_interrupt();
        }
        if (!alive && typed_left_.empty()) {
            // The terminal went away mid-line: what was typed still counts.
            if (le.text().empty()) return false;
            line = text();
            return true;
        }
    }
}

// ---- the window ------------------------------------------------------------------

void InteractiveConsole::fit_window() {
    if (needs_.min_cols <= 0 && needs_.min_rows <= 0) return;
    auto fits = [&](int& cols, int& rows) {
        cols = rows = 0;
        // A window that tells no size is not held up.
        if (!b_->window_size(cols, rows) || cols == 0 || rows == 0) return true;
        return cols >= needs_.min_cols && rows >= needs_.min_rows;
    };
    int cols = 0, rows = 0;
    if (fits(cols, rows)) {
        screen_.fits(width(), false);
        return;
    }
    fitting_ = true;
    // Resets the flag even when check_interrupt throws out of the loop.
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{fitting_};
    std::string shown_size;
    while (!fits(cols, rows)) {
        std::string now = std::to_string(cols) + "x" + std::to_string(rows);
        // The size is polled, so the message is drawn again just when it changes: 70x20 seen twice
        // draws once, then 75x20 draws anew.
        if (now != shown_size) {
            shown_size = now;
            small_cols_ = cols;
            small_rows_ = rows;
            screen_.too_small(too_small_message({needs_.min_cols, needs_.min_rows}, cols, rows));
        }
        bool alive = pump(steady_ms() + SIZE_POLL_MS);
        // Keys pressed while the game cannot be seen are not for it.
        check_interrupt();
        kb_.drop_queued();
        // With input gone no resize could be waited for, and the loop might never end.
        if (!alive) break;
    }
    kb_.forget_held();
    kb_.drop_queued();
    screen_.fits(width(), true);
}

// ---- message box -------------------------------------------------------------------

void InteractiveConsole::message_box(std::string_view caption_gbk, std::string_view text_gbk) {
    flush();
    if (b_->native_box(caption_gbk, text_gbk)) return;
    int cols = 0, rows = 0;
    if (!b_->window_size(cols, rows) || cols <= 0 || rows <= 0) cols = DEFAULT_COLS, rows = DEFAULT_ROWS;
    screen_.show_box(box::layout(caption_gbk, text_gbk, cols, rows));

    // Keys queued before the box stay for the screen; the box takes its own.
    std::deque<keys::Keystroke> before = kb_.queue();
    kb_.drop_queued();
    bool closed = false;
    while (!closed) {
        bool alive = pump(NEVER);
        check_interrupt();
        while (auto k = kb_.take())
            if (closes_box(*k)) closed = true;
        // A closing key read in the last pump still counts; otherwise nothing could close the box
        // any more.
        if (!alive && !closed) throw InputEnded{};
    }
    kb_.drop_queued();
    // Puts the earlier keys back after the box's own are dropped, so the next wait_key sees them
    // in their old order.
    kb_.requeue(std::move(before));
    screen_.hide_box();
}

void InteractiveConsole::open_url(const std::string& address) {
    flush();
    b_->open_url(address);
}

}  // namespace plat::tty
