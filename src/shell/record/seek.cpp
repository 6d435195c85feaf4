#include "shell/record/seek.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "shell/record/files_tap.h"
#include "shell/record/shown_console.h"
#include "shell/seams.h"
#include "shell/state.h"

namespace rec {

// What the replay draws: on to the terminal while open; always kept since
// the last clear, so that a replay that did not draw (catching up, a jump)
// shows the screen it reached exactly as drawn.
class Player::Gate final : public plat::Console {
public:
    explicit Gate(plat::Console& out) : out_(out) {}
    bool open = true;

    void write(std::string_view gbk) override {
        keep(-1, gbk);
        if (open) out_.write(gbk);
    }
    void set_attr(int attr) override {
        attr_ = attr;
        keep(attr, {});
        if (open) out_.set_attr(attr);
    }
    void clear() override {
        ops_.clear();
        bytes_ = 0;
        frame_attr_ = attr_;
        if (open) out_.clear();
    }
    void cursor(bool visible) override {
        cursor_ = visible;
        if (open) out_.cursor(visible);
    }
    void flush() override {
        if (open) out_.flush();
    }
    // The screen reached, drawn whole.
    void paint() {
        out_.set_attr(frame_attr_);
        out_.clear();
        for (const Op& op : ops_) {
            if (op.attr < 0)
                out_.write(op.text);
            else
                out_.set_attr(op.attr);
        }
        out_.set_attr(attr_);
        out_.cursor(cursor_);
        out_.flush();
    }

