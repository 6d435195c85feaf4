// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include "shell/platform/keyparse.h"

#include <algorithm>

#include "shell/platform/chars.h"

namespace plat::keys {

namespace {

constexpr std::size_t MAX_SEQ = 64;       // longer CSI sequences are garbage
constexpr std::size_t MAX_STRING = 4096;  // OSC/DCS answers we never asked for
constexpr std::int64_t REPEAT_GAP = 125;  // slower than this is typing, not auto-repeat
constexpr int LOCK_BITS = 64 | 128;       // caps lock, num lock

Event key(std::uint32_t code, int mods, std::int64_t t) {
    Event e;
    e.code = code;
    e.mods = mods;
    e.t = t;
    return e;
}

// The kitty protocol gives modifier and lock keys codes of their own. Keyboard::apply lets them
// change the held state but never queues them, so Shift alone is no keystroke.
bool is_modifier(std::uint32_t code) {
    return (code >= 57441 && code <= 57454) || (code >= 57358 && code <= 57360);
}

// Yields 0 or a value that Keyboard::slot accepts. apply indexes its arrays with that slot
// unchecked, so a new value here needs a slot as well.
int vk_of(std::uint32_t code) {
    if (code >= 'a' && code <= 'z') return static_cast<int>(code - 'a' + 'A');
    if (code >= '0' && code <= '9') return static_cast<int>(code);
    if (code == LEFT_CTRL || code == RIGHT_CTRL) return 17;
    return 0;
}

// Fields of a CSI body split at ';' and ':'; -1 stands for an empty number.
using Params = std::vector<std::vector<long>>;

// "1;5:3" becomes {{1}, {5, 3}}. There is one field from the start, so back() is valid even for an
// empty body.
Params parse_params(std::string_view body) {
    Params ps(1, std::vector<long>(1, -1));
    for (char c : body) {
        if (c == ';') {
            ps.emplace_back(1, -1);
        } else if (c == ':') {
            ps.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            long& v = ps.back().back();
            // The cap is applied at each digit, so a long run of digits cannot overflow: the
            // largest value before the cap is 100000009, which fits a 32-bit long.
            v = std::min(10000000L, (v < 0 ? 0 : v) * 10 + (c - '0'));
        }
    }
    return ps;
}

long param(const Params& ps, std::size_t i, std::size_t sub, long dflt) {
    if (i >= ps.size() || sub >= ps[i].size() || ps[i][sub] < 0) return dflt;
    return ps[i][sub];
}

// Modifier field and event type, as the kitty protocol and xterm send them.
void mods_and_action(const Params& ps, std::size_t i, Event& e) {
    // The field is the modifier bits plus one: 69 gives 68, and clearing the lock bits leaves 4. A
    // missing field reads as 1, no modifiers.
    long m = param(ps, i, 0, 1);
    e.mods = static_cast<int>(std::max(0L, m - 1)) & ~LOCK_BITS;
    long a = param(ps, i, 1, 1);
    e.action = (a == 2) ? Event::Repeat : (a == 3) ? Event::Release : Event::Press;
}

// The first character of `s` (0 for none).
std::uint32_t decode_utf8(std::string_view s) {
    std::size_t i = 0;
    return s.empty() ? 0 : next_code_point(s, i);
}

}  // namespace

// Screen cells a character takes. What lies outside the table counts as 1, zero-width marks
// included. LineEdit backs over typed text by this number.
int columns(std::uint32_t cp) {
    static const std::uint32_t wide[][2] = {
        {0x1100, 0x115f}, {0x2e80, 0x303e}, {0x3041, 0x33ff}, {0x3400, 0x4dbf},
        {0x4e00, 0x9fff}, {0xa000, 0xa4cf}, {0xac00, 0xd7a3}, {0xf900, 0xfaff},
        {0xfe30, 0xfe4f}, {0xff00, 0xff60}, {0xffe0, 0xffe6}, {0x1f300, 0x1f64f},
        {0x1f900, 0x1f9ff}, {0x20000, 0x3fffd},
    };
    for (const auto& r : wide)
        if (cp >= r[0] && cp <= r[1]) return 2;
    return 1;
}

// ---- Decoder -------------------------------------------------------------

void Decoder::add(std::string_view bytes, std::int64_t t_ms, std::vector<Event>& out) {
    for (char c : bytes) byte(static_cast<unsigned char>(c), t_ms, out);
}

// The time by which timeout() is due; nothing in Ground, where no sequence is open and the caller
// may wait as long as it likes.
std::optional<std::int64_t> Decoder::deadline() const {
    if (st_ == Ground) return std::nullopt;
    return since_ + esc_ms_;
}

void Decoder::timeout(std::int64_t t_ms, std::vector<Event>& out) {
    // since_ is when the open sequence began and later bytes do not move it, so esc_ms_ covers the
    // whole sequence. The events below carry since_ too, as the wait is no part of the keystroke.
    if (st_ == Ground || t_ms - since_ < esc_ms_) return;
    if (st_ == Escape) {
        out.push_back(key(ESC, 0, since_));
    } else if (st_ == Multi) {
        out.push_back(key(0, 0, since_));  // a cut character: still a keystroke
    }
    // A cut escape sequence or string is dropped: it was never a key.
    st_ = Ground;
    seq_.clear();
}

void Decoder::byte(unsigned char b, std::int64_t t, std::vector<Event>& out) {
    switch (st_) {
    case Ground:
        ground(b, t, out);
        return;
    case Escape:
        if (b == '[') {
            st_ = Csi;
            seq_ += static_cast<char>(b);
        } else if (b == 'O') {
            st_ = Ss3;
        } else if (b == 'P' || b == ']' || b == '_' || b == '^' || b == 'X') {
            st_ = String;
            skipped_ = 0;
        } else if (b == 0x1b) {
            // The first ESC was a key by itself, but the second may still open a sequence, so the
            // state stays Escape with a fresh start time.
            out.push_back(key(ESC, 0, since_));
            since_ = t;
        } else {
            // ESC before an ordinary byte is Alt with that key. alt_ is up for this one call only,
            // so a multi-byte character begun here comes out without ALT.
            st_ = Ground;
            seq_.clear();
            alt_ = true;
            ground(b, t, out);
            alt_ = false;
        }
        return;
    case Csi:
        if (b >= 0x20 && b <= 0x3f) {
            // A sequence that outgrows the buffer is still read up to its final byte, so its tail
            // is not taken for typing. The 65 zeros plus the final make 66, which fails the size
            // check below; 64 bytes plus a final make 65 and are parsed.
            if (seq_.size() < MAX_SEQ) seq_ += static_cast<char>(b);
            else seq_.assign(MAX_SEQ + 1, '\0');  // marks it as garbage
        } else if (b >= 0x40 && b <= 0x7e) {
            seq_ += static_cast<char>(b);
            if (seq_.size() <= MAX_SEQ + 1) csi(t, out);
            st_ = Ground;
            seq_.clear();
        } else {
            // This byte cannot belong to a CSI sequence. The sequence is given up, but the byte is
            // read afresh, so an Enter or ESC that cuts in is not lost.
            st_ = Ground;
            seq_.clear();
            ground(b, t, out);
        }
        return;
    case Ss3:
        st_ = Ground;
        seq_.clear();
        if (b >= 0x40 && b <= 0x7e) {
            // ESC O M is the keypad's Enter. Other finals give code 0: a keystroke that is queued
            // without saying which key it was.
            out.push_back(key(b == 'M' ? ENTER : 0, 0, t));
        } else {
            ground(b, t, out);
        }
        return;
    case String:
        // The limit keeps a string whose end never comes from swallowing input for good. seq_
        // still holds its ESC here, but ground() assigns it anew before the next use.
        if (b == 0x07 || ++skipped_ > MAX_STRING) {
            st_ = Ground;
        } else if (b == 0x1b) {
            st_ = StringEsc;
        }
        return;
    case StringEsc:
        if (b == '\\') {
            st_ = Ground;
        } else {
            // ESC without a backslash does not end the string properly but opens a new sequence,
            // so the state is set as if that ESC had come in Ground and the byte is handled again.
            st_ = Escape;
            seq_ = "\x1b";
            since_ = t;
            byte(b, t, out);
        }
        return;
    case Multi: {
        bool ok;
        if (cs_ == Charset::Utf8) {
            ok = b >= 0x80 && b <= 0xbf;
            if (ok && seq_.size() == 1) {
                unsigned char l = static_cast<unsigned char>(seq_[0]);
                // Only the second byte's range depends on the lead: this refuses overlong forms
                // (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
                if ((l == 0xe0 && b < 0xa0) || (l == 0xed && b > 0x9f) || (l == 0xf0 && b < 0x90) ||
                    (l == 0xf4 && b > 0x8f))
                    ok = false;
            }
        } else {
            std::size_t n = seq_.size();
            if (n == 1) ok = (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfe) || (b >= 0x30 && b <= 0x39);
            else if (n == 2) ok = b >= 0x81 && b <= 0xfe;
            else ok = b >= 0x30 && b <= 0x39;
        }
        if (!ok) {
            // The broken character counts as one keystroke and the byte that broke it is read on
            // its own: E4 followed by 0D gives a code 0 key and then ENTER.
            out.push_back(key(0, 0, since_));
            st_ = Ground;
            seq_.clear();
            ground(b, t, out);
            return;
        }
        seq_ += static_cast<char>(b);
        if (seq_.size() == multi_need()) multi_done(t, out);
        return;
    }
    }
}

std::size_t Decoder::multi_need() const {
    unsigned char l = static_cast<unsigned char>(seq_[0]);
    if (cs_ == Charset::Gbk) {
        // In GB18030 the second byte settles the length: 81 30 is the start of four bytes, D6 D0
        // is complete with two. byte() asks only after appending, so that byte is already there.
        if (seq_.size() >= 2 && seq_[1] >= '0' && seq_[1] <= '9') return 4;
        return 2;
    }
    return l >= 0xf0 ? 4 : l >= 0xe0 ? 3 : 2;
}

void Decoder::multi_done(std::int64_t t, std::vector<Event>& out) {
    // GBK input is not decoded: the code stays 0 and only the text tells what was typed, which is
    // what LineEdit reads.
    Event e = key(cs_ == Charset::Utf8 ? decode_utf8(seq_) : 0, 0, t);
    e.text = seq_;
    out.push_back(std::move(e));
    st_ = Ground;
    seq_.clear();
}

void Decoder::ground(unsigned char b, std::int64_t t, std::vector<Event>& out) {
    int alt = alt_ ? ALT : 0;
    if (b == 0x1b) {
        st_ = Escape;
        seq_ = "\x1b";
        since_ = t;
    } else if (b == 0x08 || b == 0x7f) {
        // These bytes are tested before the Ctrl range below, so Ctrl+H, Ctrl+I, Ctrl+J and Ctrl+M
        // sent as plain bytes come out as the named keys.
        out.push_back(key(BACKSPACE, alt, t));
    } else if (b == 0x09) {
        out.push_back(key(TAB, alt, t));
    } else if (b == 0x0a || b == 0x0d) {
        out.push_back(key(ENTER, alt, t));
    } else if (b == 0x00) {
        out.push_back(key(SPACE, CTRL | alt, t));
    } else if (b < 0x1b) {
        // A control byte is a Ctrl chord: 0x05 is Ctrl+E.
        out.push_back(key('a' + b - 1, CTRL | alt, t));
    } else if (b < 0x20) {
        out.push_back(key('\\' + (b - 0x1c), CTRL | alt, t));
    } else if (b < 0x80) {
        // The code names the key and the text what it types: "A" is code 'a' with SHIFT and text
        // "A". Lookups by code therefore need no second case for capitals.
        bool upper = b >= 'A' && b <= 'Z';
        Event e = key(upper ? b - 'A' + 'a' : b, (upper ? SHIFT : 0) | alt, t);
        e.text.assign(1, static_cast<char>(b));
        out.push_back(std::move(e));
    } else {
        bool lead = cs_ == Charset::Utf8 ? (b >= 0xc2 && b <= 0xf4) : (b >= 0x81 && b <= 0xfe);
        if (!lead) {
            out.push_back(key(0, 0, t));
            return;
        }
        st_ = Multi;
        seq_.assign(1, static_cast<char>(b));
        since_ = t;
    }
}

void Decoder::csi(std::int64_t t, std::vector<Event>& out) {
    // seq_ is ESC '[' body final.
    std::string_view body(seq_);
    body.remove_prefix(2);
    char final = body.back();
    body.remove_suffix(1);
    char priv = 0;
    if (!body.empty() && (body[0] == '?' || body[0] == '<' || body[0] == '=' || body[0] == '>')) {
        priv = body[0];
        body.remove_prefix(1);
    }
    std::string inter;
    while (!body.empty() && body.back() >= 0x20 && body.back() <= 0x2f) {
        inter.insert(inter.begin(), body.back());
        body.remove_suffix(1);
    }
    Params ps = parse_params(body);
    Event e;
    e.t = t;
    if (priv == '?') {
        if (final == 'u' && inter.empty()) {
            e.type = Event::KittyFlags;
            e.value = static_cast<int>(param(ps, 0, 0, 0));
        } else if (final == 'c' && inter.empty()) {
            e.type = Event::DeviceAttrs;
        } else if (final == 'y' && inter == "$") {
            // ESC [ ? 25 ; 1 $ y reports mode 25 with value 1. Keyboard::mode_state looks it up
            // later.
            e.type = Event::ModeReport;
            e.mode = static_cast<int>(param(ps, 0, 0, 0));
            e.value = static_cast<int>(param(ps, 1, 0, 0));
        } else {
            return;
        }
        out.push_back(std::move(e));
        return;
    }
    // Other private or intermediate forms are answers or commands, and must not turn into
    // keystrokes.
    if (priv || !inter.empty()) return;
    if ((final == 'I' || final == 'O') && body.empty()) {
        e.type = final == 'I' ? Event::FocusIn : Event::FocusOut;
        out.push_back(std::move(e));
        return;
    }
    if (final == 'u') {
        long code = param(ps, 0, 0, -1);
        if (code < 0) return;
        e.code = static_cast<std::uint32_t>(code);
        mods_and_action(ps, 1, e);
        e.exact = true;
    } else if (final == '~') {
        long n = param(ps, 0, 0, -1);
        // Only the brackets are dropped; the pasted text between them arrives as ordinary keys.
        if (n == 200 || n == 201) return;  // paste brackets
        if (n == 27 && ps.size() >= 3) {
            // xterm's modifyOtherKeys form: CSI 27 ; mods ; code ~
            long code = param(ps, 2, 0, 0);
            e.code = static_cast<std::uint32_t>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
            mods_and_action(ps, 1, e);
            if (code >= 'A' && code <= 'Z') e.mods |= SHIFT;
        } else {
            mods_and_action(ps, 1, e);
        }
        // A second subfield is the event type, a sign that the terminal tells presses from
        // releases: "3;1:3~" is an exact release, while plain "3~" is left to the timers in
        // Keyboard.
        e.exact = e.action != Event::Press || param(ps, 1, 1, -1) >= 0;
    } else if (final == 'Z') {
        e.code = TAB;
        e.mods = SHIFT;
    } else if (std::string_view("ABCDEFHPQRS").find(final) != std::string_view::npos) {
        mods_and_action(ps, 1, e);
        e.exact = param(ps, 1, 1, -1) >= 0;
    } else {
        return;
    }
    out.push_back(std::move(e));
}

// ---- Keyboard ------------------------------------------------------------

int Keyboard::slot(int vk) {
    // Digits take slots 0 to 9, letters 10 to 35 ('C' is 12) and Ctrl 36. Anything else is -1,
    // which held() answers with false.
    if (vk >= '0' && vk <= '9') return vk - '0';
    if (vk >= 'A' && vk <= 'Z') return 10 + vk - 'A';
    if (vk == 17) return 36;
    return -1;
}

void Keyboard::touch(int s, std::int64_t t) {
    Timed& k = timed_[s];
    // The first touch has no earlier one to measure from; -1 makes timed_held() use hold_ms_
    // alone.
    k.gap = k.seen ? t - k.last : -1;
    k.last = t;
    k.seen = true;
}

bool Keyboard::timed_held(int s, std::int64_t now) const {
    const Timed& k = timed_[s];
    if (!k.seen) return false;
    // With a hold of 100 ms, repeats 30 ms apart leave the window at 100, and repeats 50 ms apart
    // widen it to 150. A gap above 125 does not widen it.
    std::int64_t window = hold_ms_;
    // Auto-repeat keeps arriving every few tens of ms: the key stays down
    // until the repeats stop.
    if (k.gap >= 0 && k.gap <= REPEAT_GAP) window = std::max<std::int64_t>(window, 3 * k.gap);
    return now - k.last < window;
}

void Keyboard::forget_held() {
    // A key let go while another window has the focus sends no release here, and would stay down
    // without this. Queued keystrokes and a pending interrupt are kept.
    std::fill(std::begin(down_), std::end(down_), false);
    for (auto& k : timed_) k = Timed{};
    left_ctrl_ = right_ctrl_ = ctrl_mod_ = false;
}

void Keyboard::apply(const Event& e) {
    switch (e.type) {
    case Event::KittyFlags:
        kitty_flags_ = e.value;
        return;
    case Event::DeviceAttrs:
        attrs_seen_ = true;
        return;
    case Event::ModeReport:
        modes_.emplace_back(e.mode, e.value);
        return;
    case Event::FocusOut:
        forget_held();
        return;
    case Event::FocusIn:
        return;
    case Event::Key:
        break;
    }
    // With the protocol off, even an event marked exact goes through the timers, and releases are
    // ignored.
    bool exact = e.exact && protocol_;
    if (e.action == Event::Release && !exact) return;
    bool modifier = is_modifier(e.code);
    int vk = vk_of(e.code);
    if (exact) {
        bool down = e.action != Event::Release;
        if (e.code == LEFT_CTRL) left_ctrl_ = down;
        if (e.code == RIGHT_CTRL) right_ctrl_ = down;
        if (e.code == LEFT_CTRL || e.code == RIGHT_CTRL) {
            // Ctrl inferred from another key's modifiers must end with Ctrl's own release, or
            // held(17) would stay true.
            if (!down) ctrl_mod_ = false;
        } else if (!modifier) {
            // Ctrl may have gone down while we were not looking (focus).
            ctrl_mod_ = (e.mods & CTRL) != 0;
        }
        if (vk && vk != 17) down_[slot(vk)] = down;
    } else {
        // No release is expected for these events, so their time stands in for it. Ctrl+E touches
        // both the E slot and the Ctrl slot.
        if (vk) touch(slot(vk), e.t);
        if (e.mods & CTRL) touch(slot(17), e.t);
    }
    if (e.action == Event::Release || modifier) return;
    if (e.code == 'c' && (e.mods & CTRL)) {
        // Ctrl+C becomes a flag before the queue's size is looked at, so a full queue cannot hold
        // it back.
        interrupt_ = true;
        return;
    }
    // A full queue drops the newest keystroke. Repeats enter it just as presses do.
    if (queue_.size() < MAX_QUEUE) queue_.push_back({e.code, e.mods, e.t});
}

bool Keyboard::held(int vk, std::int64_t now) const {
    int s = slot(vk);
    if (s < 0) return false;
    // Ctrl may be known from either side's key, from a chord's modifiers or from a recent touch;
    // one of them is enough.
    if (vk == 17) return left_ctrl_ || right_ctrl_ || ctrl_mod_ || timed_held(s, now);
    return down_[s] || timed_held(s, now);
}

std::optional<Keystroke> Keyboard::take() {
    if (queue_.empty()) return std::nullopt;
    Keystroke k = queue_.front();
    queue_.pop_front();
    return k;
}

// Reading clears the flag, so several Ctrl+C before one call count as one.
bool Keyboard::take_interrupt() {
    bool i = interrupt_;
    interrupt_ = false;
    return i;
}

// Searched from the newest report back, so a later answer wins. No value means no report for this
// mode has come, which differs from a reported 0.
std::optional<int> Keyboard::mode_state(int mode) const {
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it)
        if (it->first == mode) return it->second;
    return std::nullopt;
}

