#include "shell/record/seek.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "shell/record/files_tap.h"
#include "shell/record/seek_gate.h"
#include "shell/record/shown_console.h"
#include "shell/seams.h"
#include "shell/state.h"

namespace rec {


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

}  // namespace rec
