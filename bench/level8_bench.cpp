// Level 8's frame on the POSIX backend: the time to build and write one
// frame and the bytes it writes, against the same frame drawn the naive way
// (clear the whole screen, one colour escape per cell); and the real step
// period (clear, draw, poll W, wait 50 ms) against the 50 ms it must take.
// The frame should cost well under 1 % of the step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "chapter2/flight.h"
#include "shell/platform/frontend/terminal/console.h"
#include "shell/state.h"
#include "shell/toolkit.h"

namespace {

using dd::flight::Flight;

// A busy frame: the first gate in view, walls, both labels, the jetpack.
Flight busy_flight() {
    Flight fl = dd::flight::start(1);
    fl.col = 165;
    fl.row = 9;
    dd::flight::update(fl);
    return fl;
}

// Output into a scratch file (so the bytes can be counted), input from a
// pipe nobody writes to (so sleeps really sleep).
struct Rig {
    int in[2] = {-1, -1};
    std::FILE* out = nullptr;
    std::unique_ptr<plat::Console> con;

    Rig() {
        if (::pipe(in) != 0) std::perror("pipe");
        out = std::tmpfile();
        plat::PosixOptions o;
        o.in_fd = in[0];
        o.out_fd = ::fileno(out);
        o.signals = false;
        o.probe_ms = 0;
        o.charset = plat::PosixOptions::Charset::Utf8;
        con = plat::make_posix_console(o);
        dd::set_console(con.get());
    }
    ~Rig() {
        con.reset();
        dd::set_console(nullptr);
        std::fclose(out);
        ::close(in[0]);
        ::close(in[1]);
    }
    long written() const {
        struct stat st {};
        ::fstat(::fileno(out), &st);
        return static_cast<long>(st.st_size);
    }
};

void BM_Level8FramePosix(benchmark::State& state) {
    Rig rig;
    Flight fl = busy_flight();
    dd::difficulty = 2;
    // One frame first, so the count below is for frames in steady state.
    rig.con->clear();
    dd::flight::frame(dd::Handle{}, fl);
    rig.con->flush();
    const long before = rig.written();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rig.con->clear();
        dd::flight::frame(dd::Handle{}, fl);
        rig.con->flush();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes_per_frame"] = static_cast<double>(rig.written() - before) / n;
    state.counters["share_of_step_pct"] = ms / n / 50.0 * 100.0;
}
BENCHMARK(BM_Level8FramePosix);

// The same frame as a program that clears the screen and sets the colour
// before every cell would send it, one write a line.
void BM_Level8FrameNaive(benchmark::State& state) {
    std::FILE* out = std::tmpfile();
    const int fd = ::fileno(out);
    const Flight fl = busy_flight();
    auto glyph = [&](int r, int c, int& attr) -> const char* {
        if (r == fl.row && c == fl.col) return attr = 7, "我";
        if (r == fl.row && c == fl.col - 1) return attr = 9, "喷";
        switch (fl.field.at(r, c)) {
        case dd::flight::WALL: return attr = 10, "墙";
        case dd::flight::DOOR: return attr = 9, "门";
        case dd::flight::UPPER: return attr = 9, "上";
        case dd::flight::LOWER: return attr = 12, "下";
        default: return attr = 7, "  ";
        }
    };
    auto sgr = [](int attr) {
        const int fg = attr & 7;
        const int ansi = ((fg & 1) << 2) | (fg & 2) | ((fg & 4) >> 2);  // BGR to RGB
        return "\x1b[0;" + std::to_string((attr & 8 ? 90 : 30) + ansi) + "m";
    };
    long bytes = 0;
    for (auto _ : state) {
        std::string line = "\x1b[2J\x1b[H" + sgr(14) + "stage line\r\n" + sgr(9) + "mileage\r\n";
        bytes += static_cast<long>(::write(fd, line.data(), line.size()));
        for (int r = 0; r < dd::flight::ROWS; ++r) {
            line.clear();
            for (int c = fl.col - 2; c < fl.col + 18; ++c) {
                int attr = 7;
                const char* g = glyph(r, c, attr);
                line += sgr(attr);
                line += g;
            }
            line += "\r\n";
            bytes += static_cast<long>(::write(fd, line.data(), line.size()));
        }
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    std::fclose(out);
}
BENCHMARK(BM_Level8FrameNaive);

// A whole step as the flight runs it, on the real clock: the overhead is
// what the step takes beyond its 50 ms sleep.
void BM_Level8StepPeriod(benchmark::State& state) {
    Rig rig;
    Flight fl = busy_flight();
    double over_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        dd::cls(dd::Handle{});
        dd::flight::frame(dd::Handle{}, fl);
        benchmark::DoNotOptimize(dd::held(dd::Handle{}, 'W'));
        dd::wait(dd::Handle{}, 0.05);
        over_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() - 50.0;
    }
    state.counters["overhead_ms"] = over_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level8StepPeriod)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
