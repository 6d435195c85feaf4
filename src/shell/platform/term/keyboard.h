// The held-key model of every interactive console: which keys are down at a
// moment, the queue of keystrokes for the next key wait, the terminal's answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/platform/term/decoder.h"
#include "shell/platform/term/keys.h"

namespace plat::keys {

// A key queued for the next key wait.
struct Keystroke {
    std::uint32_t code;
    int mods;
    std::int64_t t;
};

// A keystroke as a script names its keys ("D", "Ctrl+E", "none"): for
// recordings.
std::string keystroke_keys(const Keystroke& k);

// Events -> which keys are held, the keystroke queue, terminal answers.
// Keys reported with releases are held exactly from press to release;
// others count as held for `hold_ms` after they arrive, longer while they
// keep repeating.
class Keyboard {
public:
    explicit Keyboard(long hold_ms = 100) : hold_ms_(hold_ms) {}
    // Whether the terminal speaks the kitty protocol (releases reported).
    // Without it, escape-coded keys are timed like plain bytes.
    void set_protocol(bool on) { protocol_ = on; }
    bool protocol() const { return protocol_; }
    void apply(const Event& e);
    // vk: '0'..'9', 'A'..'Z', 17 (Ctrl); anything else is never held.
    bool held(int vk, std::int64_t now) const;
    void forget_held();

    std::size_t queued() const { return queue_.size(); }
    std::optional<Keystroke> take();
    const std::deque<Keystroke>& queue() const { return queue_; }
    void drop_queued() { queue_.clear(); }
    void requeue(std::deque<Keystroke> q) { queue_ = std::move(q); }
    // True once after a Ctrl+C keystroke.
    bool take_interrupt();

    std::optional<int> kitty_flags() const { return kitty_flags_; }
    bool attrs_seen() const { return attrs_seen_; }
    // The answer to a mode query, if one came (0 unknown, 1/2 set/reset,
    // 3/4 permanently set/reset).
    std::optional<int> mode_state(int mode) const;

    static constexpr std::size_t MAX_QUEUE = 1024;

private:
    struct Timed {
        std::int64_t last = 0;
        std::int64_t gap = -1;  // between the last two arrivals, -1 none
        bool seen = false;
    };
    static int slot(int vk);
    void touch(int slot, std::int64_t t);
    bool timed_held(int slot, std::int64_t now) const;

    long hold_ms_;
    bool protocol_ = false;
    bool down_[37] = {};
    Timed timed_[37];
    bool left_ctrl_ = false, right_ctrl_ = false, ctrl_mod_ = false;
    std::deque<Keystroke> queue_;
    bool interrupt_ = false;
    std::optional<int> kitty_flags_;
    bool attrs_seen_ = false;
    std::vector<std::pair<int, int>> modes_;
};

// The decoder and the keyboard together, bytes in, held keys and keystrokes
// out: a terminal's input as the key tests and the fuzzer replay it.
class KeyParser {
public:
    explicit KeyParser(long hold_ms = 100, Charset cs = Charset::Utf8) : dec_(cs), kb_(hold_ms) {}
    void add(std::string_view bytes, std::int64_t t_ms);
    void timeout(std::int64_t t_ms);
    std::optional<std::int64_t> deadline() const { return dec_.deadline(); }
    Decoder& decoder() { return dec_; }
    Keyboard& keyboard() { return kb_; }
    const Keyboard& keyboard() const { return kb_; }
    bool held(int vk, std::int64_t now) const { return kb_.held(vk, now); }

private:
    Decoder dec_;
    Keyboard kb_;
    std::vector<Event> evs_;
};

}  // namespace plat::keys
