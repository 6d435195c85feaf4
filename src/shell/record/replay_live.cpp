// What a replay shows beside the game's answers: the transcript's items,
// and a live replay's own pace, its controls and the screen the player saw
// while the window was too small.
#include <algorithm>
#include <memory>

#include "shell/platform/gbk.h"
#include "shell/record/replay.h"

namespace rec {

namespace {

plat::KeySet keys_of(const std::string& text) {
    plat::KeySet k;
    std::size_t p = 0;
    while (p <= text.size()) {
        std::size_t e = text.find('+', p);
        if (e == std::string::npos) e = text.size();
        std::string part = text.substr(p, e - p);
        if (part == "Ctrl")
            k.ctrl = true;
        else if (part.size() == 1)
            k.chars += part;
        p = e + 1;
    }
    std::sort(k.chars.begin(), k.chars.end());  // digits sort before letters
    return k;
}

}  // namespace

plat::ScriptSource transcript_items(const Recording& r) {
    struct State {
        EventReader in;
        Event e;
        int line = 0;
    };
    auto st = std::make_shared<State>(State{EventReader(r), {}, 0});
    return [st](plat::ScriptItem& it) {
        const Event& e = st->e;
        while (st->in.next(st->e)) {
            it = plat::ScriptItem{};
            if (e.tag == Tag::Key) {
                it.kind = plat::ScriptItem::Key;
                it.keys = keys_of(e.s);
            } else if (e.tag == Tag::Line) {
                it.kind = plat::ScriptItem::Type;
                it.text = plat::gbk_to_utf8(e.s);
            } else if (e.tag == Tag::HiddenLine) {
                it.kind = plat::ScriptItem::Type;
                it.text.assign(static_cast<std::size_t>(e.b), 'x');
            } else {
                continue;
            }
            it.line = ++st->line;
            return true;
        }
        return false;
    };
}


void Replay::remember(int attr, std::string_view text) {
    if (!o_.live || frame_bytes_ > (64u << 10)) return;  // a frame too long to keep is not drawn again
    frame_bytes_ += text.size() + 1;
    if (attr < 0 && !frame_.empty() && frame_.back().attr < 0)
        frame_.back().text.append(text);
    else
        frame_.push_back({attr, std::string(text)});
}

bool Replay::too_small() const {
    return o_.live && o_.small_message && cols_ > 0 && rows_ > 0 && (cols_ < o_.need_cols || rows_ < o_.need_rows);
}

void Replay::player_wait(std::int64_t ms, bool input) {
    if (small_cols_ == 0) {
        live_wait(ms, input);
        return;
    }
    int cols = small_cols_, rows = small_rows_;
    small_cols_ = small_rows_ = 0;
    // The message the player's terminal showed while the window was too
    // small, for as long as the game waited; then the screen again.
    out_.set_attr(7);
    out_.clear();
    out_.write(o_.small_message(cols, rows));
    live_wait(ms, input);
    out_.set_attr(frame_attr_);
    out_.clear();
    for (const Drawn& d : frame_) {
        if (d.attr < 0)
            out_.write(d.text);
        else
            out_.set_attr(d.attr);
    }
    out_.set_attr(attr_);
}

// ---- live pacing --------------------------------------------------------------

void Replay::controls() {
    for (;;) {
        int c = out_.take_char();
        if (c < 0) break;
        if (c == ' ') {
            paused_ = !paused_;
        } else if (c == '+' || c == '=') {
            speed_ = std::min(16.0, speed_ * 2);
        } else if (c == '-' || c == '_') {
            speed_ = std::max(0.5, speed_ / 2);
        } else if (c == '.') {
            step_ = true;
        } else if (c == 'q' || c == 'Q' || c == 3) {
            quit_ = true;
            throw plat::Stop{0, ""};
        }
    }
}

void Replay::live_wait(std::int64_t ms, bool input) {
    if (o_.pacer) {
        o_.pacer->wait(*this, ms, input);
        return;
    }
    if (input && ms > o_.longest_wait_ms) ms = o_.longest_wait_ms;
    owed_ms_ += static_cast<double>(ms) / speed_;
    out_.flush();
    // A slice at a time, so the controls answer within a tenth of a second.
    // Paused, nothing moves until Space, or '.', which plays on to the end
    // of the next answer from the player.
    for (;;) {
        controls();
        if (paused_ && !step_) {
            out_.sleep_ms(50);
            continue;
        }
        if (owed_ms_ < 1) break;
        long slice = static_cast<long>(std::min(owed_ms_, 100.0));
        out_.sleep_ms(slice);
        owed_ms_ -= static_cast<double>(slice);
    }
    if (input) step_ = false;
}

}  // namespace rec
