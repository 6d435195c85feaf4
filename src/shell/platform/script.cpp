/*
 * Parses a script into items and replays them as a console whose clock moves only in sleeps and in
 * waits for timed keys. Items are taken in order through item() and next_. A press goes both to
 * queued_, which key waits drain, and to presses_, which tells what is held at a given moment. The
 * game's text is decoded and emitted at once, while its other calls leave bracketed markers that
 * first close the decoder and report the time slept. finish() comes last: it writes what is still
 * pending and the exit line.
 */
#include "shell/platform/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace plat {

bool KeySet::has(int vk) const {
    if (vk == VK_CTRL) return ctrl;
    // The range check comes before the cast: narrowed to a char, 0x141 would pass for 'A' (0x41).
    return vk > 0 && vk < 128 && chars.find(static_cast<char>(vk)) != std::string::npos;
}

std::string KeySet::text() const {
    std::string t = ctrl ? "Ctrl" : "";
    for (char c : chars) {
        if (!t.empty()) t += '+';
        t += c;
    }
    return t.empty() ? "none" : t;
}

namespace {

// The result is a view into `s`, so the caller's text must outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool iequals(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as much of `b` as `a` is long.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool parse_ms(std::string_view s, long& v) {
    // Nine digits at most, 999999999, fit even a 32-bit long.
    if (s.empty() || s.size() > 9) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses "12x", the sign check "-5"; `v` may already have been written by then.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0;
}

bool parse_keys(std::string_view s, KeySet& k, std::string& why) {
    // A keystroke without keys is still an item: it ends a key wait and shows as "none".
    if (iequals(s, "none")) return true;
    std::string letters;
    while (true) {
        auto plus = s.find('+');
        // Without a plus, npos takes the rest of the string. "1+" leaves an empty last token,
        // which is refused as an unknown key.
        std::string_view tok = s.substr(0, plus);
        if (iequals(tok, "ctrl")) {
            k.ctrl = true;
        } else if (tok.size() == 1 && std::isalnum(static_cast<unsigned char>(tok[0]))) {
            letters += static_cast<char>(std::toupper(static_cast<unsigned char>(tok[0])));
        } else {
            why = "unknown key '" + std::string(tok) + "'";
            return false;
        }
        if (plus == std::string_view::npos) break;
        s.remove_prefix(plus + 1);
    }
    // Digits sort before letters in ASCII, as the transcript lists them.
    std::sort(letters.begin(), letters.end());
    // unique() drops only equal neighbours, hence the sort before it: "d+1+D" becomes "1D".
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    k.chars = letters;
    return true;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t j = i;
        while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

}  // namespace

bool parse_script(std::string_view text, std::vector<ScriptItem>& items, ScriptError& err) {
    items.clear();
    int lineno = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineno;
        // `raw` supplies the typed text below, so the CR of a CRLF line end must go here.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // The trimmed line only serves to recognise the item; typed text keeps its own spaces.
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') {
            if (eol == text.size()) break;
            continue;
        }
        ScriptItem it;
        it.line = lineno;
        if (line == "type" || line.substr(0, 5) == "type ") {
            // Everything after "type " is the typed line, '#' included.
            auto lead = raw.find("type");
            it.kind = ScriptItem::Type;
            // "  type  a " has its word at 2, so the text starts at 7 and is " a ". A bare "type"
            // ends before lead + 5; min() keeps substr from throwing, and an empty line is typed.
            it.text = std::string(raw.substr(std::min(raw.size(), lead + 5)));
            items.push_back(std::move(it));
        } else if (line == "end") {
            it.kind = ScriptItem::End;
            items.push_back(std::move(it));
            // Whatever follows "end" is not parsed, so even a malformed line there raises no
            // error.
            return true;
        } else if (line.substr(0, 4) == "key ") {
            // On a key line '#' starts a comment; without one, npos keeps the whole line.
            auto hash = line.find('#');
            auto w = words(line.substr(0, hash));
            it.kind = ScriptItem::Key;
            std::string why;
            if (w.size() < 2 || !parse_keys(w[1], it.keys, why)) {
                err = {lineno, w.size() < 2 ? "key item without keys" : why};
                return false;
            }
            size_t i = 2;
            // The order is fixed, as in "key D at +250 hold 50": an "at" after "hold" is left over
            // and refused below.
            if (i < w.size() && w[i] == "at") {
                long ms = 0;
                if (i + 1 >= w.size() || w[i + 1].empty() || w[i + 1][0] != '+' ||
                    !parse_ms(w[i + 1].substr(1), ms)) {
                    err = {lineno, "'at' wants +MILLISECONDS"};
                    return false;
                }
                it.at_ms = ms;
                i += 2;
            }
            if (i < w.size() && w[i] == "hold") {
                if (i + 1 >= w.size() || !parse_ms(w[i + 1], it.hold_ms)) {
                    err = {lineno, "'hold' wants MILLISECONDS"};
                    return false;
                }
                i += 2;
            }
            if (i != w.size()) {
                err = {lineno, "unexpected '" + std::string(w[i]) + "'"};
                return false;
            }
            items.push_back(std::move(it));
        } else {
            err = {lineno, "unknown item '" + std::string(words(line)[0]) + "'"};
            return false;
        }
        if (eol == text.size()) break;
    }
    return true;
}

