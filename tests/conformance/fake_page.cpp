#include "conformance/fake_page.h"

#include <algorithm>
#include <deque>

#include "shell/platform/console.h"

namespace {

std::int64_t g_now = 0;
std::deque<plat::web::PageEvent> g_events;  // in time order
std::string g_written;

// The clock runs on to `t`, no further than the next event.
void advance(std::int64_t t) {
    if (!g_events.empty()) t = std::min(t, g_events.front().t);
    g_now = std::max(g_now, t);
}

}  // namespace

namespace test::page {

void reset() {
    g_now = 0;
    g_events.clear();
    g_written.clear();
}

void add(const plat::web::PageEvent& e) {
    auto at = std::upper_bound(g_events.begin(), g_events.end(), e.t,
                               [](std::int64_t t, const plat::web::PageEvent& o) { return t < o.t; });
    g_events.insert(at, e);
}

const std::string& written() { return g_written; }
std::int64_t now() { return g_now; }

}  // namespace test::page

namespace plat::web {

bool next_event(PageEvent& e) {
    if (g_events.empty() || g_events.front().t > g_now) return false;
    e = g_events.front();
    g_events.pop_front();
    return true;
}

void wait_event(long timeout_ms) {
    // A page with nothing more to send would wait for ever.
    if (timeout_ms < 0 && g_events.empty()) throw InputEnded{};
    advance(timeout_ms < 0 ? INT64_MAX : g_now + timeout_ms);
}

std::int64_t now_ms() { return g_now; }
double precise_ms() { return static_cast<double>(g_now); }
void frame_drawn(double) {}
void term_resize(int, int) {}
void term_write(std::string_view utf8) { g_written.append(utf8); }
void game_over(int, const std::string&) {}

}  // namespace plat::web
