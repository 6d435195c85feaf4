// The seeking player's keys, its markers and its status line.
#include <algorithm>
#include <cstdio>

#include "shell/record/seek.h"
#include "shell/record/seek_gate.h"

namespace rec {

// A forward jump sets target_, which ends the loop and leaves the remaining keys in the terminal;
// a backward one leaves through the Seek that go_to throws.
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
        // Twelve digits at most keep the number far below the 64-bit limit, so std::stoull cannot
        // overflow on Enter.
        if (c >= '0' && c <= '9' && typed_.size() < 12) {
            typed_ += static_cast<char>(c);
        } else if ((c == 127 || c == 8) && !typed_.empty()) {
            typed_.pop_back();
        } else if (c == 13 || c == 10) {
            // Typing ends before go_to runs, because a jump back throws and skips the rest of this
            // method.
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
        // Steps to input 4 when standing exactly at input 5, but to 5 itself when already past it;
        // the lowest target is 1.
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
    // Worked out here because paused_ is cleared further down, yet an already paused player must
    // stop again on arrival.
    pause_on_arrival_ = to != PRESENT && (pause || paused_);
    // A replay runs forward only: from input 7 a jump to 3, or to 7 once past it, needs a new run,
    // and so does a jump away from the end.
    bool back = ended_ || (to != PRESENT && (to < count_ || (to == count_ && !at_input_)));
    if (back) throw Seek{to};
    // Forward: on without drawing until there.
    target_ = to;
    live_ = false;
    paused_ = false;
    // The closed gate also keeps show_status silent until it opens again.
    gate_->open = false;
}

// Between inputs the position counts as the next input: past input 4, a marker at 5 is already
// current. The early break needs the list in ascending input order.
const MarkerAt* Player::current_marker() const {
    std::uint64_t pos = at_input_ ? count_ : count_ + 1;
    const MarkerAt* cur = nullptr;
    for (const MarkerAt& m : o_.markers.list()) {
        if (m.input > pos) break;
        cur = &m;
    }
    return cur;
}

// With markers at 3, 8 and 12 and position 8 this gives 3; with none earlier it gives 1.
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
    // Unforced calls with unchanged text stop here, sparing the terminal a flush.
    if (s == shown_status_ && !force) return;
    shown_status_ = s;
    term_.flush();
    o_.status(s);
}

}  // namespace rec
