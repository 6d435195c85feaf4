/*
 * Connects the C++ side to the page: the EM_JS bodies run as JavaScript on window.douding, and the
 * plat::web functions wrap them in C++ types. An event comes in as one string of seven fields
 * joined by character 31, which next_event takes apart in the same order, so both lists must
 * change together. Output, frame times and the end of the game go out as plain calls. Only the
 * wait suspends the C++ code, which lets the page run and queue events meanwhile.
 */
#include "shell/platform/frontend/page/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

// The page keeps its state in window.douding (web/contract.js lists it).

EM_JS(char*, dd_page_next_event, (), {
    const e = douding.events.shift();
    if (!e) return 0;
    const s = [e.kind, e.code || "", e.key || "", e.mods | 0, e.repeat ? 1 : 0, Math.floor(e.t || 0), e.text || ""]
                  .join(String.fromCharCode(31));
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Events already queued end the wait at once, so one that came before the call is not slept
// through. Otherwise wake or the timer resolves the promise, whichever is first, and both clear
// wake so that it does not outlive its wait.
EM_ASYNC_JS(void, dd_page_wait_event, (int timeout_ms), {
    await new Promise(resolve => {
        if (douding.events.length) return resolve();
        let timer = null;
        douding.wake = () => {
            if (timer !== null) clearTimeout(timer);
            douding.wake = null;
            resolve();
        };
        if (timeout_ms >= 0) timer = setTimeout(() => { douding.wake = null; resolve(); }, timeout_ms);
    });
});

EM_JS(void, dd_page_write, (const char* text, int len), { douding.write(UTF8ToString(text, len)); });

EM_JS(void, dd_page_frame, (double ms), {
    const f = douding.frames;
    f.push(ms);
    if (f.length > 10000) f.splice(0, f.length - 10000);
});

EM_JS(void, dd_page_resize, (int cols, int rows), {
    if (douding.term.cols !== cols || douding.term.rows !== rows) douding.term.resize(cols, rows);
});

EM_JS(void, dd_page_game_over, (int status, const char* message), {
    douding.gameOver(status, UTF8ToString(message));
});

namespace plat::web {

namespace {

// Splits at the first unit separator; the last field keeps the rest.
std::string_view field(std::string_view& s) {
    auto p = s.find('\x1f');
    std::string_view f = s.substr(0, p);
    // Without a separator the whole rest is the field and s becomes empty: "d\x1fKeyA" gives "d",
    // then "KeyA", then empty fields.
    s = p == std::string_view::npos ? std::string_view() : s.substr(p + 1);
    return f;
}

}  // namespace

bool next_event(PageEvent& e) {
    char* raw = dd_page_next_event();
    if (!raw) return false;
    std::string_view s(raw);
    std::string_view kind = field(s);
    e.kind = kind.empty() ? 0 : kind[0];
    e.code = field(s);
    e.key = field(s);
    e.mods = std::atoi(std::string(field(s)).c_str());
    e.repeat = field(s) == "1";
    e.t = std::atoll(std::string(field(s)).c_str());
    e.text = s;
    // The JavaScript side allocated raw with _malloc; what e keeps has been copied out of it by
    // now.
    std::free(raw);
    return true;
}

void wait_event(long timeout_ms) { dd_page_wait_event(static_cast<int>(timeout_ms < 0 ? -1 : timeout_ms)); }

std::int64_t now_ms() { return static_cast<std::int64_t>(emscripten_get_now()); }

double precise_ms() { return emscripten_get_now(); }

void frame_drawn(double ms) { dd_page_frame(ms); }

void term_resize(int cols, int rows) { dd_page_resize(cols, rows); }

void term_write(std::string_view utf8) { dd_page_write(utf8.data(), static_cast<int>(utf8.size())); }

void game_over(int status, const std::string& message_utf8) { dd_page_game_over(status, message_utf8.c_str()); }

}  // namespace plat::web