ScriptConsole::ScriptConsole(std::vector<ScriptItem> items, std::ostream& transcript)
    : items_(std::move(items)), out_(transcript) {}

ScriptConsole::ScriptConsole(ScriptSource source, std::ostream& transcript)
    : source_(std::move(source)), out_(transcript) {}

// The pointer, and any reference taken from it, holds until the next pull from the source, which
// clears items_. Calling this again before next_ moves returns the same item.
const ScriptItem* ScriptConsole::item() {
    if (next_ < items_.size()) return &items_[next_];
    if (!source_) return nullptr;
    // Only the item in use is kept: a long recording's script is never whole
    // in memory.
    items_.clear();
    next_ = 0;
    ScriptItem it;
    if (!source_(it)) {
        // Dropped at its first false, so the source is not called again after its end.
        source_ = nullptr;
        return nullptr;
    }
    items_.push_back(std::move(it));
    return &items_[0];
}

namespace {

bool is_control(unsigned char c) { return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f; }

// UTF-8 with every C0 control but the line feed and the tab, DEL and C1
// as U+FFFD.
std::string without_controls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (is_control(c)) {
            out += "\xef\xbf\xbd";
        } else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xa0 &&
                   static_cast<unsigned char>(s[i + 1]) >= 0x80) {
            out += "\xef\xbf\xbd";
            // A C1 control is two bytes in UTF-8, C2 80 to C2 9F; skipping the second makes C2 9B
            // a single U+FFFD.
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool has_control(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Looser than without_controls() about the byte after C2: at worst a string is copied
        // unchanged, but no control is missed.
        if (is_control(c) || (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xa0)) return true;
    }
    return false;
}

}  // namespace

std::int64_t ScriptConsole::steady_ms() { return now_; }

// Built on a fixed epoch and cut to whole seconds: at 2500 ms it gives SCRIPT_EPOCH + 2.
std::int64_t ScriptConsole::wall_time() { return SCRIPT_EPOCH + now_ / 1000; }

void ScriptConsole::emit(std::string_view s) {
    // back() below needs at least one byte, and last_ must keep the last byte really written.
    if (s.empty()) return;
    // Straight to the buffer: an hour of level 8 is millions of pieces, and
    // the stream's per-call guard was a fifth of its replay.
    if (escape_ && has_control(s)) {
        std::string clean = without_controls(s);
        out_.rdbuf()->sputn(clean.data(), static_cast<std::streamsize>(clean.size()));
        last_ = clean.back();
        return;
    }
    out_.rdbuf()->sputn(s.data(), static_cast<std::streamsize>(s.size()));
    last_ = s.back();
}

void ScriptConsole::marker(const std::string& m) {
    std::string cut;
    // An unfinished character belongs to the text before the marker, so the decoder is closed
    // first.
    dec_.finish(cut);
    emit(cut);
    flush_sleep();
    emit(m);
}

// Plain text does not flush the sleep, so sleeps add up until the next marker: "a", 100 ms, "b",
// 200 ms and a clear give "ab[[sleep 300]][[cls]]".
void ScriptConsole::flush_sleep() {
    if (slept_ > 0) {
        std::string s = "[[sleep " + std::to_string(slept_) + "]]";
        slept_ = 0;
        emit(s);
    }
}

bool ScriptConsole::next_is_timed_key() {
    const ScriptItem* it = item();
    // item() also loads the item, which is why callers may index items_[next_] right after a true
    // result.
    return it && it->kind == ScriptItem::Key && it->at_ms;
}

// Consumes the item. `at` becomes the base of the next "at +MS", so delays count from the
// scheduled press and not from when the game noticed it.
void ScriptConsole::press(const ScriptItem& it, std::int64_t at) {
    Press p{it.keys, at, it.hold_ms};
    queued_.push_back(p);
    presses_.push_back(p);
    last_press_ = at;
    ++next_;
    // Forget presses released long ago; held() only needs the live ones.
    if (presses_.size() > 64) {
        presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                      [&](const Press& q) { return q.at + q.hold <= now_; }),
                       presses_.end());
    }
}

// Catches up without moving the clock: with the last press at 0, items at +100 and +50 and the
// clock at 200, the presses are dated 100 and 150.
void ScriptConsole::press_due() {
    while (next_is_timed_key() && last_press_ + *items_[next_].at_ms <= now_) {
        press(items_[next_], last_press_ + *items_[next_].at_ms);
    }
}

