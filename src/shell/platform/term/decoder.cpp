// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include "shell/platform/term/decoder.h"

#include <algorithm>

#include "shell/platform/chars.h"
#include "shell/platform/term/width.h"

namespace plat::keys {

namespace {

constexpr std::size_t MAX_SEQ = 64;       // longer CSI sequences are garbage
constexpr std::size_t MAX_STRING = 4096;  // OSC/DCS answers we never asked for
constexpr int LOCK_BITS = 64 | 128;       // caps lock, num lock

Event key(std::uint32_t code, int mods, std::int64_t t) {
    Event e;
    e.code = code;
    e.mods = mods;
    e.t = t;
    return e;
}

// Fields of a CSI body split at ';' and ':'; -1 stands for an empty number.
using Params = std::vector<std::vector<long>>;

// "1;5:3" becomes {{1}, {5, 3}}. An empty body still gives one field holding -1, and characters
// other than digits and the two separators are skipped.
Params parse_params(std::string_view body) {
    Params ps(1, std::vector<long>(1, -1));
    for (char c : body) {
        if (c == ';') {
            ps.emplace_back(1, -1);
        } else if (c == ':') {
            ps.back().push_back(-1);
        } else if (c >= '0' && c <= '9') {
            long& v = ps.back().back();
            // The cap keeps a long run of digits from overflowing, also where long has 32 bits.
            v = std::min(10000000L, (v < 0 ? 0 : v) * 10 + (c - '0'));
        }
    }
    return ps;
}

// A missing field, a missing sub-field and an empty number all give the default.
long param(const Params& ps, std::size_t i, std::size_t sub, long dflt) {
    if (i >= ps.size() || sub >= ps[i].size() || ps[i][sub] < 0) return dflt;
    return ps[i][sub];
}

// Modifier field and event type, as the kitty protocol and xterm send them.
void mods_and_action(const Params& ps, std::size_t i, Event& e) {
    long m = param(ps, i, 0, 1);
    // The field is sent as one more than its bits: 69 means 68, and without the caps lock bit (64)
    // that leaves 4. A 0 counts as no modifiers.
    e.mods = static_cast<int>(std::max(0L, m - 1)) & ~LOCK_BITS;
    long a = param(ps, i, 1, 1);
    e.action = (a == 2) ? Event::Repeat : (a == 3) ? Event::Release : Event::Press;
}

const FunctionalKey* functional(std::uint32_t code) {
    for (const auto& k : KITTY_FUNCTIONAL_KEYS)
        if (code >= k.first && code <= k.last) return &k;
    return nullptr;
}

}  // namespace

bool is_modifier(std::uint32_t code) {
    const FunctionalKey* k = functional(code);
    return k && (k->role == FunctionalKey::Modifier || k->role == FunctionalKey::Lock);
}

// The state outlives the call, so a sequence or character cut between two reads goes on with the
// next bytes.
void Decoder::add(std::string_view bytes, std::int64_t t_ms, std::vector<Event>& out) {
    for (char c : bytes) byte(static_cast<unsigned char>(c), t_ms, out);
}

// Counted from the byte that began the pending input, not from the latest one. Nothing is pending
// in Ground, so there is no deadline.
std::optional<std::int64_t> Decoder::deadline() const {
    if (st_ == Ground) return std::nullopt;
    return since_ + esc_ms_;
}

// A lone ESC looks just like the start of a sequence; only the time that passes without a further
// byte makes it the Esc key.
void Decoder::timeout(std::int64_t t_ms, std::vector<Event>& out) {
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
            // These open strings (DCS, OSC, APC, PM, SOS), whose content is counted and thrown
            // away.
            st_ = String;
            skipped_ = 0;
        } else if (b == 0x1b) {
            // The first ESC was a key by itself. The second may still start a sequence, so the
            // state stays and only the time is renewed.
            out.push_back(key(ESC, 0, since_));
            since_ = t;
        } else {
            st_ = Ground;
            seq_.clear();
            // ESC before an ordinary byte is how terminals send Alt: ESC a gives 'a' with ALT. The
            // flag holds for this one byte.
            alt_ = true;
            ground(b, t, out);
            alt_ = false;
        }
        return;
    case Csi:
        if (b >= 0x20 && b <= 0x3f) {
            if (seq_.size() < MAX_SEQ) seq_ += static_cast<char>(b);
            else seq_.assign(MAX_SEQ + 1, '\0');  // marks it as garbage
        } else if (b >= 0x40 && b <= 0x7e) {
            seq_ += static_cast<char>(b);
            if (seq_.size() <= MAX_SEQ + 1) csi(t, out);
            st_ = Ground;
            seq_.clear();
        } else {
            // A control byte or one above 0x7e breaks the sequence off and is then read afresh, so
            // an ESC here starts a new sequence.
            st_ = Ground;
            seq_.clear();
            ground(b, t, out);
        }
        return;
    case Ss3:
        st_ = Ground;
        seq_.clear();
        if (b >= 0x40 && b <= 0x7e) {
            // Finals without a code of their own still count as a keystroke, with code 0.
            out.push_back(key(b == 'M' ? ENTER : b == 'H' ? HOME_KEY : b == 'F' ? END_KEY : 0, 0, t));
        } else {
            ground(b, t, out);
        }
        return;
    case String:
        // The limit gets the keyboard back if the end of the string never arrives.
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
            // An ESC without the backslash ends the string and begins a new sequence, so this byte
            // is replayed as the one after ESC.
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
                // The second byte rules out overlong forms (after E0 and F0), surrogates (after
                // ED) and code points above 10FFFF (after F4).
                if ((l == 0xe0 && b < 0xa0) || (l == 0xed && b > 0x9f) || (l == 0xf0 && b < 0x90) ||
                    (l == 0xf4 && b > 0x8f))
                    ok = false;
            }
        } else {
            std::size_t n = seq_.size();
            // A digit as second byte announces a four-byte GB18030 code, whose third byte is again
            // a lead-like byte and whose fourth is a digit.
            if (n == 1) ok = (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfe) || (b >= 0x30 && b <= 0x39);
            else if (n == 2) ok = b >= 0x81 && b <= 0xfe;
            else ok = b >= 0x30 && b <= 0x39;
        }
        if (!ok) {
            // The cut character becomes one keystroke with code 0, and the byte that broke it is
            // read afresh: in UTF-8, C3 41 gives code 0 and then a typed A.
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
    if (cs_ == Charset::Gbk) {
        // Asked after each added byte: the need is 2 until the second byte shows a digit, then 4.
        if (seq_.size() >= 2 && seq_[1] >= '0' && seq_[1] <= '9') return 4;
        return 2;
    }
    // The lead byte was checked on arrival: 0xC2 to 0xF4.
    return static_cast<std::size_t>(utf8_length(static_cast<unsigned char>(seq_[0])));
}

