/*
 * Stands between the game and the real console and writes down what the game is told, so that
 * Replay can give the same answers without a player. Output is not kept: it goes into a running
 * hash that check() writes at each wait and tick. Answers that bring nothing new are only counted,
 * and before_event() must write that count before any other event. A call that waits runs in a
 * fixed order (check, window, seal, the call, held_up, window, its event), which the replay
 * depends on. Times are steps from the mirrored clock in m_.
 */
#include "shell/record/recorder.h"

#include <algorithm>
#include <cstring>

#include "shell/platform/process.h"
#include "shell/platform/random.h"

namespace rec {

Recorder::Recorder(plat::Console& inner, Header header, Encoder::Sink sink)
    : ForwardConsole(inner), header_(std::move(header)), enc_(std::move(sink)) {
    header_.start_steady = inner_.steady_ms();
    header_.start_wall = inner_.wall_time();
    // A size of 0 by 0 stands for unknown; Replay::window_size() answers false for it.
    if (!inner_.window_size(cols_, rows_)) cols_ = rows_ = 0;
    header_.cols = cols_;
    header_.rows = rows_;
    // Replay starts its own mirror from these same header values. Each later time is a step from
    // here, so a different start would shift the ticks and with them the checksums.
    m_.clock = m_.tick = header_.start_steady;
    m_.wall = header_.start_wall;
    enc_.header(header_);
}

// Writes the pending run of quiet answers. Were it written after the other event, the replay would
// meet that event too early and diverge.
void Recorder::before_event() {
    if (same_ == 0) return;
    enc_.tag(Tag::Same);
    enc_.u(same_);
    same_ = 0;
}

// Writes the hash of what was drawn since the last one. With nothing drawn no event is written,
// and the replay reads that absence as "nothing was drawn". The pending run goes out either way.
void Recorder::check() {
    before_event();
    if (!m_.dirty) return;
    enc_.tag(Tag::Check);
    enc_.u32(m_.out.h);
    m_.out = Hash{};
    m_.dirty = false;
}

void Recorder::window_event(int c, int r) {
    // The reader takes no larger window.
    c = std::clamp(c, 0, 100000);
    r = std::clamp(r, 0, 100000);
    before_event();
    enc_.tag(Tag::Window);
    enc_.u(static_cast<std::uint64_t>(c));
    enc_.u(static_cast<std::uint64_t>(r));
    cols_ = c;
    rows_ = r;
}

void Recorder::window() {
    int c = 0, r = 0;
    if (inner_.window_size(c, r) && (c != cols_ || r != rows_)) window_event(c, r);
}

// A window too small for the game, while the last call waited: its size,
// then the size now (window()).
void Recorder::held_up() {
    int c = 0, r = 0;
    if (inner_.was_too_small(c, r)) window_event(c, r);
}

// Moves the mirrored clock up to the real one and returns the step, never below zero: from 5000, a
// reading of 5120 gives 120, and one of 4990 gives 0 and leaves the clock at 5000.
std::int64_t Recorder::waited() {
    std::int64_t now = inner_.steady_ms();
    std::int64_t dt = now > m_.clock ? now - m_.clock : 0;
    m_.clock += dt;
    return dt;
}

// A stop or the end of input leaves the game as an exception, past the code that would have
// written the answer. It is therefore written and flushed here, then thrown on unchanged, and
// Replay::stops() throws the same at this point.
template <class F>
auto Recorder::guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const plat::Stop& s) {
        before_event();
        waited();
        enc_.tag(Tag::Stop);
        // One byte, as the reader takes nothing above 255: a status of -1 is kept as 255.
        enc_.u(static_cast<std::uint64_t>(s.status & 0xff));
        enc_.str(s.message.substr(0, 4096));
        enc_.flush();
        throw;
    } catch (const plat::InputEnded&) {
        before_event();
        enc_.tag(Tag::KeyEnd);
        enc_.u(static_cast<std::uint64_t>(waited()));
        enc_.flush();
        throw;
    }
}

