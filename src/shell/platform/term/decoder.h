// Terminal input bytes -> key events, as a pure function of the bytes and
// their arrival times. Understands plain bytes in UTF-8 or GBK, xterm's
// escape sequences and the kitty keyboard protocol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/term/keys.h"

namespace plat::keys {

// The kitty protocol's functional keys that have code points of their own
// (in the private-use area), and what each is to the game. Keys not listed
// are passed on with their number, which names no key the game asks about.
struct FunctionalKey {
    std::uint32_t first, last;  // a range of kitty numbers
    enum Role {
        Modifier,  // Shift, Ctrl, Alt, Super, Hyper, Meta, ISO level shifts: never a keystroke
        Lock,      // Caps, Scroll and Num Lock: modifiers too
        Enter,     // keypad Enter: the same as Enter
    } role;
};
inline constexpr FunctionalKey KITTY_FUNCTIONAL_KEYS[] = {
    {CAPS_LOCK, NUM_LOCK, FunctionalKey::Lock},
    {57414, 57414, FunctionalKey::Enter},
    {LEFT_SHIFT, 57454, FunctionalKey::Modifier},  // to ISO level 5 shift; LEFT_CTRL and RIGHT_CTRL among them
};

// True for a modifier or lock key: pressing one alone is no keystroke.
bool is_modifier(std::uint32_t code);

// Bytes -> events. Keeps a sequence cut across reads until the rest arrives;
// a lone ESC (or a cut sequence) is settled by timeout() once it is older
// than `esc_ms`.
class Decoder {
public:
    explicit Decoder(Charset cs = Charset::Utf8, long esc_ms = 50) : cs_(cs), esc_ms_(esc_ms) {}
    void add(std::string_view bytes, std::int64_t t_ms, std::vector<Event>& out);
    void timeout(std::int64_t t_ms, std::vector<Event>& out);
    // When timeout() must next be called, if anything is pending.
    std::optional<std::int64_t> deadline() const;
    Charset charset() const { return cs_; }

private:
    enum State { Ground, Escape, Csi, Ss3, String, StringEsc, Multi };
    void byte(unsigned char b, std::int64_t t, std::vector<Event>& out);
    void ground(unsigned char b, std::int64_t t, std::vector<Event>& out);
    void csi(std::int64_t t, std::vector<Event>& out);
    void multi_done(std::int64_t t, std::vector<Event>& out);
    std::size_t multi_need() const;

    Charset cs_;
    long esc_ms_;
    State st_ = Ground;
    std::string seq_;     // bytes of the pending sequence
    std::size_t skipped_ = 0;  // length of an ignored string sequence
    std::int64_t since_ = 0;
    bool alt_ = false;    // ESC before a plain key: Alt
};

}  // namespace plat::keys