void Decoder::multi_done(std::int64_t t, std::vector<Event>& out) {
    // A GBK character has code 0; only its text tells which one it is.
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
        // Backspace, Tab and Enter are taken before the Ctrl range below, so 0x09 is Tab and not
        // Ctrl+I.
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
        bool upper = b >= 'A' && b <= 'Z';
        // A capital is reported as the small letter with SHIFT, while the text keeps what was
        // typed.
        Event e = key(upper ? b - 'A' + 'a' : b, (upper ? SHIFT : 0) | alt, t);
        e.text.assign(1, static_cast<char>(b));
        out.push_back(std::move(e));
    } else {
        // C0, C1 and F5 upwards never start valid UTF-8; 80 and FF never start a GBK character.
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
    // Taken from the end and put in front, so they keep their order. "?2026;2$y" leaves "$" here
    // and the numbers 2026 and 2.
    while (!body.empty() && body.back() >= 0x20 && body.back() <= 0x2f) {
        inter.insert(inter.begin(), body.back());
        body.remove_suffix(1);
    }
    Params ps = parse_params(body);
    Event e;
    e.t = t;
    // Answers to queries, not keys; other private sequences end without an event.
    if (priv == '?') {
        if (final == 'u' && inter.empty()) {
            e.type = Event::KittyFlags;
            e.value = static_cast<int>(param(ps, 0, 0, 0));
        } else if (final == 'c' && inter.empty()) {
            e.type = Event::DeviceAttrs;
        } else if (final == 'y' && inter == "$") {
            e.type = Event::ModeReport;
            e.mode = static_cast<int>(param(ps, 0, 0, 0));
            e.value = static_cast<int>(param(ps, 1, 0, 0));
        } else {
            return;
        }
        out.push_back(std::move(e));
        return;
    }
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
        if (const FunctionalKey* k = functional(e.code); k && k->role == FunctionalKey::Enter) e.code = ENTER;
        mods_and_action(ps, 1, e);
        e.exact = true;
    } else if (final == '~') {
        long n = param(ps, 0, 0, -1);
        // Dropping only the brackets lets the pasted text between them arrive as ordinary
        // keystrokes.
        if (n == 200 || n == 201) return;  // paste brackets
        if (n == 27 && ps.size() >= 3) {
            // xterm's modifyOtherKeys form: CSI 27 ; mods ; code ~
            long code = param(ps, 2, 0, 0);
            // "27;6;69" carries a capital E: it becomes 'e' with SHIFT, the same form as a plain
            // typed capital.
            e.code = static_cast<std::uint32_t>(code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code);
            mods_and_action(ps, 1, e);
            if (code >= 'A' && code <= 'Z') e.mods |= SHIFT;
        } else {
            if (n == 1 || n == 7) e.code = HOME_KEY;
            if (n == 4 || n == 8) e.code = END_KEY;
            mods_and_action(ps, 1, e);
        }
        // A spelled-out event type counts even when it says press: "3;1:1~" is exact, "3;1~" is
        // not.
        e.exact = e.action != Event::Press || param(ps, 1, 1, -1) >= 0;
    } else if (final == 'Z') {
        e.code = TAB;
        e.mods = SHIFT;
    } else if (std::string_view("ABCDEFHPQRS").find(final) != std::string_view::npos) {
        // The other finals in the list pass on with the code Event starts with, still carrying
        // modifiers and action.
        if (final == 'H') e.code = HOME_KEY;
        if (final == 'F') e.code = END_KEY;
        mods_and_action(ps, 1, e);
        e.exact = param(ps, 1, 1, -1) >= 0;
    } else {
        return;
    }
    out.push_back(std::move(e));
}

}  // namespace plat::keys