void Recorder::seal() {
    // Sealed before every wait for the player (and every second of a busy
    // game): what the player sees is on file, and a crash loses at most the
    // last answer and what followed it.
    enc_.flush();
}

void Recorder::write(std::string_view gbk) {
    m_.write(gbk);
    inner_.write(gbk);
}

void Recorder::set_attr(int attr) {
    // A mark puts the call itself into the hash, in order with the text around it, so a changed
    // colour counts as a difference even when the text is equal.
    m_.mark('c', attr);
    inner_.set_attr(attr);
}

void Recorder::clear() {
    m_.mark('l', 0);
    inner_.clear();
}

void Recorder::cursor(bool visible) {
    m_.mark('v', visible);
    inner_.cursor(visible);
}

void Recorder::open_url(const std::string& address) {
    m_.mark('o', static_cast<std::int64_t>(address.size()));
    m_.write(address);
    inner_.open_url(address);
}

void Recorder::wait_key() {
    check();
    window();
    // What the player sees while the game waits is on file.
    seal();
    guarded([&] { inner_.wait_key(); });
    held_up();
    window();
    before_event();
    std::int64_t dt = waited();
    enc_.tag(Tag::Key);
    enc_.u(static_cast<std::uint64_t>(dt));
    // The reader refuses a keystroke longer than 64 bytes, so the two limits must change together.
    enc_.str(inner_.last_keystroke().substr(0, 64));
}

// Only a change is written, and only its slot, since the replay can flip its own copy. The answers
// no, no, no, yes become a run of 3 and one flip.
void Recorder::answer(int slot, bool value) {
    if (value == m_.last_held[slot]) {
        ++same_;
        return;
    }
    before_event();
    enc_.tag(Tag::HeldFlip);
    enc_.u(static_cast<std::uint64_t>(slot));
    m_.last_held[slot] = value;
    // A key pressed or let go is the player's input too: a watcher sees it
    // now, not at the next tick.
    seal();
}

void Recorder::marker(dd::Marker m, int n) {
    before_event();
    enc_.tag(Tag::Marker);
    enc_.u(static_cast<std::uint64_t>(m));
    enc_.u(static_cast<std::uint64_t>(n < 0 ? 0 : n));
}

bool Recorder::held(int vk) {
    bool v = guarded([&] { return inner_.held(vk); });
    // Slot 0 is the one interrupted() uses; the other keys share the table by their low byte.
    answer(vk & 0xff, v);
    return v;
}

bool Recorder::interrupted() {
    bool v = guarded([&] { return inner_.interrupted(); });
    // The fetch asks every 20 ms while it runs; its result stands for all
    // of those answers.
    if (!in_fetch_) answer(0, v);
    return v;
}

bool Recorder::read_line(std::string& line, bool echo) {
    check();
    window();
    seal();
    bool ok = guarded([&] { return inner_.read_line(line, echo); });
    held_up();
    window();
    before_event();
    std::int64_t dt = waited();
    if (!ok) {
        enc_.tag(Tag::LineEnd);
        enc_.u(static_cast<std::uint64_t>(dt));
    } else if (echo) {
        enc_.tag(Tag::Line);
        enc_.u(static_cast<std::uint64_t>(dt));
        enc_.str(std::string_view(line).substr(0, 1 << 16));
    } else {
        // A hidden line is a password: only its length is kept.
        enc_.tag(Tag::HiddenLine);
        enc_.u(static_cast<std::uint64_t>(dt));
        enc_.u(std::min<std::size_t>(line.size(), 1 << 16));
    }
    return ok;
}

