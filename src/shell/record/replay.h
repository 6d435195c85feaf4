// Replaying a recording: a console that answers the game from the recording
// and shows what the game draws on another console, either a live one at
// the recording's own pace (with controls) or the script console, whose
// transcript is then what script mode would have written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform/console.h"
#include "shell/platform/script.h"
#include "shell/record/format.h"
#include "shell/record/recorder.h"
#include "shell/seams.h"

namespace rec {

// The replay cannot go on: the game asked for something other than what
// the recording holds next, or (with `stop_at_difference`) the screens
// differ. `input` is the number of the recording's event where it happened.
struct Diverged {
    std::uint64_t input;
    std::string why;
};

// The recording ends (cut short) where the game still asks.
struct CutShort {
    std::uint64_t input;
};

class Replay;

// Takes over a live replay's waits (seek.h: the controls, seeking, a
// watcher's pace). `ms` of the session pass; `input` when it is an answer
// from the player, which the replay has just taken.
class Pacer {
public:
    virtual void wait(Replay& rp, std::int64_t ms, bool input) = 0;

protected:
    ~Pacer() = default;
};

struct ReplayOptions {
    // Live: pace to the recording's clock and take the controls from the
    // output console; otherwise no time passes.
    bool live = false;
    // Stop (Diverged) at the first checksum that differs.
    bool stop_at_difference = false;
    // A key wait of the player's longer than this is shortened in a live
    // replay: nothing moves on screen meanwhile.
    std::int64_t longest_wait_ms = 5000;
    // The smallest window the game's screens fit in. A live replay of a
    // session whose window was smaller shows the message the player saw
    // while the game waited, then the screen again.
    int need_cols = 0;
    int need_rows = 0;
    // The message (GBK) for a window of cols x rows.
    std::function<std::string(int cols, int rows)> small_message;
    // Live waits go here instead (with the controls of its own).
    Pacer* pacer = nullptr;
    // The recording ran out while not complete: true once more events were
    // added to it (a session still being recorded), false to stop there.
    std::function<bool()> more;
    // The game passed a marker (dd::marker).
    std::function<void(dd::Marker, int)> on_marker;
};

// The script items that make a script console write the transcript of this
// recording: its keystrokes and typed lines, in order, read as they are
// needed.
plat::ScriptSource transcript_items(const Recording& r);

// The clocks a replay gives the game stay within this many ms (or seconds)
// of zero, whatever the recording says: the game's own sums never overflow.
inline constexpr std::int64_t CLOCK_LIMIT = std::int64_t(1) << 60;

class Replay : public plat::Console, public dd::SeamTap {
public:
    Replay(const Recording& r, plat::Console& out, ReplayOptions o);

    // The game ended with `status`: checks the last output and the end.
    void finish(int status);

    // The first event from which the screens differed, if any.
    std::optional<std::uint64_t> first_difference() const { return first_diff_; }
    // Why it differed, in a few words.
    const std::string& difference() const { return diff_why_; }
    // The event the replay has reached.
    std::uint64_t position() const { return next_; }
    bool ended_by_player() const { return quit_; }
    // Milliseconds of the session's own clock replayed so far.
    std::int64_t elapsed_ms() const { return m_.clock - start_; }

    // plat::Console
    PLAT_CONSOLE_GAME_CALLS(PLAT_OVERRIDE)
    void flush() override { out_.flush(); }
    bool interrupted() override;
    std::string last_keystroke() override { return last_keys_; }
    bool window_size(int& cols, int& rows) override;

    // dd::SeamTap
    bool random_bytes(void* buf, std::size_t n) override;
    plat::FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                                const std::function<bool()>& cancelled) override;
    bool password_verdict(const std::function<bool()>& check) override;
    std::string setting(const std::function<std::string()>& read) override;
    bool hash_password(const std::function<bool()>&) override { return true; }
    void marker(dd::Marker m, int n) override {
        if (o_.on_marker) o_.on_marker(m, n);
    }

    const Recording& recording() const { return r_; }
    // The event read last: after an answer is taken, the answer.
    const Event& last_event() const { return cur_; }

    // For the files tap: the next event, which must be `t`. It stays valid
    // until the next call that reads the recording.
    const Event& take(Tag t, const char* asked);
    // A path index as the recording numbered it.
    const std::string_view* path(std::int64_t index) const;
    // The recording's bytes at an event's string, without a copy.
    std::string_view text(const Event& e) const;
    // The recording's size in bytes.
    std::uint64_t size() const { return r_.data.size(); }

private:
    const Event* peek();
    // The peeked event is used.
    void consume() {
        ++next_;
        have_ = false;
    }
    void stops();
    [[noreturn]] void diverge(const std::string& why);
    void checkpoint();
    void compare(bool has_check, std::uint32_t want);
    // Compares the screen with the next event's checksum, if it is one.
    void compare_next();
    // A held poll, a sleep: true when its answer is as before; a flip or a
    // late sleep is left next.
    bool quiet();
    void after_sleep(std::int64_t requested);
    void live_wait(std::int64_t ms, bool input);
    void controls();
    // Live: `ms` of the session (an answer from the player when `input`),
    // shown as the player saw it: the small-window message when the window
    // was too small meanwhile, then the screen again.
    void player_wait(std::int64_t ms, bool input);
    bool too_small() const;
    // Live: what the screen holds since its last clear, to draw it again.
    struct Drawn {
        int attr;          // -1: text
        std::string text;
    };
    void remember(int attr, std::string_view text);
    std::vector<Drawn> frame_;
    std::size_t frame_bytes_ = 0;
    int attr_ = 7;
    int frame_attr_ = 7;  // the attribute at the last clear
    int small_cols_ = 0, small_rows_ = 0;  // a window too small, met since the last wait

    const Recording& r_;
    plat::Console& out_;
    ReplayOptions o_;
    std::size_t next_ = 0;
    std::uint64_t run_left_ = 0;
    Mirror m_;
    int cols_, rows_;
    std::string last_keys_;
    std::optional<std::uint64_t> first_diff_;
    std::string diff_why_;
    std::vector<std::string_view> paths_;
    EventReader in_;
    std::int64_t start_ = 0;  // the steady clock at the start
    std::int64_t slept_ = 0;  // ms the script console has been told to sleep
    Event cur_;
    bool have_ = false;
    // Live pacing.
    double speed_ = 1.0;
    bool paused_ = false;
    bool step_ = false;
    bool quit_ = false;
    double owed_ms_ = 0;
};

}  // namespace rec
