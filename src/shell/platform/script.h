// Script mode: a headless console on a virtual clock, driven by a script and
// writing a transcript. Same script, same transcript.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/console.h"
#include "shell/platform/gbk.h"

namespace plat {

// Keys of one keystroke: Ctrl, digits and letters.
struct KeySet {
    bool ctrl = false;
    std::string chars;  // upper-case letters and digits, sorted: digits first
    bool has(int vk) const;
    std::string text() const;  // "Ctrl+1+D", or "none"
};

struct ScriptItem {
    enum Kind { Key, Type, End } kind = End;
    int line = 0;
    KeySet keys;
    std::optional<long> at_ms;  // "at +MS": pressed MS after the previous key
    long hold_ms = 100;
    std::string text;  // for Type, UTF-8
};

struct ScriptError {
    int line;
    std::string why;
};

// Parses a whole script. On the first bad line returns false with `err` set.
bool parse_script(std::string_view text, std::vector<ScriptItem>& items, ScriptError& err);

inline constexpr std::int64_t SCRIPT_EPOCH = 1767225600;  // 2026-01-01 00:00 UTC

// Gives the next item, false when there is none: a script read as it goes.
using ScriptSource = std::function<bool(ScriptItem&)>;

class ScriptConsole : public Console {
public:
    ScriptConsole(std::vector<ScriptItem> items, std::ostream& transcript);
    ScriptConsole(ScriptSource source, std::ostream& transcript);

    // Text from outside (a recording from anyone) never drives the terminal
    // the transcript goes to: every C0 control but the line feed and the
    // tab, DEL and C1 are written as U+FFFD.
    void escape_controls(bool on) { escape_ = on; }

    PLAT_CONSOLE_GAME_CALLS(PLAT_OVERRIDE)
    std::string last_keystroke() override { return last_keys_; }

    // Writes the closing lines: any pending sleep, "[[end of script]]" when
    // the script was used up, and "[[exit N]]".
    void finish(int status);
    // Writes "[[script error LINE: WHY]]".
    void script_error(int line, const std::string& why);

private:
    struct Press {
        KeySet keys;
        std::int64_t at;
        long hold;
    };
    void emit(std::string_view s);
    void marker(const std::string& m);
    void flush_sleep();
    bool next_is_timed_key();
    // The item at next_, pulled from the source when it is needed; nullptr
    // when the script has no more.
    const ScriptItem* item();
    void press(const ScriptItem& it, std::int64_t at);
    void press_due();
    void advance(std::int64_t to);
    [[noreturn]] void fail(int line, const std::string& why);

    std::vector<ScriptItem> items_;
    ScriptSource source_;
    size_t next_ = 0;
    bool escape_ = false;
    std::ostream& out_;
    GbkDecoder dec_;
    std::int64_t now_ = 0;
    std::int64_t slept_ = 0;
    std::int64_t last_press_ = 0;
    std::deque<Press> queued_;   // pressed, not yet taken by a key wait
    std::vector<Press> presses_; // every press, for held()
    bool used_up_ = false;
    char last_ = 0;
    std::string last_keys_;
};

}  // namespace plat
