// Keys are exact, as with the kitty protocol: the page reports every press
// and release by physical key. Typed lines come from the terminal's own
// input (so the browser's IME works) through the same decoder as in a real
// terminal; the one console edits them.
#include "shell/platform/frontend/page/console_web.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/platform/dom_keys.h"
#include "shell/platform/interactive/console.h"
#include "shell/platform/interactive/term_screen.h"
#include "shell/platform/places.h"
#include "shell/platform/term/decoder.h"
#include "shell/platform/frontend/page/page.h"

namespace plat::web {

namespace {

using keys::Event;

// The page reports a keystroke's text this long after its keydown at most.
constexpr std::int64_t TYPED_SETTLE_MS = 1000;

class Page final : public tty::Backend, private tty::TermOut {
public:
    Page(int cols, int rows) : cols_(cols), rows_(rows), screen_(*this, keys::Charset::Utf8, tty::FrameWriter::Clear::Erase) {}

    tty::Pumped pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) override;
    std::int64_t now_ms() override { return web::now_ms(); }
    bool window_size(int& cols, int& rows) override {
        cols = cols_;
        rows = rows_;
        return true;
    }
    tty::Screen& screen() override { return screen_; }
    // Ctrl+C copies in a page; it ends nothing.
    bool ctrl_c_stops() const override { return false; }
    void open_url(const std::string& address) override;

private:
    void send(std::string_view bytes, bool) override;
    void cleared() override {
        if (frame_start_ < 0) frame_start_ = precise_ms();
    }
    // Takes the waiting events (in a line read, up to the next typed text);
    // false when none waited.
    bool take(std::vector<Event>& keys, std::vector<Event>* typed);

    int cols_, rows_;
    tty::TermScreen screen_;
    dom::Translator dom_;
    keys::Decoder typed_{keys::Charset::Utf8};
    std::int64_t taken_ = INT64_MIN;  // the last keydown taken as a keystroke
    double frame_start_ = -1;
};

void Page::send(std::string_view bytes, bool) {
    if (!bytes.empty()) term_write(bytes);
    // A frame: from its clear to the moment it is handed to the terminal.
    if (frame_start_ >= 0) {
        frame_drawn(precise_ms() - frame_start_);
        frame_start_ = -1;
    }
}

bool Page::take(std::vector<Event>& keys, std::vector<Event>* typed) {
    PageEvent e;
    bool any = false;
    while (next_event(e)) {
        any = true;
        if (e.kind == 'b') {
            dom_.reset();
            Event lost;
            lost.type = Event::FocusOut;
            keys.push_back(lost);
        } else if (e.kind != 'x') {
            // A key taken outside a line is a keystroke: its text, which the
            // page sends a moment later, is no typing.
            if (!typed && e.kind == 'd') taken_ = e.t;
            dom::KeyEvent k{e.kind == 'd', e.code, e.key, e.mods, e.repeat, e.t};
            if (auto ev = dom_.translate(k)) keys.push_back(std::move(*ev));
        } else if (typed && e.t > taken_) {
            typed_.add(e.text, e.t, *typed);
            // The terminal hands over whole sequences: a lone Esc at the end
            // of one is the Esc key, not the start of the next sequence.
            typed_.timeout(e.t + TYPED_SETTLE_MS, *typed);
            // The line may end here: keys after it stay queued in the page
            // for whatever waits next.
            break;
        }
    }
    return any;
}

tty::Pumped Page::pump(std::int64_t until, std::vector<Event>& keys, std::vector<Event>* typed) {
    if (!take(keys, typed) && until > 0) {
        std::int64_t left = until - now_ms();
        if (until == tty::NEVER) wait_event(-1);
        else if (left > 0) wait_event(static_cast<long>(left));
        take(keys, typed);
    }
    return {};
}

void Page::open_url(const std::string& address) { open_address(address); }

}  // namespace

std::unique_ptr<Console> make_page_console(int cols, int rows) {
    auto page = std::make_unique<Page>(cols, rows);
    auto con = std::make_unique<tty::InteractiveConsole>(std::move(page), tty::Needs{});
    con->keyboard().set_protocol(true);
    return con;
}

}  // namespace plat::web
