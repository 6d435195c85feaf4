// Recording a session: a console that passes every call to the real one and
// writes down every answer that comes back into the game, and the taps of
// the other seams (random bytes, the fetch, the password verdict, files).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/platform/forward.h"
#include "shell/record/format.h"
#include "shell/seams.h"

namespace rec {

// A sleep that overran by less than this is taken as on time: the replay's
// clock keeps to the game's deadlines and the recording stays small.
inline constexpr std::int64_t LATE_MS = 20;
// Held answers and checksums are sealed into a block at least this often
// (game time), so a crash loses at most about this much of the session.
inline constexpr std::int64_t TICK_MS = 1000;

// What the recorder and the replay both keep, so that they agree on where
// each event falls: the mirrored steady clock, the held keys' last answers,
// the output checksum.
struct Mirror {
    std::int64_t clock = 0;       // the steady clock as the game last knew it
    std::int64_t tick = 0;        // clock at the last tick
    std::int64_t wall = 0;        // the last wall-clock answer
    bool last_held[256] = {};     // slot 0: interrupted()
    Hash out;                     // output since the last checksum
    bool dirty = false;           // any output since the last checksum

    void write(std::string_view gbk) {
        out.add(gbk);
        dirty = true;
    }
    void mark(unsigned char what, std::int64_t v) {
        out.add_byte(0xff);
        out.add_byte(what);
        for (int i = 0; i < 4; ++i) out.add_byte(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
        dirty = true;
    }
    // True when a tick is due after the clock moved: then the held run and
    // a checksum are sealed.
    bool tick_due() {
        if (clock - tick < TICK_MS) return false;
        tick = clock;
        return true;
    }
};

class Recorder : public plat::ForwardConsole, public dd::SeamTap {
public:
    // `header` gets the clocks and window filled in from `inner`.
    Recorder(plat::Console& inner, Header header, Encoder::Sink sink);

    // The run ended with `status`: seals the recording.
    void finish(int status);

    // Files whose content must never be kept (password records): their
    // reads are written down as withheld.
    void set_secret_paths(std::function<bool(const std::string&)> secret) { secret_ = std::move(secret); }

    const Header& header() const { return header_; }
    const Encoder& encoder() const { return enc_; }

    // plat::Console
    PLAT_CONSOLE_GAME_CALLS(PLAT_OVERRIDE)
    bool interrupted() override;

    // dd::SeamTap
    bool random_bytes(void* buf, std::size_t n) override;
    plat::FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                                const std::function<bool()>& cancelled) override;
    bool password_verdict(const std::function<bool()>& check) override;
    std::string setting(const std::function<std::string()>& read) override;
    void marker(dd::Marker m, int n) override;

    // The files tap writes through these.
    Encoder& enc() { return enc_; }
    void before_event();
    bool secret(const std::string& path) const { return secret_ && secret_(path); }
    // Entries of folders the game shares with the player's other files (the
    // desktop) that are not the game's: a listing leaves them out, for the
    // game and the recording alike.
    using Hidden = std::function<bool(const std::string& dir, const std::string& name)>;
    void set_hidden_entries(Hidden hidden) { hidden_ = std::move(hidden); }
    bool hidden(const std::string& dir, const std::string& name) const { return hidden_ && hidden_(dir, name); }

private:
    void answer(int slot, bool value);
    void check();
    void window();
    // Writes the window's size down as `c` x `r`.
    void window_event(int c, int r);
    void held_up();
    std::int64_t waited();
    void after_sleep();
    // Writes a clock's reading `now` as the step from `last`, which it becomes.
    std::int64_t clock_read(Tag t, std::int64_t now, std::int64_t& last);
    // Runs a console call that may stop the run, writing the stop down.
    template <class F>
    auto guarded(F&& f) -> decltype(f());
    void seal();

    Header header_;
    Encoder enc_;
    Mirror m_;
    std::uint64_t same_ = 0;      // held answers since the last event, all as before
    int cols_ = 0, rows_ = 0;
    bool in_fetch_ = false;
    bool finished_ = false;
    std::function<bool(const std::string&)> secret_;
    Hidden hidden_;
};

}  // namespace rec
