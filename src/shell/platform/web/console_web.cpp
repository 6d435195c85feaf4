// Keys are exact, as with the kitty protocol: the page reports every press
// and release by physical key. Typed lines come from the terminal's own
// input (so the browser's IME works) through the same decoder and line
// editor as in a real terminal.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "shell/platform/dom_keys.h"
#include "shell/platform/gbk.h"
#include "shell/platform/term/box.h"
#include "shell/platform/term/decoder.h"
#include "shell/platform/term/keyboard.h"
#include "shell/platform/term/line_edit.h"
#include "shell/platform/term/sgr.h"
#include "shell/platform/terminal.h"
#include "shell/platform/web/page.h"

namespace plat {

namespace {

// The page's terminal as web/page.js makes it.
constexpr int PAGE_COLS = 88;
constexpr int PAGE_ROWS = 31;

class WebConsole final : public Console {
public:
    WebConsole(int cols, int rows) : cols_(cols), rows_(rows) { kb_.set_protocol(true); }

    void write(std::string_view gbk) override;
    void set_attr(int attr) override;
    void clear() override;
    void cursor(bool visible) override;
    void wait_key() override;
    bool held(int vk) override;
    bool read_line(std::string& line, bool echo) override;
    void sleep_ms(long ms) override { sleep_until(steady_ms() + ms); }
    void sleep_until(std::int64_t deadline_ms) override;
    std::int64_t steady_ms() override { return web::now_ms(); }
    std::int64_t wall_time() override { return static_cast<std::int64_t>(std::time(nullptr)); }
    void message_box(std::string_view caption_gbk, std::string_view text_gbk) override;
    void open_url(const std::string& address) override;
    void flush() override;
    std::string last_keystroke() override { return last_keys_; }
    bool window_size(int& cols, int& rows) override {
        cols = cols_;
        rows = rows_;
        return true;
    }
    int take_char() override;

private:
    // Applies every waiting key event. With `line`, typed text goes to the
    // line editor and the pump stops at the event that ends the line.
    keys::LineEdit::Result pump(keys::LineEdit* line);
    void key_event(const web::PageEvent& e);
    void ensure_attr();