// ---- KeyParser -----------------------------------------------------------

void KeyParser::add(std::string_view bytes, std::int64_t t_ms) {
    evs_.clear();
    dec_.add(bytes, t_ms, evs_);
    for (const Event& e : evs_) kb_.apply(e);
}

// Must be called even when no bytes come: a lone ESC stays pending in the decoder until its time
// is up or another byte follows.
void KeyParser::timeout(std::int64_t t_ms) {
    evs_.clear();
    dec_.timeout(t_ms, evs_);
    for (const Event& e : evs_) kb_.apply(e);
}

// ---- LineEdit ------------------------------------------------------------

void LineEdit::erase_last(std::string& echo_out) {
    if (chars_.empty()) return;
    // chars_ holds bytes and columns for each character in text_, so a whole character goes at
    // once. A wide one of 3 bytes and 2 columns shrinks the text by 3 and echoes two backspaces,
    // two spaces and two backspaces.
    auto [bytes, cols] = chars_.back();
    chars_.pop_back();
    text_.resize(text_.size() - bytes);
    if (!echo_) return;
    echo_out.append(cols, '\b');
    echo_out.append(cols, ' ');
    echo_out.append(cols, '\b');
}

LineEdit::Result LineEdit::apply(const Event& e, std::string& echo_out) {
    if (e.type != Event::Key || e.action == Event::Release) return More;
    bool ctrl = (e.mods & CTRL) != 0;
    if (ctrl && e.code == 'c') return Interrupt;
    if (e.code == ENTER) {
        echo_out += '\n';  // also without echo: what follows starts on a new line
        return Done;
    }
    // Ctrl+D ends the input only on an empty line; after typed text it does nothing.
    if (ctrl && e.code == 'd') return text_.empty() ? Eof : More;
    if (ctrl && e.code == 'u') {
        while (!chars_.empty()) erase_last(echo_out);
        return More;
    }
    if (e.code == BACKSPACE) {
        erase_last(echo_out);
        return More;
    }
    // Chords are not text. This comes after the editing keys, so Backspace and Enter work whatever
    // modifiers are down.
    if (ctrl || (e.mods & ALT)) return More;
    std::string s = e.text;
    // One space keeps the tab's echo one column wide, so erasing it stays exact.
    if (e.code == TAB) s = " ";
    // Events from CSI sequences carry no text, so it is made from the code: 'a' with SHIFT types
    // "A".
    if (s.empty() && e.code >= 32 && e.code < 127) {
        char c = static_cast<char>(e.code);
        if ((e.mods & SHIFT) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        s.assign(1, c);
    }
    // The limit is tested for the whole character, so a full line never ends in half of one.
    if (s.empty() || text_.size() + s.size() > MAX_BYTES) return More;
    // A control character is not text: echoed, a pasted C1 would be a
    // command to the terminal.
    std::uint32_t first = cs_ == Charset::Utf8 ? decode_utf8(s) : static_cast<unsigned char>(s[0]);
    if (first < 0x20 || first == 0x7f || (cs_ == Charset::Utf8 && first >= 0x80 && first < 0xa0)) return More;
    int cols = s.size() == 1 ? 1 : cs_ == Charset::Gbk ? 2 : columns(decode_utf8(s));
    text_ += s;
    chars_.emplace_back(static_cast<std::uint8_t>(s.size()), static_cast<std::uint8_t>(cols));
    if (echo_) echo_out += s;
    return More;
}

}  // namespace plat::keys