void ScriptConsole::advance(std::int64_t to) {
    while (next_is_timed_key() && last_press_ + *items_[next_].at_ms <= to) {
        std::int64_t t = last_press_ + *items_[next_].at_ms;
        // The clock stops at each press on the way; max() keeps it from running back when a press
        // was already overdue.
        now_ = std::max(now_, t);
        press(items_[next_], t);
    }
    now_ = std::max(now_, to);
}

void ScriptConsole::write(std::string_view gbk) {
    std::string u;
    dec_.feed(gbk, u);
    emit(u);
}

void ScriptConsole::set_attr(int attr) { marker("[[c " + std::to_string(attr) + "]]"); }
void ScriptConsole::clear() { marker("[[cls]]"); }
void ScriptConsole::cursor(bool visible) { marker(visible ? "[[cursor on]]" : "[[cursor off]]"); }

// Takes the oldest queued press, else draws on the script until one is queued.
void ScriptConsole::wait_key() {
    press_due();
    while (queued_.empty()) {
        const ScriptItem* cur = item();
        // The End item is not consumed, so each later wait ends the same way.
        if (!cur || cur->kind == ScriptItem::End) {
            used_up_ = true;
            throw InputEnded{};
        }
        const ScriptItem& it = *cur;
        if (it.kind == ScriptItem::Type) {
            fail(it.line, "the game waits for a keystroke here, not for typed input");
        }
        if (it.at_ms) {
            // The game waits; time runs on until the key is pressed.
            advance(last_press_ + *it.at_ms);
        } else {
            // A new keystroke at a wait means the fingers left the keys
            // pressed before it: no time passes in drawing, so without this
            // the previous key would still count as held.
            for (Press& q : presses_)
                if (q.at + q.hold > now_) q.hold = static_cast<long>(now_ - q.at);
            press(it, now_);
            // A following "at +0" is due at this same moment and is queued with it.
            press_due();
        }
    }
    Press p = queued_.front();
    queued_.pop_front();
    last_keys_ = p.keys.text();
    marker("[[pause " + last_keys_ + "]]");
}

bool ScriptConsole::held(int vk) {
    press_due();
    for (const Press& p : presses_) {
        // The release moment is excluded: pressed at 100 with a hold of 100, a key is held at 199
        // but not at 200.
        if (p.keys.has(vk) && p.at <= now_ && now_ < p.at + p.hold) return true;
    }
    return false;
}

bool ScriptConsole::read_line(std::string& line, bool echo) {
    press_due();
    while (true) {
        const ScriptItem* cur = item();
        if (!cur || cur->kind == ScriptItem::End) {
            used_up_ = true;
            return false;
        }
        const ScriptItem& it = *cur;
        if (it.kind == ScriptItem::Key) {
            // A timed key may fall due while the game waits for a line, so time runs on to it; an
            // untimed one means script and game are out of step.
            if (!it.at_ms) fail(it.line, "the game reads typed input here, not a keystroke");
            advance(last_press_ + *it.at_ms);
            continue;
        }
        // Keystrokes are not text: a line read drops those still queued.
        queued_.clear();
        // The game gets GB18030, while the transcript keeps the script's UTF-8, or hides the text
        // when it is not echoed.
        line = utf8_to_gb18030(it.text);
        marker(echo ? "[[typed " + it.text + "]]" : std::string("[[typed (hidden)]]"));
        emit("\n");
        ++next_;
        return true;
    }
}

void ScriptConsole::sleep_ms(long ms) {
    if (ms <= 0) return;
    slept_ += ms;
    // Keys falling within the sleep are pressed at their own times and do not shorten it.
    advance(now_ + ms);
}

void ScriptConsole::sleep_until(std::int64_t deadline_ms) {
    if (deadline_ms > now_) sleep_ms(static_cast<long>(deadline_ms - now_));
}

void ScriptConsole::message_box(std::string_view caption_gbk, std::string_view text_gbk) {
    marker("[[box " + gbk_to_utf8(caption_gbk) + "|" + gbk_to_utf8(text_gbk) + "]]");
}

void ScriptConsole::open_url(const std::string& address) { marker("[[open " + address + "]]"); }

void ScriptConsole::fail(int line, const std::string& why) {
    // The marker is written before the throw, so the transcript names the script line that stopped
    // the run.
    script_error(line, why);
    throw Stop{3, ""};
}

void ScriptConsole::script_error(int line, const std::string& why) {
    marker("[[script error " + std::to_string(line) + ": " + why + "]]");
}

void ScriptConsole::finish(int status) {
    std::string cut;
    dec_.finish(cut);
    emit(cut);
    flush_sleep();
    if (used_up_) emit("[[end of script]]");
    // Puts the exit line on a line of its own; last_ is 0 when nothing was written, and then no
    // blank line is added.
    if (last_ != '\n' && last_ != 0) emit("\n");
    emit("[[exit " + std::to_string(status) + "]]\n");
}

}  // namespace plat
