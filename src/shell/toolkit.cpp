#include "shell/toolkit.h"

#include <climits>
#include <random>

namespace dd {

void color(Handle h, int attr) { h->set_attr(attr); }
void colorclear(Handle h) { h->set_attr(7); }
void pause(Handle h) { h->wait_key(); }
void wait(Handle h, double seconds) { h->sleep_ms(static_cast<long>(1000 * seconds)); }
void cls(Handle h) { h->clear(); }
void cursor(Handle h, bool visible) { h->cursor(visible); }
void out_text(Handle h, std::string_view text) { h->write(text); }
void out_int(Handle h, long long n) { h->write(std::to_string(n)); }

void say(Handle h, int attr, std::string_view text) {
    color(h, attr);
    out_text(h, text);
}

void sayln(Handle h, int attr, std::string_view text) {
    say(h, attr, text);
    endl(h);
}

void logo(Handle h) {
    static const struct {
        int attr;
        const char* text;
    } parts[] = {{14, "新"}, {7, "·"}, {4, "豆"}, {6, "丁"}, {2, "闯"}, {1, "关"}, {5, "记"}};
    for (const auto& p : parts) {
        color(h, p.attr);
        out_text(h, p.text);
    }
    endl(h);
    colorclear(h);
}

bool held(Handle h, int vk) { return h->held(vk); }

namespace {
bool chord(Handle h, int letter) { return held(h, plat::VK_CTRL) && held(h, letter); }
}  // namespace

bool Ctrl_E(Handle h) { return chord(h, 'E'); }
bool exit(Handle h) { return chord(h, 'Z'); }
bool GUN_W(Handle h) { return chord(h, 'W'); }
bool GUN_A(Handle h) { return chord(h, 'A'); }
bool GUN_S(Handle h) { return chord(h, 'S'); }
bool GUN_D(Handle h) { return chord(h, 'D'); }

void get_coin(Handle h, int amount) {
    endl(h);
    color(h, 6);
    out_text(h, "恭喜获得:[金币]x");
    out_int(h, amount);
    endl(h);
    coin += amount;
}

namespace {

// The high and low 64 bits of a * b.
void mul64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (mid << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

}  // namespace

// The engine is the same everywhere, a standard library's distribution is
// not: the mapping onto [low, high] is spelled out (multiply and take the
// high half, drawing again in the biased sliver), so every build, whatever
// its library, draws the same numbers. It gives what GCC's library gives.
int rnd(std::int64_t low, std::int64_t high) {
    const std::uint64_t range = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
    if (range == 0) return static_cast<int>(rng());  // the whole 64-bit range
    std::uint64_t hi, lo;
    mul64(rng(), range, hi, lo);
    if (lo < range) {
        const std::uint64_t threshold = (0 - range) % range;
        while (lo < threshold) mul64(rng(), range, hi, lo);
    }
    return static_cast<int>(low + static_cast<std::int64_t>(hi));
}

void print(std::string text, Handle h) {
    plat::Console& con = *h;
    color(h, 13);
    // Pace against a deadline so the per-byte error never adds up.
    std::int64_t deadline = con.steady_ms();
    for (char b : text) {
        if (b == ' ') {
            endl(h);
        } else if (b == '*') {
            deadline += 2000;
            con.sleep_until(deadline);
        } else {
            h->write(std::string_view(&b, 1));
        }
        deadline += 30;
        con.sleep_until(deadline);
        if (exit(h)) {
            endl(h);
            colorclear(h);
            return;
        }
    }
    colorclear(h);
    endl(h);
}

// Typed input: the rest of the current line, as std::cin keeps it.
namespace {
std::string pending;
bool failed = false;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips white space, reading further lines as needed; false at end of input.
void skip_space(Handle h, bool echo) {
    while (true) {
        size_t i = 0;
        while (i < pending.size() && is_space(pending[i])) ++i;
        pending.erase(0, i);
        if (!pending.empty()) return;
        std::string line;
        if (!h->read_line(line, echo)) throw plat::InputEnded{};
        pending = line + "\n";
    }
}
}  // namespace

std::string read_word(Handle h, bool echo) {
    if (failed) return {};
    skip_space(h, echo);
    size_t i = 0;
    while (i < pending.size() && !is_space(pending[i])) ++i;
    std::string w = pending.substr(0, i);
    pending.erase(0, i);
    return w;
}

bool read_int(Handle h, int& n) {
    n = 0;
    if (failed) return false;
    skip_space(h, true);
    size_t i = 0;
    bool neg = false;
    if (pending[i] == '+' || pending[i] == '-') {
        neg = pending[i] == '-';
        ++i;
    }
    size_t digits = i;
    long long v = 0;
    bool overflow = false;
    while (i < pending.size() && pending[i] >= '0' && pending[i] <= '9') {
        if (!overflow) {
            v = v * 10 + (pending[i] - '0');
            if (v > static_cast<long long>(INT_MAX) + 1) overflow = true;
        }
        ++i;
    }
    if (i == digits) {
        // As std::cin: the sign is taken, the offending character stays.
        pending.erase(0, digits);
        failed = true;
        return false;
    }
    pending.erase(0, i);
    if (neg) v = -v;
    if (overflow || v > INT_MAX || v < INT_MIN) {
        failed = true;
        return false;
    }
    n = static_cast<int>(v);
    return true;
}

int read_menu_number(Handle h) {
    int n = 0;
    if (!read_int(h, n)) {
        n = 0;
        cinclear();
    }
    return n;
}

void cinclear() {
    failed = false;
    auto eol = pending.find('\n');
    pending.erase(0, eol == std::string::npos ? pending.size() : eol + 1);
}

void reset_input() {
    pending.clear();
    failed = false;
}

}  // namespace dd
