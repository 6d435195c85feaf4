// The seeking player's screen in between: what a replay draws, passed on or
// held back, and kept since the last clear. Shared by the player's run
// (seek.cpp) and its keys (seek_keys.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/console.h"
#include "shell/record/seek.h"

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

}  // namespace rec