// The caller has already moved m_.clock to when the sleep should have ended. From 1000, a sleep of
// 50 expects 1050: waking at 1065 counts as on time and the clock stays at 1050, while waking at
// 1075 writes 25 late and sets it to 1075.
void Recorder::after_sleep() {
    std::int64_t now = inner_.steady_ms();
    if (now - m_.clock >= LATE_MS) {
        before_event();
        enc_.tag(Tag::Late);
        enc_.u(static_cast<std::uint64_t>(now - m_.clock));
        m_.clock = now;
    } else {
        ++same_;
    }
    // The replay tests for a tick at this same point. check() also ends the pending run, so no run
    // goes past a tick; Replay::after_sleep() treats one that does as a foreign recording.
    if (m_.tick_due()) {
        held_up();
        window();
        check();
        seal();
    }
}

void Recorder::sleep_ms(long ms) {
    guarded([&] { inner_.sleep_ms(ms); });
    if (ms > 0) m_.clock += ms;
    after_sleep();
}

void Recorder::sleep_until(std::int64_t deadline_ms) {
    guarded([&] { inner_.sleep_until(deadline_ms); });
    if (deadline_ms > m_.clock) m_.clock = deadline_ms;
    after_sleep();
}

// The step is signed, as a clock may read below the mirror or be set back. For the steady clock,
// last is m_.clock itself, so a reading also brings the mirror into line.
std::int64_t Recorder::clock_read(Tag t, std::int64_t now, std::int64_t& last) {
    before_event();
    enc_.tag(t);
    enc_.s(now - last);
    last = now;
    return now;
}

std::int64_t Recorder::steady_ms() { return clock_read(Tag::Steady, inner_.steady_ms(), m_.clock); }

std::int64_t Recorder::wall_time() { return clock_read(Tag::Wall, inner_.wall_time(), m_.wall); }

void Recorder::message_box(std::string_view caption, std::string_view text) {
    m_.mark('b', static_cast<std::int64_t>(caption.size()));
    m_.write(caption);
    m_.write(text);
    check();
    window();
    seal();
    guarded([&] { inner_.message_box(caption, text); });
    held_up();
    window();
    before_event();
    enc_.tag(Tag::Box);
    enc_.u(static_cast<std::uint64_t>(waited()));
}

bool Recorder::random_bytes(void* buf, std::size_t n) {
    bool ok = plat::random_bytes(buf, n);
    before_event();
    enc_.tag(Tag::Random);
    enc_.u(ok ? 1 : 0);
    enc_.str(ok ? std::string_view(static_cast<const char*>(buf), n) : std::string_view());
    return ok;
}

plat::FetchResult Recorder::fetch_url(const std::string& url, const std::filesystem::path& to,
                                      const std::function<bool()>& cancelled) {
    in_fetch_ = true;
    plat::FetchResult r;
    try {
        // While this runs, interrupted() writes nothing. The flag is cleared on the exception path
        // too, or the later Ctrl+C answers would be missing from the recording.
        r = plat::fetch_url(url, to, cancelled);
    } catch (...) {
        in_fetch_ = false;
        throw;
    }
    in_fetch_ = false;
    before_event();
    enc_.tag(Tag::Fetch);
    // Replay::fetch_url() turns these numbers back, so both must change together.
    enc_.u(r == plat::FetchResult::Done ? 0 : r == plat::FetchResult::Failed ? 1 : 2);
    enc_.u(static_cast<std::uint64_t>(waited()));
    seal();
    return r;
}

bool Recorder::password_verdict(const std::function<bool()>& check_it) {
    bool v = check_it();
    before_event();
    enc_.tag(Tag::Verdict);
    enc_.u(v ? 1 : 0);
    return v;
}

std::string Recorder::setting(const std::function<std::string()>& read) {
    std::string v = read();
    before_event();
    enc_.tag(Tag::Setting);
    enc_.str(std::string_view(v).substr(0, 1 << 16));
    return v;
}

void Recorder::finish(int status) {
    // A second call does nothing: decode refuses events after the end.
    if (finished_) return;
    finished_ = true;
    check();
    enc_.tag(Tag::End);
    enc_.u(static_cast<std::uint64_t>(status & 0xff));
    enc_.flush();
}

}  // namespace rec
