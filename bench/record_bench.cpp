// What recording costs and gives: the time the recorder adds to each seam
// answer (a held poll, a sleep, a key wait, a level-8 frame) over a console
// that answers at once, the allocations per held poll, the bytes a minute of
// level 8 and of menu play take, and how fast an hour of level 8 replays to
// a transcript. Goals: under 2 us a seam answer, no allocation per held
// poll, an hour of level 8 well under 1 MiB, replayed in under a second.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include <benchmark/benchmark.h>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

#include "chapter2/flight.h"
#include "menu/menu.h"
#include "instant.h"
#include "shell/platform/script.h"
#include "shell/record/format.h"
#include "shell/record/recorder.h"
#include "shell/record/replay.h"
#include "shell/record/session.h"
#include "shell/record/store.h"
#include "shell/state.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counting allocations: the replacement pairs malloc with free, which the
// compiler cannot see through.
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using bench::Instant;

// A sink that keeps only the count, as a file would.
struct Counted {
    std::size_t bytes = 0;
    void operator()(std::string_view b) { bytes += b.size(); }
};

rec::Encoder::Sink sink_of(Counted& c) {
    return [&c](std::string_view b) { c(b); };
}

void BM_RecordHeldPoll(benchmark::State& state) {
    Instant con;
    Counted out;
    rec::Recorder r(con, rec::Header{}, sink_of(out));
    for (int i = 0; i < 1000; ++i) r.held('S');  // the buffers at their size
    long before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(r.held('S'));
    state.counters["allocs_per_poll"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecordHeldPoll);

void BM_UnrecordedHeldPoll(benchmark::State& state) {
    Instant con;
    plat::Console& c = con;
    for (auto _ : state) benchmark::DoNotOptimize(c.held('S'));
}
BENCHMARK(BM_UnrecordedHeldPoll);

void BM_RecordKeyWait(benchmark::State& state) {
    Instant con;
    Counted out;
    rec::Recorder r(con, rec::Header{}, sink_of(out));
    for (auto _ : state) {
        r.write("x");
        r.wait_key();
    }
}
BENCHMARK(BM_RecordKeyWait);

// The same with the recording going to a file, a block handed to the
// system before and after each wait, as in a session.
void BM_RecordKeyWaitToFile(benchmark::State& state) {
    Instant con;
    std::filesystem::path path = std::filesystem::temp_directory_path() / "douding-bench.ddrec";
    {
        rec::FileSink file(path);
        rec::Recorder r(con, rec::Header{}, [&](std::string_view b) { file(b); });
        for (auto _ : state) {
            r.write("x");
            r.wait_key();
        }
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_RecordKeyWaitToFile);

dd::flight::Flight flight_at(int col) {
    dd::flight::Flight fl = dd::flight::start(1);
    fl.first = false;
    fl.col = col;
    return fl;
}

// One level-8 step as the level makes it: clear, the frame, the Ctrl poll,
// the W poll, the sleep to the next 50 ms; the flight starts again when it
// ends, so an hour keeps flying.
std::int64_t fly(plat::Console& c, dd::flight::Flight& fl, std::int64_t step) {
    c.clear();
    dd::flight::frame(dd::Handle{}, fl);
    if (dd::flight::judge(fl, 2) != dd::flight::Outcome::none) fl = flight_at(2);
    if (c.held(plat::VK_CTRL)) c.held('Z');
    dd::flight::advance(fl, c.held('W'));
    step += 50;
    c.sleep_until(step);
    return step;
}

void BM_Level8Frame(benchmark::State& state) {
    Instant con;
    Counted out;
    bool recorded = state.range(0) != 0;
    rec::Recorder r(con, rec::Header{}, sink_of(out));
    plat::Console& c = recorded ? static_cast<plat::Console&>(r) : con;
    dd::set_console(&c);
    dd::flight::Flight fl = flight_at(100);
    std::int64_t step = 0;
    for (auto _ : state) step = fly(c, fl, step);
    dd::set_console(nullptr);
    state.SetLabel(recorded ? "recorded" : "not recorded");
}
BENCHMARK(BM_Level8Frame)->Arg(0)->Arg(1);

// An hour of level 8 (72000 steps) flown on `c`, a recorder or a replay,
// which is then finished.
template <class C>
void fly_hour(C& c) {
    dd::set_console(&c);
    dd::reset_state(0);
    dd::flight::Flight fl = flight_at(2);
    std::int64_t step = 0;
    for (int i = 0; i < 72000; ++i) step = fly(c, fl, step);
    c.finish(0);
    dd::set_console(nullptr);
}

// An hour of level 8 recorded: its size.
std::string hour_of_level8() {
    Instant con;
    std::string bytes;
    rec::Recorder r(con, rec::Header{}, [&](std::string_view b) { bytes.append(b); });
    fly_hour(r);
    return bytes;
}

void BM_Level8HourSize(benchmark::State& state) {
    std::string bytes;
    for (auto _ : state) bytes = hour_of_level8();
    state.counters["bytes_per_hour"] = static_cast<double>(bytes.size());
    state.counters["bytes_per_minute"] = static_cast<double>(bytes.size()) / 60;
}
BENCHMARK(BM_Level8HourSize)->Iterations(1)->Unit(benchmark::kMillisecond);

// Menu play: the session recorded in tmux (login, level 1, the shop), per
// minute of its own clock; and the time to replay it.
void BM_MenuPlaySize(benchmark::State& state) {
    std::ifstream in(DOUDING_SOURCE_DIR "/tests/fixtures/recordings/tmux_level1_shop.ddrec", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    std::int64_t ms = 0;
    for (auto _ : state) {
        rec::Recording r;
        std::string why;
        if (!rec::decode(bytes, r, why)) state.SkipWithError(why.c_str());
        std::ostringstream os;
        plat::ScriptConsole shown(rec::transcript_items(r), os);
        rec::Outcome end = rec::replay(r, shown, rec::ReplayOptions{}, [&](plat::Console& c) {
            dd::reset_state(r.header.seed);
            dd::set_console(&c);
            dd::run_game();
        });
        dd::set_console(nullptr);
        if (end.how != rec::Outcome::Ended) state.SkipWithError("the replay differs");
        ms = end.elapsed_ms;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["session_s"] = static_cast<double>(ms) / 1000;
    state.counters["bytes_per_minute"] = ms > 0 ? static_cast<double>(bytes.size()) * 60000 / static_cast<double>(ms) : 0;
}
BENCHMARK(BM_MenuPlaySize)->Unit(benchmark::kMillisecond);

// Replaying the hour of level 8 with the transcript written (to nowhere):
// decoding, answering every call and the script console's transcript.
struct Nowhere : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_Level8HourReplay(benchmark::State& state) {
    std::string bytes = hour_of_level8();
    for (auto _ : state) {
        rec::Recording r;
        std::string why;
        if (!rec::decode(bytes, r, why)) state.SkipWithError(why.c_str());
        Nowhere nowhere;
        std::ostream os(&nowhere);
        plat::ScriptConsole shown(rec::transcript_items(r), os);
        rec::Replay rp(r, shown, rec::ReplayOptions{});
        fly_hour(rp);
        if (rp.first_difference()) state.SkipWithError("the replay differs");
    }
}
BENCHMARK(BM_Level8HourReplay)->Iterations(3)->Unit(benchmark::kMillisecond);

// The largest file the reader takes (64 MiB of the largest window events,
// cut short where the encoder stops)
// replayed with the transcript written (to nowhere): the process's peak
// memory above what it held before, against the goal of 64 MiB above the
// game's own. Run alone (--benchmark_filter=LargestFile): the peak is the
// process's.
void BM_LargestFileReplay(benchmark::State& state) {
    std::string bytes;
    // Made in place: growing it would leave a high-water mark above the
    // replay's.
    bytes.reserve(rec::MAX_FILE);
    {
        rec::Encoder enc([&](std::string_view b) { bytes.append(b); });
        enc.header(rec::Header{});
        // Until the encoder stops at the reader's bound.
        while (!enc.stopped()) {
            for (int i = 0; i < 1000000; ++i) {
                enc.tag(rec::Tag::Window);
                enc.u(100000);
                enc.u(100000);
            }
            enc.flush();
        }
    }
    double before = 0, after = 0;
#if defined(__unix__) || defined(__APPLE__)
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    before = static_cast<double>(u.ru_maxrss) / 1024;
#endif
    for (auto _ : state) {
        rec::Recording r;
        std::string why;
        if (!rec::decode(std::string(bytes), r, why)) state.SkipWithError(why.c_str());
        Nowhere nowhere;
        std::ostream os(&nowhere);
        plat::ScriptConsole shown(rec::transcript_items(r), os);
        rec::Replay rp(r, shown, rec::ReplayOptions{});
        try {
            rp.wait_key();
        } catch (const rec::CutShort&) {
        }
    }
#if defined(__unix__) || defined(__APPLE__)
    getrusage(RUSAGE_SELF, &u);
    after = static_cast<double>(u.ru_maxrss) / 1024;
#endif
    state.counters["file_mib"] = static_cast<double>(bytes.size()) / (1 << 20);
    // The bench's own copy was held before: the peak beyond it is the
    // replay's, its copy of the file included.
    state.counters["peak_mib_above_start"] = after - before;
}
BENCHMARK(BM_LargestFileReplay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
