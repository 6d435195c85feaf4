// Watching and seeking: how long a watcher joining a two-hour session takes
// to catch up to its present (nothing drawn on the way), how long a jump to
// the middle and to the end of a one-hour session takes (a jump back
// replays from the start), and the bytes a minute of level 8 adds to the
// file a watcher reads. Goals: catch-up under 1 s, a seek under 200 ms.
// The session: level 8 flown for the whole time (20 frames a second, W held
// in a player's rhythm), with a key of the player's and a marker once a
// minute.
#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "chapter2/flight.h"
#include "instant.h"
#include "shell/record/format.h"
#include "shell/record/recorder.h"
#include "shell/record/seek.h"
#include "shell/seams.h"
#include "shell/state.h"

namespace {

// As a watcher's terminal: Q at once (read only once a jump has landed).
class Instant : public bench::Instant {
public:
    int take_char() override { return 'q'; }
};

// `minutes` of level 8 on `c`: a key and a marker, then a minute of flight.
void fly(plat::Console& c, int minutes) {
    dd::set_console(&c);
    dd::flight::Flight fl = dd::flight::start(1);
    fl.first = false;
    std::int64_t step = c.steady_ms();
    for (int m = 0; m < minutes; ++m) {
        dd::marker(dd::Marker::level, 8);
        c.wait_key();
        step = c.steady_ms();
        for (int i = 0; i < 1200; ++i) {
            c.clear();
            dd::flight::frame(dd::Handle{}, fl);
            if (dd::flight::judge(fl, 2) != dd::flight::Outcome::none) {
                fl = dd::flight::start(1);
                fl.first = false;
            }
            if (c.held(plat::VK_CTRL)) c.held('Z');
            dd::flight::advance(fl, c.held('W'));
            step += 50;
            c.sleep_until(step);
        }
    }
}

// The session's file; `ended` false: still being played (no end yet).
std::string session(int minutes, bool ended = true) {
    Instant con;
    std::string bytes;
    rec::Recorder r(con, rec::Header{}, [&](std::string_view b) { bytes.append(b); });
    struct Tap : dd::SeamTap {
        rec::Recorder& r;
        explicit Tap(rec::Recorder& rr) : r(rr) {}
        bool random_bytes(void*, std::size_t) override { return false; }
        plat::FetchResult fetch_url(const std::string&, const std::filesystem::path&,
                                    const std::function<bool()>&) override {
            return plat::FetchResult::Failed;
        }
        bool password_verdict(const std::function<bool()>&) override { return false; }
        std::string setting(const std::function<std::string()>&) override { return {}; }
        void marker(dd::Marker m, int n) override { r.marker(m, n); }
    } tap(r);
    dd::install_seam_tap(&tap);
    dd::reset_state(0);
    fly(r, minutes);
    dd::install_seam_tap(nullptr);
    if (ended) r.finish(0);
    dd::set_console(nullptr);
    return bytes;
}

rec::Recording decoded(std::string bytes, benchmark::State& state) {
    rec::Recording r;
    std::string why;
    if (!rec::decode(std::move(bytes), r, why)) state.SkipWithError(why.c_str());
    return r;
}

struct Arrived {};

// A watcher joining at the end of `minutes`: from the start to the present.
void BM_WatchCatchUp(benchmark::State& state) {
    int minutes = static_cast<int>(state.range(0));
    std::string bytes = session(minutes, false);
    for (auto _ : state) {
        state.PauseTiming();
        rec::Recording r = decoded(bytes, state);
        Instant term;
        rec::PlayerOptions o;
        o.start_at = rec::PRESENT;
        o.follow = [](rec::Recording&) -> bool { throw Arrived{}; };
        state.ResumeTiming();
        try {
            rec::Player p(r, term, o);
            // The player's game goes on: it waits for the next key.
            p.run([&](plat::Console& c) {
                fly(c, minutes);
                c.wait_key();
            });
            state.SkipWithError("never reached the present");
        } catch (const Arrived&) {
        }
    }
    state.counters["session_min"] = minutes;
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024;
}
BENCHMARK(BM_WatchCatchUp)->Arg(120)->Unit(benchmark::kMillisecond)->Iterations(3);

// A jump to input `to` of an hour: the replay from the start that a jump
// back makes, to its arrival there (then Q).
void BM_SeekInHour(benchmark::State& state) {
    std::string bytes = session(60);
    std::uint64_t to = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        rec::Recording r = decoded(bytes, state);
        Instant term;
        rec::PlayerOptions o;
        o.start_at = to;
        o.pause_at_start = true;
        state.ResumeTiming();
        rec::Player p(r, term, o);
        rec::Outcome end = p.run([&](plat::Console& c) { fly(c, 60); });
        if (!end.quit || p.input() != to) state.SkipWithError("did not land there");
    }
    state.SetLabel(to == 30 ? "middle (minute 30)" : "end (minute 60)");
}
BENCHMARK(BM_SeekInHour)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a watcher reads of a minute of level 8: the file's growth.
void BM_Level8BytesPerMinute(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) bytes = session(10);
    state.counters["bytes_per_minute"] = static_cast<double>(bytes.size()) / 10;
}
BENCHMARK(BM_Level8BytesPerMinute)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