    int cols_, rows_;
    keys::Keyboard kb_{100};
    dom::Translator dom_;
    keys::Decoder typed_{keys::Charset::Utf8};
    GbkDecoder dec_;
    std::string buf_;
    int attr_ = 7;
    int shown_ = 7;
    int cursor_ = -1;
    std::int64_t taken_ = INT64_MIN;  // the last keydown taken as a keystroke
    std::deque<keys::Event> typed_left_;  // typed after the end of the last line
    double frame_start_ = -1;
    std::string last_keys_;  // the keystroke the last wait took, as a script names it
};

void WebConsole::ensure_attr() {
    if (attr_ != shown_) {
        buf_ += sgr(attr_);
        shown_ = attr_;
    }
}

void WebConsole::write(std::string_view gbk) {
    std::string utf8;
    dec_.feed(gbk, utf8);
    if (utf8.empty()) return;
    ensure_attr();
    buf_ += utf8;
}

void WebConsole::set_attr(int attr) {
    // A character cut before a colour change must not swallow the next one.
    if (dec_.pending()) {
        std::string utf8;
        dec_.finish(utf8);
        ensure_attr();
        buf_ += utf8;
    }
    attr_ = attr & 0xff;
}

void WebConsole::clear() {
    if (frame_start_ < 0) frame_start_ = web::precise_ms();
    if (dec_.pending()) {
        std::string dropped;
        dec_.finish(dropped);
    }
    // A cleared console shows the default ground, whatever the colour.
    buf_ += "\x1b[0m\x1b[H\x1b[2J\x1b[3J";
    shown_ = 7;
}

void WebConsole::cursor(bool visible) {
    if (cursor_ == static_cast<int>(visible)) return;
    buf_ += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_ = visible;
}

void WebConsole::flush() {
    if (!buf_.empty()) {
        web::term_write(buf_);
        buf_.clear();
    }
    // A frame: from its clear to the moment it is handed to the terminal.
    if (frame_start_ >= 0) {
        web::frame_drawn(web::precise_ms() - frame_start_);
        frame_start_ = -1;
    }
}

void WebConsole::key_event(const web::PageEvent& e) {
    if (e.kind == 'b') {
        dom_.reset();
        kb_.forget_held();
        return;
    }
    dom::KeyEvent k{e.kind == 'd', e.code, e.key, e.mods, e.repeat, e.t};
    if (auto ev = dom_.translate(k)) kb_.apply(*ev);
    kb_.take_interrupt();  // Ctrl+C copies in a page; it ends nothing
}

keys::LineEdit::Result WebConsole::pump(keys::LineEdit* line) {
    std::string echo;
    // Feeds typed keys to the line; what follows the end of the line (a
    // pasted second line) waits for the next one.
    auto feed = [&](std::deque<keys::Event>& evs) {
        while (!evs.empty()) {
            keys::Event te = std::move(evs.front());
            evs.pop_front();
            auto r = line->apply(te, echo);
            if (!echo.empty()) {
                web::term_write(echo);
                echo.clear();
            }
            if (r == keys::LineEdit::Done || r == keys::LineEdit::Eof) return r;
        }
        return keys::LineEdit::More;
    };
    if (!line) typed_left_.clear();  // a key wait: what was typed ahead was keystrokes
    else if (auto r = feed(typed_left_); r != keys::LineEdit::More) return r;
    web::PageEvent e;
    std::vector<keys::Event> evs;
    while (web::next_event(e)) {
        if (e.kind != 'x') {
            // A key taken outside a line is a keystroke: its text, which the
            // page sends a moment later, is no typing.
            if (!line && e.kind == 'd') taken_ = e.t;
            key_event(e);
            continue;
        }
        if (!line || e.t <= taken_) continue;
        evs.clear();
        typed_.add(e.text, e.t, evs);
        // The terminal hands over whole sequences: a lone Esc at the end of
        // one is the Esc key, not the start of the next sequence.
        typed_.timeout(e.t + 1000, evs);
        typed_left_.insert(typed_left_.end(), evs.begin(), evs.end());
        if (auto r = feed(typed_left_); r != keys::LineEdit::More) return r;
    }
    return keys::LineEdit::More;
}

void WebConsole::wait_key() {
    flush();
    for (;;) {
        pump(nullptr);
        if (auto k = kb_.take()) {
            last_keys_ = keys::keystroke_keys(*k);
            return;
        }
        web::wait_event(-1);
    }
}

int WebConsole::take_char() {
    flush();
    pump(nullptr);
    auto k = kb_.take();
    if (!k) return -1;
    return k->code < 128 ? static_cast<int>(k->code) : 0;
}

bool WebConsole::held(int vk) {
    pump(nullptr);
    return kb_.held(vk, steady_ms());
}

void WebConsole::sleep_until(std::int64_t deadline_ms) {
    flush();
    for (;;) {
        pump(nullptr);
        std::int64_t left = deadline_ms - steady_ms();
        if (left <= 0) return;
        web::yield_ms(left);
    }
}

bool WebConsole::read_line(std::string& line, bool echo) {
    // The colour set for the read is the echo's, not the prompt's.
    ensure_attr();
    flush();
    kb_.drop_queued();  // keystrokes before the prompt are not text
    keys::LineEdit le(echo, keys::Charset::Utf8);
    for (;;) {
        auto r = pump(&le);
        if (r == keys::LineEdit::Done || r == keys::LineEdit::Eof) {
            // The keys that typed the line are no keystrokes for later.
            kb_.drop_queued();
            if (r == keys::LineEdit::Eof) return false;
            line = utf8_to_gb18030(le.text());
            return true;
        }
        web::wait_event(-1);
    }
}

void WebConsole::message_box(std::string_view caption_gbk, std::string_view text_gbk) {
    flush();
    int saved_attr = attr_, saved_shown = shown_, saved_cursor = cursor_;
    buf_ += "\x1b" "7";  // keep the cursor (and its colours) where the screen left it
    cursor(false);
    for (const box::Row& row : box::layout(caption_gbk, text_gbk, cols_, rows_)) {
        buf_ += "\x1b[" + std::to_string(row.row) + ";" + std::to_string(row.col) + "H";
        for (const box::Span& span : row.spans) {
            set_attr(span.attr);
            write(span.gbk);
        }
    }
    flush();

    // Keys queued before the box stay for the screen; the box takes its own.
    pump(nullptr);
    std::deque<keys::Keystroke> before = kb_.queue();
    kb_.drop_queued();
    for (bool closed = false; !closed;) {
        web::wait_event(-1);
        pump(nullptr);
        while (auto k = kb_.take()) {
            bool ctrl = (k->mods & keys::CTRL) != 0;
            if (!ctrl && (k->code == keys::ENTER || k->code == keys::SPACE || k->code == keys::ESC)) closed = true;
        }
    }
    kb_.requeue(std::move(before));

    buf_ += "\x1b" "8";
    shown_ = saved_shown;  // restoring the cursor restored its colours too
    attr_ = saved_attr;
    cursor(saved_cursor != 0);
    flush();
}

void WebConsole::open_url(const std::string& address) {
    // Only web addresses: anything else is not ours to open.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
    if (address.find_first_of(std::string("\0\n\r", 3)) != std::string::npos) return;
    flush();
    web::open_window(address);
}

}  // namespace

// The page is always there to play in.
bool has_terminal() { return true; }

// The page sizes its terminal to what the game asks (web/page.js starts it
// at the largest screen's size), so no screen ever waits for a resize.
std::unique_ptr<Console> make_terminal_console(const TerminalNeeds& needs) {
    const int cols = std::max(needs.cols, PAGE_COLS), rows = std::max(needs.rows, PAGE_ROWS);
    web::term_resize(cols, rows);
    return std::make_unique<WebConsole>(cols, rows);
}

// Nothing to give back: the page's terminal belongs to the page.
void restore_terminal() {}

}  // namespace plat