    // Not asked of a live replay's output; passed on for completeness.
    void wait_key() override { out_.wait_key(); }
    bool held(int vk) override { return out_.held(vk); }
    bool read_line(std::string& line, bool echo) override { return out_.read_line(line, echo); }
    void sleep_ms(long ms) override { out_.sleep_ms(ms); }
    void sleep_until(std::int64_t t) override { out_.sleep_until(t); }
    std::int64_t steady_ms() override { return out_.steady_ms(); }
    std::int64_t wall_time() override { return out_.wall_time(); }
    void message_box(std::string_view c, std::string_view t) override { out_.message_box(c, t); }
    void open_url(const std::string&) override {}
    int take_char() override { return out_.take_char(); }

private:
    struct Op {
        int attr;  // -1: text
        std::string text;
    };
    void keep(int attr, std::string_view text) {
        // A screen that never clears (a long console session) is kept from
        // where it outgrew the bound, in the colour it had there.
        if (bytes_ > (4u << 20)) {
            ops_.clear();
            bytes_ = 0;
            frame_attr_ = attr_;
        }
        bytes_ += text.size() + 1;
        if (attr < 0 && !ops_.empty() && ops_.back().attr < 0)
            ops_.back().text.append(text);
        else
            ops_.push_back({attr, std::string(text)});
    }
    plat::Console& out_;
    std::vector<Op> ops_;
    std::size_t bytes_ = 0;
    int attr_ = 7, frame_attr_ = 7;
    bool cursor_ = true;
};

namespace {

// Output nowhere: a replay that only counts.
class Nowhere final : public ShownConsole {
public:
    void write(std::string_view) override {}
    void set_attr(int) override {}
    void clear() override {}
    void cursor(bool) override {}
    void wait_key() override { throw plat::InputEnded{}; }
};

bool taken_input(const Replay& rp) { return rp.position() > 0 && is_player_input(static_cast<int>(rp.last_event().tag)); }

// An answer of the player's (or the end): what a watcher shows at once.
bool is_answer(Tag t) {
    switch (t) {
    case Tag::Key:
    case Tag::Line:
    case Tag::HiddenLine:
    case Tag::LineEnd:
    case Tag::KeyEnd:
    case Tag::Box:
    case Tag::HeldFlip:
    case Tag::Stop:
    case Tag::End:
        return true;
    default:
        return false;
    }
}

}  // namespace

Index index(const Recording& r, const Game& game) {
    struct Counter final : Pacer {
        const Recording& r;
        Index& ix;
        std::uint64_t count = 0;
        Counter(const Recording& rr, Index& i) : r(rr), ix(i) {}
        void wait(Replay& rp, std::int64_t, bool input) override {
            if (input && taken_input(rp)) {
                ++count;
                ix.input_ms.push_back(rp.elapsed_ms());
            }
        }
    };
    Index ix;
    Nowhere nowhere;
    Counter counter(r, ix);
    ReplayOptions o;
    o.live = true;
    o.pacer = &counter;
    Replay* at = nullptr;
    o.on_marker = [&](dd::Marker m, int n) { ++ix.marker_calls; ix.markers.add(m, n, counter.count + 1, at ? at->elapsed_ms() : 0); };
    dd::reset_state(r.header.seed);
    Replay rp(r, nowhere, o);
    at = &rp;
    ix.end = run_replayed(rp, game);
    judge(r, rp, ix.end);
    return ix;
}

Player::Player(Recording& r, plat::Console& term, PlayerOptions o)
    : r_(r), term_(term), o_(std::move(o)), scan_(r) {
    marker_calls_ = o_.marker_calls;
    scan();
}

std::uint64_t Player::last_input() const { return std::max(horizon_, known_inputs_); }

Outcome Player::run(const Game& game) {
    std::uint64_t to = o_.start_at;
    pause_on_arrival_ = o_.pause_at_start;
    for (;;) {
        Gate gate(term_);
        gate_ = &gate;
        count_ = 0;
        fired_ = 0;
        at_input_ = live_ = ended_ = false;
        owed_ms_ = 0;
        target_ = to;
        gate.open = to == 0;
        if (to == 0) {
            paused_ = pause_on_arrival_;
            pause_on_arrival_ = false;
        }
        ReplayOptions ro = o_.replay;
        ro.live = true;
        ro.pacer = this;
        Replay* at = nullptr;
        if (o_.follow) ro.more = [this, &at] { return more(*at); };
        ro.on_marker = [this, &at](dd::Marker m, int n) {
            // Each run passes the same markers: only new ones are kept.
            if (++fired_ <= marker_calls_) return;
            marker_calls_ = fired_;
            o_.markers.add(m, n, count_ + 1, at->elapsed_ms());
        };
        dd::reset_state(r_.header.seed);
        Replay rp(r_, gate, ro);
        at = &rp;
        Outcome out;
        bool again = false;
        try {
            out = run_replayed(rp, game);
        } catch (const Seek& s) {
            to = s.to;
            again = true;
        }
        if (again) continue;
        if (!gate.open) {
            // Sent past the end: the last screen.
            gate.open = true;
            gate.paint();
        }
        target_ = 0;
        if (quit_ || !o_.follow) {
            out.quit = quit_;
            if (!quit_) judge(r_, rp, out);
            gate_ = nullptr;
            return out;
        }
        // A watched session that ended: the last screen stays, with one
        // line saying so, until the watcher leaves or jumps back.
        ended_ = true;
        try {
            // The session's end event follows the game's last call.
            end_line_ = "the session is ending";
            while (!r_.complete) {
                controls(rp);
                if (!o_.follow(r_)) term_.sleep_ms(idle_ms_);
                scan();
            }
            judge(r_, rp, out);
            end_line_ = out.how == Outcome::Ended ? "the session ended (exit status " + std::to_string(out.status) + ")"
                                                  : describe(out);
            for (;;) {
                controls(rp);
                show_status(rp, true);
                term_.sleep_ms(100);
            }
        } catch (const Seek& s) {
            to = s.to;
            continue;
        } catch (const plat::Stop&) {
            out.quit = true;
        } catch (const plat::InputEnded&) {
            out.quit = true;
        }
        gate_ = nullptr;
        return out;
    }
}

void Player::arrive() {
    target_ = 0;
    gate_->open = true;
    gate_->paint();
    paused_ = pause_on_arrival_;
    pause_on_arrival_ = false;
    owed_ms_ = 0;
}

void Player::wait(Replay& rp, std::int64_t ms, bool input) {
    bool player = input && taken_input(rp);
    elapsed_ = rp.elapsed_ms();
    if (player) {
        ++count_;
        horizon_ = std::max(horizon_, count_);
        if (o_.input_ms.size() < count_) o_.input_ms.push_back(elapsed_);
    }
    if (target_ != 0) {
        if (!player || target_ == PRESENT || count_ < target_) return;
        arrive();
    }
    at_input_ = player;
    if (input && ms > o_.replay.longest_wait_ms) ms = o_.replay.longest_wait_ms;
    // At the live edge the player's pause was spent in real time already,
    // and what the player did since is shown at once, not a block late.
    if (live_ && (input || answer_ahead(rp))) ms = 0;
    owed_ms_ += static_cast<double>(ms) / speed_;
    term_.flush();
    show_status(rp, true);
    for (;;) {
        controls(rp);
        if (target_ != 0) break;  // on without drawing
        if (paused_) {
            term_.sleep_ms(50);
            show_status(rp, false);
            continue;
        }
        if (owed_ms_ < 1) break;
        long slice = static_cast<long>(std::min(owed_ms_, 100.0));
        term_.sleep_ms(slice);
        owed_ms_ -= static_cast<double>(slice);
        show_status(rp, false);
    }
    at_input_ = false;
}

bool Player::answer_ahead(const Replay& rp) const { return answers_ > 0 && last_answer_ >= rp.position(); }

void Player::scan() {
    Event e;
    while (scan_.next(e)) {
        if (is_player_input(static_cast<int>(e.tag))) ++known_inputs_;
        if (is_answer(e.tag)) {
            last_answer_ = scanned_;
            ++answers_;
        }
        ++scanned_;
    }
}

bool Player::more(Replay& rp) {
    if (target_ != 0) {
        // Caught up: the screen of the present (or the furthest there is).
        if (target_ != PRESENT) pause_on_arrival_ = true;
        arrive();
    }
    // What the game drew ends its frame, which erases below it: the status
    // line again.
    term_.flush();
    live_ = !paused_;
    show_status(rp, true);
    for (;;) {
        live_ = !paused_;
        if (!paused_) {
            bool added = o_.follow(r_);
            scan();
            if (added || r_.complete) return true;
        }
        controls(rp);
        if (target_ != 0) {
            // Forward past what there is: already here.
            target_ = 0;
            if (pause_on_arrival_) paused_ = true;
            pause_on_arrival_ = false;
        }
        show_status(rp, false);
        term_.sleep_ms(idle_ms_);
    }
}

void Player::controls(Replay& rp) {
    // Keys after a jump wait until it has landed: each counts from there.
    while (target_ == 0) {
        int c = term_.take_char();
        if (c < 0) return;
        key(rp, c);
    }
}

void Player::key(Replay& rp, int c) {
    if (typing_) {
        if (c >= '0' && c <= '9' && typed_.size() < 12) {
            typed_ += static_cast<char>(c);
        } else if ((c == 127 || c == 8) && !typed_.empty()) {
            typed_.pop_back();
        } else if (c == 13 || c == 10) {
            typing_ = false;
            if (!typed_.empty()) go_to(std::stoull(typed_), true);
        } else if (c == 27 || c == 'g' || c == 'G') {
            typing_ = false;
        } else if (c == 'q' || c == 'Q' || c == 3) {
            typing_ = false;
            key(rp, c);
        }
        show_status(rp, true);
        return;
    }
    switch (c) {
    case ' ':
        paused_ = !paused_;
        break;
    case '+':
    case '=':
        speed_ = std::min(16.0, speed_ * 2);
        break;
    case '-':
    case '_':
        speed_ = std::max(0.25, speed_ / 2);
        break;
    case '.':
        go_to(count_ + 1, true);
        break;
    case ',':
        go_to(at_input_ || count_ == 0 ? (count_ > 1 ? count_ - 1 : 1) : count_, true);
        break;
    case '[':
        go_to(marker_before(), true);
        break;
    case ']':
        go_to(marker_after(), true);
        break;
    case 'g':
    case 'G':
        typing_ = true;
        typed_.clear();
        break;
    case plat::CHAR_HOME:
        go_to(1, true);
        break;
    case plat::CHAR_END:
        go_to(o_.follow ? PRESENT : last_input(), true);
        break;
    case 'q':
    case 'Q':
    case 3:
        quit_ = true;
        throw plat::Stop{0, ""};
    default:
        return;
    }
    show_status(rp, true);
}

void Player::go_to(std::uint64_t to, bool pause) {
    if (to == 0) to = 1;
    std::uint64_t last = last_input();
    if (to != PRESENT && to > last) to = o_.follow ? PRESENT : last;
    if (to == 0) return;  // a recording without inputs
    bool here = to == PRESENT ? (live_ || ended_) : (to == count_ && at_input_);
    if (here) {
        if (pause) paused_ = true;
        if (to == PRESENT) paused_ = false;
        return;
    }
    pause_on_arrival_ = to != PRESENT && (pause || paused_);
    bool back = ended_ || (to != PRESENT && (to < count_ || (to == count_ && !at_input_)));
    if (back) throw Seek{to};
    // Forward: on without drawing until there.
    target_ = to;
    live_ = false;
    paused_ = false;
    gate_->open = false;
}

const MarkerAt* Player::current_marker() const {
    std::uint64_t pos = at_input_ ? count_ : count_ + 1;
    const MarkerAt* cur = nullptr;
    for (const MarkerAt& m : o_.markers.list()) {
        if (m.input > pos) break;
        cur = &m;
    }
    return cur;
}

std::uint64_t Player::marker_before() const {
    std::uint64_t pos = at_input_ ? count_ : count_ + 1;
    std::uint64_t to = 1;
    for (const MarkerAt& m : o_.markers.list())
        if (m.input < pos) to = m.input;
    return to;
}

std::uint64_t Player::marker_after() const {
    std::uint64_t pos = at_input_ ? count_ : count_ + 1;
    for (const MarkerAt& m : o_.markers.list())
        if (m.input > pos) return m.input;
    return o_.follow ? PRESENT : last_input();
}

void Player::show_status(Replay& rp, bool force) {
    (void)force;
    if (!o_.status || !gate_ || !gate_->open) return;
    std::string s;
    if (ended_) {
        s = end_line_ + "; Q leaves, [ , Home go back";
    } else if (typing_) {
        s = "go to input: " + typed_ + "_  (Enter goes, Esc cancels)";
    } else {
        s = paused_ ? "|| " : live_ ? "live " : "> ";
        s += clock_text(rp.elapsed_ms());
        char sp[16];
        std::snprintf(sp, sizeof sp, "  x%g", speed_);
        s += sp;
        s += "  input " + std::to_string(count_);
        if (!o_.follow) s += "/" + std::to_string(last_input());
        if (const MarkerAt* m = current_marker()) s += "  " + marker_name(*m);
        s += "   Space , . [ ] g Home End Q";
    }
    if (s == shown_status_ && !force) return;
    shown_status_ = s;
    term_.flush();
    o_.status(s);
}

}  // namespace rec
