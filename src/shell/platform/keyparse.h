// Terminal key input as pure functions of bytes and arrival times: no
// terminal, no clock. The POSIX console feeds what read() returned and asks
// the answers; tests replay recorded sessions through the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::keys {

// How multi-byte characters are grouped: the terminal's character set.
enum class Charset { Utf8, Gbk };

// Modifier bits as the kitty protocol numbers them (its value minus one).
inline constexpr int SHIFT = 1;
inline constexpr int ALT = 2;
inline constexpr int CTRL = 4;

// Key codes: unshifted code points (lower-case letters), the kitty numbers
// for modifier keys, 0 for keys that are no character (arrows, F-keys...).
inline constexpr std::uint32_t ENTER = 13;
inline constexpr std::uint32_t TAB = 9;
inline constexpr std::uint32_t ESC = 27;
inline constexpr std::uint32_t SPACE = 32;
inline constexpr std::uint32_t BACKSPACE = 127;
inline constexpr std::uint32_t LEFT_CTRL = 57442;
inline constexpr std::uint32_t RIGHT_CTRL = 57448;

struct Event {
    enum Type { Key, FocusIn, FocusOut, KittyFlags, DeviceAttrs, ModeReport };
    enum Action { Press = 1, Repeat = 2, Release = 3 };
    Type type = Key;
    Action action = Press;
    std::uint32_t code = 0;
    int mods = 0;         // lock bits already masked off
    bool exact = false;   // from a protocol that also reports releases
    std::string text;     // the bytes of a typed character, as typed
    int mode = 0;         // ModeReport: the mode asked about
    int value = 0;        // KittyFlags: the flags; ModeReport: its state
    std::int64_t t = 0;   // arrival, ms
};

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

// A key queued for the next key wait.
struct Keystroke {
    std::uint32_t code;
    int mods;
    std::int64_t t;
};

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

// Both together: what the console holds.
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

// Minimal line editing on key events: typed characters are appended (and
// echoed), Backspace removes one whole character, Ctrl+U the whole line,
// Enter ends, Ctrl+D on an empty line is the end of input.
class LineEdit {
public:
    enum Result { More, Done, Eof, Interrupt };
    LineEdit(bool echo, Charset cs) : echo_(echo), cs_(cs) {}
    // Appends what the terminal must show to `echo_out`.
    Result apply(const Event& e, std::string& echo_out);
    const std::string& text() const { return text_; }

    static constexpr std::size_t MAX_BYTES = 4096;

private:
    void erase_last(std::string& echo_out);
    bool echo_;
    Charset cs_;
    std::string text_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> chars_;  // bytes, columns
};

// Display columns of one code point (2 for East Asian wide characters).
int columns(std::uint32_t cp);

}  // namespace plat::keys

// Fuzz entry: feeds arbitrary bytes (with arbitrary arrival times) through
// the decoder, the keyboard and the line editor.
void keyparse_fuzz(const std::uint8_t* data, std::size_t size);
