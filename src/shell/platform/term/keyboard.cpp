// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include "shell/platform/term/keyboard.h"

#include "shell/platform/script.h"

#include <algorithm>
#include <iterator>

namespace plat::keys {

namespace {

// Tracks which keys are down and queues keystrokes from decoded events. apply() sorts each event:
// terminal answers are stored, while a key updates the held state and then may join the queue or
// raise the interrupt flag. Held state has two sources, exact press and release flags in down_ and
// the Ctrl flags, and arrival times in timed_ for keys without releases; held() accepts either.
// KeyParser joins a decoder to this model.
constexpr std::int64_t REPEAT_GAP = 125;  // slower than this is typing, not auto-repeat

int vk_of(std::uint32_t code) {
    if (code >= 'a' && code <= 'z') return static_cast<int>(code - 'a' + 'A');
    if (code >= '0' && code <= '9') return static_cast<int>(code);
    if (code == LEFT_CTRL || code == RIGHT_CTRL) return 17;
    return 0;
}

}  // namespace

// Digits take slots 0 to 9, letters 10 to 35 and Ctrl 36, filling the 37-entry arrays. Other
// values give -1, which must not be used as an index.
int Keyboard::slot(int vk) {
    if (vk >= '0' && vk <= '9') return vk - '0';
    if (vk >= 'A' && vk <= 'Z') return 10 + vk - 'A';
    if (vk == 17) return 36;
    return -1;
}

void Keyboard::touch(int s, std::int64_t t) {
    Timed& k = timed_[s];
    k.gap = k.seen ? t - k.last : -1;
    k.last = t;
    k.seen = true;
}

bool Keyboard::timed_held(int s, std::int64_t now) const {
    const Timed& k = timed_[s];
    if (!k.seen) return false;
    std::int64_t window = hold_ms_;
    // Auto-repeat keeps arriving every few tens of ms: the key stays down
    // until the repeats stop.
    if (k.gap >= 0 && k.gap <= REPEAT_GAP) window = std::max<std::int64_t>(window, 3 * k.gap);
    return now - k.last < window;
}

void Keyboard::forget_held() {
    // Releases may go elsewhere once focus is lost, so a key left down here could stay held.
    // Queued keystrokes are kept.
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
    bool exact = e.exact && protocol_;
    // A timed key expires by itself, so a release counts only in exact mode.
    if (e.action == Event::Release && !exact) return;
    bool modifier = is_modifier(e.code);
    int vk = vk_of(e.code);
    if (exact) {
        bool down = e.action != Event::Release;
        if (e.code == LEFT_CTRL) left_ctrl_ = down;
        if (e.code == RIGHT_CTRL) right_ctrl_ = down;
        if (e.code == LEFT_CTRL || e.code == RIGHT_CTRL) {
            // Releasing either Ctrl key also clears the state inferred from other keys' modifiers,
            // which would otherwise outlast it.
            if (!down) ctrl_mod_ = false;
        } else if (!modifier) {
            // Ctrl may have gone down while we were not looking (focus).
            ctrl_mod_ = (e.mods & CTRL) != 0;
        }
        if (vk && vk != 17) down_[slot(vk)] = down;
    } else {
        if (vk) touch(slot(vk), e.t);
        if (e.mods & CTRL) touch(slot(17), e.t);
    }
    if (e.action == Event::Release || modifier) return;
    if (e.code == 'c' && (e.mods & CTRL)) {
        interrupt_ = true;
        return;
    }
    // When the queue is full the newest keystroke is dropped, but its held state is already
    // updated.
    if (queue_.size() < MAX_QUEUE) queue_.push_back({e.code, e.mods, e.t});
}

bool Keyboard::held(int vk, std::int64_t now) const {
    int s = slot(vk);
    if (s < 0) return false;
    if (vk == 17) return left_ctrl_ || right_ctrl_ || ctrl_mod_ || timed_held(s, now);
    return down_[s] || timed_held(s, now);
}

std::optional<Keystroke> Keyboard::take() {
    if (queue_.empty()) return std::nullopt;
    Keystroke k = queue_.front();
    queue_.pop_front();
    return k;
}

bool Keyboard::take_interrupt() {
    bool i = interrupt_;
    interrupt_ = false;
    return i;
}

std::optional<int> Keyboard::mode_state(int mode) const {
    // Newest first, so a later answer for the same mode wins.
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it)
        if (it->first == mode) return it->second;
    return std::nullopt;
}

// The pair as the tests and the fuzzer drive it.

void KeyParser::add(std::string_view bytes, std::int64_t t_ms) {
    // The buffer is reused between calls; without clearing, old events would be applied twice.
    evs_.clear();
    dec_.add(bytes, t_ms, evs_);
    for (const Event& e : evs_) kb_.apply(e);
}

void KeyParser::timeout(std::int64_t t_ms) {
    evs_.clear();
    dec_.timeout(t_ms, evs_);
    for (const Event& e : evs_) kb_.apply(e);
}

std::string keystroke_keys(const Keystroke& k) {
    std::uint32_t c = k.code;
    bool ctrl = (k.mods & CTRL) != 0;
    // A control byte carries Ctrl with it (0x05 is Ctrl+E); Tab, Enter and
    // line feed are keys of their own.
    if (c >= 1 && c <= 26 && c != '\t' && c != '\r' && c != '\n') {
        ctrl = true;
        // Maps 5 to 'E', since 5 + 64 is 69.
        c += 'A' - 1;
    }
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    std::string key;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) key = std::string(1, static_cast<char>(c));
    // Ctrl with a key that is no letter or digit, such as Ctrl+Space, is just "Ctrl".
    if (ctrl) return key.empty() ? "Ctrl" : "Ctrl+" + key;
    return key.empty() ? "none" : key;
}

}  // namespace plat::keys
