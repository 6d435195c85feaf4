/*
 * Plays the game's side of a session again: each call the game makes is answered from the next
 * event of the recording, and its output is hashed and compared with the recorded checksums. Calls
 * go through take(), quiet() or a look at peek(), which first handles events the game does not ask
 * for, such as a new window size. The clock in m_ moves by the same rules as the recorder's, or
 * ticks and checksums would fall in other places. A call that does not fit the next event throws
 * Diverged; a screen that differs is noted once and stops the run only if the options ask for it.
 */
#include "shell/record/replay.h"

#include <algorithm>
#include <cstring>


namespace rec {

// `a + d`, held within the clock limit.
std::int64_t clock_add(std::int64_t a, std::int64_t d) {
    std::int64_t v = 0;
    // Two numbers overflow only when they have the same sign, so the sign of d tells which limit
    // was passed.
    if (__builtin_add_overflow(a, d, &v)) v = d < 0 ? -CLOCK_LIMIT : CLOCK_LIMIT;
    return std::clamp(v, -CLOCK_LIMIT, CLOCK_LIMIT);
}

Replay::Replay(const Recording& r, plat::Console& out, ReplayOptions o)
    : r_(r), out_(out), o_(o), cols_(r.header.cols), rows_(r.header.rows), in_(r) {
    m_.clock = m_.tick = start_ = clock_add(0, r.header.start_steady);
    m_.wall = clock_add(0, r.header.start_wall);
}

// next_ counts the events already used, so the one that did not fit is the next.
[[noreturn]] void Replay::diverge(const std::string& why) { throw Diverged{next_ + 1, why}; }

// Gives the next event the game has to ask for, without using it up. Null means the end of a
// complete recording; one that breaks off throws CutShort instead. The pointer is to cur_: callers
// still read the event after consume(), which works only until peek() loads another.
const Event* Replay::peek() {
    for (;;) {
        if (!have_) {
            if (!in_.next(cur_)) {
                if (r_.complete || !o_.more) break;
                // A session still being recorded: what the game drew is
                // shown while the player's next answer is awaited.
                out_.flush();
                if (!o_.more()) break;
                continue;
            }
            have_ = true;
        }
        const Event& e = cur_;
        if (e.tag == Tag::Window) {
            cols_ = static_cast<int>(e.a);
            rows_ = static_cast<int>(e.b);
            // Kept apart from cols_ and rows_, because the event with the window's later size
            // overwrites those.
            if (too_small()) {
                small_cols_ = cols_;
                small_rows_ = rows_;
            }
        } else if (e.tag == Tag::Path) {
            // Stored in the order met, since path() finds a path by its number in this list.
            paths_.push_back(text(e));
        } else if (e.tag != Tag::Marker) {
            // Markers are for tools: the game's own calls make them again.
            return &e;
        }
        consume();
    }
    if (!r_.complete) throw CutShort{next_};
    return nullptr;
}

// Any guarded call of the recorder may have ended in a stop instead of an answer, so this runs
// before an answer is looked for. The exception is the one the console threw then, and the game
// unwinds the same way.
void Replay::stops() {
    const Event* e = peek();
    if (!e) return;
    if (e->tag == Tag::Stop) {
        consume();
        throw plat::Stop{static_cast<int>(e->a), e->s};
    }
    if (e->tag == Tag::KeyEnd) {
        consume();
        if (o_.live) {
            live_wait(e->a, true);
        } else {
            // The script console writes the end of its script.
            try {
                out_.wait_key();
            } catch (const plat::InputEnded&) {
            }
        }
        throw plat::InputEnded{};
    }
}

// For calls that have exactly one kind of event as their answer. A run still open is a divergence,
// because the recorder closes its run before it writes any such event.
const Event& Replay::take(Tag t, const char* asked) {
    if (run_left_ > 0) diverge(std::string("the game asks for ") + asked + " where the recording holds a held key or a sleep");
    stops();
    const Event* e = peek();
    if (!e) diverge(std::string("the game asks for ") + asked + " after the recording's end");
    if (e->tag != t) diverge(std::string("the game asks for ") + asked + " where the recording holds " + tag_name(e->tag));
    consume();
    return *e;
}

std::string_view Replay::text(const Event& e) const { return std::string_view(r_.data).substr(e.at, e.s.size()); }

const std::string_view* Replay::path(std::int64_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return nullptr;
    return &paths_[static_cast<std::size_t>(index)];
}

void Replay::compare(bool has_check, std::uint32_t want) {
    // Without a checksum event the recorder had drawn nothing, so the screens agree only if
    // nothing was drawn here either. With one, something must have been drawn and the hashes must
    // be equal.
    bool same = has_check ? (m_.dirty && m_.out.h == want) : !m_.dirty;
    m_.out = Hash{};
    m_.dirty = false;
    // Only the first difference is kept, as later ones may merely follow from it. The hash has
    // been reset above, so the next stretch is judged by itself.
    if (same || first_diff_) return;
    first_diff_ = next_;
    diff_why_ = "the screen differs";
    if (o_.stop_at_difference) throw Diverged{next_, diff_why_};
}

void Replay::checkpoint() {
    if (run_left_ > 0) diverge("the game waits for the player where the recording holds a held key or a sleep");
    compare_next();
}

void Replay::compare_next() {
    const Event* e = peek();
    if (e && e->tag == Tag::Check) {
        consume();
        compare(true, static_cast<std::uint32_t>(e->a));
    } else {
        compare(false, 0);
    }
}

// True when the next held key or sleep brought nothing new. A run of 5 answers this call and
// leaves 4 in run_left_ for the next ones. When false, the caller must find its own event, a flip
// or a late sleep.
bool Replay::quiet() {
    if (run_left_ > 0) {
        --run_left_;
        return true;
    }
    stops();
    const Event* e = peek();
    if (e && e->tag == Tag::Same) {
        consume();
        run_left_ = static_cast<std::uint64_t>(e->a) - 1;
        return true;
    }
    return false;
}

void Replay::write(std::string_view gbk) {
    m_.write(gbk);
    remember(-1, gbk);
    out_.write(gbk);
}

void Replay::set_attr(int attr) {
    m_.mark('c', attr);
    attr_ = attr;
    remember(attr, {});
    out_.set_attr(attr);
}

void Replay::clear() {
    m_.mark('l', 0);
    frame_.clear();
    frame_bytes_ = 0;
    // The frame starts again empty, so the colour in force has to be kept beside it: the set_attr
    // that chose it is no longer in the list.
    frame_attr_ = attr_;
    out_.clear();
}

void Replay::cursor(bool visible) {
    m_.mark('v', visible);
    out_.cursor(visible);
}

void Replay::open_url(const std::string& address) {
    m_.mark('o', static_cast<std::int64_t>(address.size()));
    m_.write(address);
    // A replay never opens a page: the script console only writes it down.
    if (!o_.live) out_.open_url(address);
}

void Replay::wait_key() {
    checkpoint();
    if (!o_.live) {
        // The transcript's own keystroke, or the end of the script.
        const Event* e = (stops(), peek());
        // The script console gets its turn only if the recording really holds a keystroke here;
        // for anything else take() below reports the divergence before that console is asked.
        if (e && e->tag == Tag::Key) out_.wait_key();
    }
    const Event& e = take(Tag::Key, "a keystroke");
    last_keys_ = e.s.empty() ? "none" : e.s;
    m_.clock = clock_add(m_.clock, e.a);
    if (o_.live) player_wait(e.a, true);
}

bool Replay::held(int vk) {
    int slot = vk & 0xff;
    if (quiet()) return m_.last_held[slot];
    const Event* e = peek();
    if (!e || e->tag != Tag::HeldFlip) diverge("the game asks whether a key is held where the recording holds " +
                                               std::string(e ? tag_name(e->tag) : "its end"));
    if (e->a != slot) diverge("the game asks about another key than the recording's");
    consume();
    // The event names only the slot. The new answer is the opposite of the last one, as the
    // recorder writes a flip only for a change.
    m_.last_held[slot] = !m_.last_held[slot];
    return m_.last_held[slot];
}

bool Replay::interrupted() {
    if (quiet()) return m_.last_held[0];
    const Event* e = peek();
    if (!e || e->tag != Tag::HeldFlip || e->a != 0) diverge("the game asks for Ctrl+C where the recording holds " +
                                                           std::string(e ? tag_name(e->tag) : "its end"));
    consume();
    m_.last_held[0] = !m_.last_held[0];
    return m_.last_held[0];
}

bool Replay::read_line(std::string& line, bool echo) {
    checkpoint();
    stops();
    const Event* e = peek();
    if (!e || (e->tag != Tag::Line && e->tag != Tag::HiddenLine && e->tag != Tag::LineEnd))
        diverge("the game reads a typed line where the recording holds " + std::string(e ? tag_name(e->tag) : "its end"));
    consume();
    // The wait is added before the kind of line matters, since all three events hold it in a.
    m_.clock = clock_add(m_.clock, e->a);
    if (o_.live) player_wait(e->a, true);
    if (e->tag == Tag::LineEnd) {
        if (!o_.live) out_.read_line(line, echo);
        line.clear();
        return false;
    }
    if (e->tag == Tag::Line)
        line = e->s;
    else
        line.assign(static_cast<std::size_t>(e->b), 'x');
    // A hidden line comes back with the right length but made of x; password_verdict() gives the
    // recorded result, so the text is never tested.
    if (!o_.live) {
        std::string shown;
        // What the script console reads is dropped: the game gets the recorded line.
        out_.read_line(shown, echo);
    } else {
        // Nobody types in a live replay, so the echo has to be written here, straight to out_ and
        // outside the hash, as the recorder did not hash typed text either. The line break follows
        // a hidden line too.
        if (echo) out_.write(line);
        out_.write("\n");
    }
    return true;
}

// The caller has already moved the clock by `requested`, the part of the sleep that fits below the
// limit. Lateness must be added before the tick test, as the recorder does: with the last tick at
// 10000 and the clock at 10990, 25 late makes 11015 and a tick is due.
void Replay::after_sleep(std::int64_t requested) {
    std::int64_t late = 0;
    if (!quiet()) {
        const Event* e = peek();
        if (!e || e->tag != Tag::Late)
            diverge("the game sleeps where the recording holds " + std::string(e ? tag_name(e->tag) : "its end"));
        consume();
        late = e->a;
    }
    m_.clock = clock_add(m_.clock, late);
    if (m_.tick_due()) {
        // The recorder ends every run of quiet calls at a tick: a run that
        // goes past one is no recording of this game.
        if (run_left_ > 0) diverge("the recording holds quiet calls past a tick");
        compare_next();
    }
    // A window too small held the sleep up: the message for that long.
    if (o_.live) {
        player_wait(requested + late, false);
    } else if (requested > 0) {
        // The script console's clock stays within the limit too.
        std::int64_t d = std::min(requested, CLOCK_LIMIT - slept_);
        slept_ += d;
        if (d > 0) out_.sleep_ms(static_cast<long>(d));
    }
}

void Replay::sleep_ms(long ms) {
    std::int64_t before = m_.clock;
    // A negative sleep moves nothing, as in Recorder::sleep_ms().
    m_.clock = clock_add(m_.clock, ms > 0 ? ms : 0);
    after_sleep(m_.clock - before);
}

void Replay::sleep_until(std::int64_t deadline_ms) {
    std::int64_t before = m_.clock;
    if (deadline_ms > m_.clock) m_.clock = std::min(deadline_ms, CLOCK_LIMIT);
    after_sleep(m_.clock - before);
}

std::int64_t Replay::steady_ms() {
    const Event& e = take(Tag::Steady, "the clock");
    // The step may be negative. It is added to the mirrored clock, so the game reads the value it
    // read when recorded, within the clock limit.
    m_.clock = clock_add(m_.clock, e.a);
    return m_.clock;
}

std::int64_t Replay::wall_time() {
    const Event& e = take(Tag::Wall, "the date");
    m_.wall = clock_add(m_.wall, e.a);
    return m_.wall;
}

void Replay::message_box(std::string_view caption, std::string_view text) {
    m_.mark('b', static_cast<std::int64_t>(caption.size()));
    m_.write(caption);
    m_.write(text);
    // The box's text has to be in the hash before this, because the recorder hashes it before its
    // own check.
    checkpoint();
    const Event& e = take(Tag::Box, "a message box");
    m_.clock = clock_add(m_.clock, e.a);
    if (o_.live)
        player_wait(e.a, true);
    else
        out_.message_box(caption, text);
}

bool Replay::window_size(int& cols, int& rows) {
    if (cols_ <= 0 || rows_ <= 0) return false;
    cols = cols_;
    rows = rows_;
    return true;
}

bool Replay::random_bytes(void* buf, std::size_t n) {
    const Event& e = take(Tag::Random, "random bytes");
    if (e.a == 0) return false;
    // Must hold before the copy below, which reads n bytes from the event.
    if (e.s.size() != n) diverge("the game asks for another number of random bytes than the recording holds");
    std::memcpy(buf, e.s.data(), n);
    return true;
}

// Nothing is downloaded and the cancel function is never called. That fits the recorder, which
// leaves out the Ctrl+C answers given during a fetch.
plat::FetchResult Replay::fetch_url(const std::string&, const std::filesystem::path&, const std::function<bool()>&) {
    const Event& e = take(Tag::Fetch, "the update fetch");
    m_.clock = clock_add(m_.clock, e.b);
    if (o_.live) live_wait(e.b, false);
    return e.a == 0 ? plat::FetchResult::Done : e.a == 1 ? plat::FetchResult::Failed : plat::FetchResult::Cancelled;
}

bool Replay::password_verdict(const std::function<bool()>&) {
    return take(Tag::Verdict, "a password check").a != 0;
}

std::string Replay::setting(const std::function<std::string()>&) { return take(Tag::Setting, "a setting").s; }

void Replay::finish(int status) {
    // At the end a recording that breaks off is no failure, so it reads as having no more events.
    auto next = [&]() -> const Event* {
        try {
            return peek();
        } catch (const CutShort&) {
            return nullptr;
        }
    };
    // With a run still open the game has ended early, and the test at the bottom reports it.
    if (run_left_ == 0) {
        const Event* e = next();
        if (e && e->tag == Tag::Check) {
            consume();
            compare(true, static_cast<std::uint32_t>(e->a));
            e = next();
        } else if (m_.dirty) {
            // Output with no checksum event for it counts as a difference.
            compare(false, 0);
        }
        if (e && e->tag == Tag::End) {
            consume();
            if (e->a != status && !first_diff_) {
                first_diff_ = next_;
                diff_why_ = "the run ends with another status";
            }
            return;
        }
    }
    // With quit_ set, events left over are expected and not a difference.
    if (quit_) return;
    if (next_ < r_.count && !first_diff_) {
        first_diff_ = next_ + 1;
        diff_why_ = "the game ended where the recording goes on";
    }
}

}  // namespace rec