// Drives the parser, a separate decoder and a line editor with arbitrary bytes. The first two
// bytes choose charset, protocol and echo; the rest is chunks, each led by a byte for its length
// and time step.
void keyparse_fuzz(const std::uint8_t* data, std::size_t size) {
    using namespace plat::keys;
    if (size < 2) return;
    Charset cs = (data[0] & 1) ? Charset::Gbk : Charset::Utf8;
    KeyParser p(100, cs);
    p.keyboard().set_protocol(data[1] & 1);
    Decoder d(cs);
    LineEdit line((data[1] & 2) != 0, cs);
    std::vector<Event> evs;
    std::string echo;
    std::int64_t t = 0;
    for (std::size_t i = 2; i < size;) {
        // A lead byte of 42 asks for 42 % 16 + 1 = 11 bytes after a step of 42 >> 3 = 5 ms. The
        // last chunk is cut to what is left and may be empty.
        std::size_t n = data[i] % 16 + 1;
        t += data[i] >> 3;
        ++i;
        std::string_view chunk(reinterpret_cast<const char*>(data + i), std::min(n, size - i));
        i += chunk.size();
        p.add(chunk, t);
        p.timeout(t);
        for (int vk : {17, int('0'), int('9'), int('A'), int('Z')}) (void)p.held(vk, t);
        while (p.keyboard().queued() > 8) p.keyboard().take();
        (void)p.keyboard().take_interrupt();
        // The second decoder gets the same bytes, because KeyParser passes its events to the
        // keyboard and LineEdit needs them whole.
        evs.clear();
        d.add(chunk, t, evs);
        d.timeout(t, evs);
        for (const Event& e : evs)
            if (line.apply(e, echo) != LineEdit::More) line = LineEdit((data[1] & 2) != 0, cs);
        echo.clear();
    }
}
