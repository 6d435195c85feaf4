// The page's save-code panel (web/desktop.js): the game tells it who plays,
// and answers what it asks at the game's next wait for an event. An answer
// may write the game folder, which waits for the browser's storage; run
// from an exported function while the game sleeps it could not wait, so
// the page only queues its asks (window.douding.asks) and wakes the game.
#include "shell/platform/save_panel.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "shell/platform/frontend/page/page.h"

EM_JS(void, dd_page_account, (const char* name), {
    if (typeof douding !== 'undefined' && douding.accountChanged) douding.accountChanged(UTF8ToString(name));
});

// The kind of the oldest ask (1: the panel's state, 2: the copy); 0 when
// none waits.
EM_JS(int, dd_page_ask, (), {
    const q = typeof douding !== 'undefined' ? douding.asks : null;
    return q && q.length ? q[0].kind | 0 : 0;
});

// The account the oldest ask names (malloc'd UTF-8).
EM_JS(char*, dd_page_ask_account, (), {
    const s = String(douding.asks[0].account || "");
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// Answers the oldest ask and takes it off the queue.
EM_JS(void, dd_page_answer, (int status, const char* code, int code_len, const char* file), {
    const ask = douding.asks.shift();
    ask.answer({ status: status, code: code ? UTF8ToString(code, code_len) : null, file: UTF8ToString(file) });
});

namespace plat {

namespace {

SavePanel served;

// Status of a state answer: 1 when the code can go into the account in play.
void answer_state() {
    SavePanel::State s;
    if (served.state) s = served.state();
    dd_page_answer(s.ready ? 1 : 0, s.code ? s.code->data() : nullptr, s.code ? static_cast<int>(s.code->size()) : 0,
                   s.file.c_str());
}

void answer_copy() {
    char* raw = dd_page_ask_account();
    std::string account(raw);
    std::free(raw);
    SavePanel::Copied c = served.copy ? served.copy(account) : SavePanel::Copied::nothing;
    dd_page_answer(static_cast<int>(c), nullptr, 0, "");
}

}  // namespace

void account_changed(const std::string& name_utf8) { dd_page_account(name_utf8.c_str()); }

void serve_save_panel(SavePanel panel) { served = std::move(panel); }

namespace web {

void serve_asks() {
    // One at a time: the ask stays first in the queue while its answer
    // waits for the storage, and the page adds new ones behind it.
    for (int kind; (kind = dd_page_ask()) != 0;) {
        if (kind == 2) answer_copy();
        else answer_state();
    }
}

}  // namespace web

}  // namespace plat
