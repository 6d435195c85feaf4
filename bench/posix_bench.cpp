// The terminal console on a pseudo-terminal: what a full redraw of the main
// menu costs, and how true the typewriter keeps its 30 ms a byte.
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "menu/menu.h"
#include "shell/platform/forward.h"
#include "shell/platform/gbk.h"
#include "shell/platform/frontend/terminal/console.h"
#include "shell/state.h"
#include "shell/toolkit.h"

namespace {

// A pseudo-terminal whose screen side is read (and counted) by a thread, as
// a terminal emulator would.
struct Pty {
    int master = -1, slave = -1;
    std::atomic<long long> bytes{0};
    std::atomic<bool> stop{false};
    std::thread reader;

    Pty() {
        winsize ws{};
        ws.ws_row = 40;
        ws.ws_col = 100;
        openpty(&master, &slave, nullptr, nullptr, &ws);
        reader = std::thread([this] {
            char b[65536];
            while (!stop) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                ssize_t n = read(master, b, sizeof b);
                if (n > 0) bytes += n;
            }
        });
    }
    ~Pty() {
        stop = true;
        reader.join();
        close(master);
        close(slave);
    }
    std::unique_ptr<plat::Console> console() {
        plat::PosixOptions o;
        o.in_fd = o.out_fd = slave;
        o.signals = false;
        o.probe_ms = 0;
        o.charset = plat::PosixOptions::Charset::Utf8;
        return plat::make_posix_console(o);
    }
};

void BM_MainMenuRedraw(benchmark::State& state) {
    Pty pty;
    auto con = pty.console();
    dd::set_console(con.get());
    dd::reset_state(0);
    dd::main_menu_draw(dd::Handle{});
    con->flush();
    usleep(50000);
    long long start = pty.bytes;
    for (auto _ : state) {
        dd::main_menu_draw(dd::Handle{});
        con->flush();
    }
    usleep(50000);
    state.counters["bytes_per_redraw"] =
        static_cast<double>(pty.bytes - start) / static_cast<double>(state.iterations());
    dd::set_console(nullptr);
}
BENCHMARK(BM_MainMenuRedraw)->Unit(benchmark::kMicrosecond);

// Passes everything to the terminal console and notes when each byte of
// text was handed over.
class Timed final : public plat::ForwardConsole {
public:
    using ForwardConsole::ForwardConsole;
    std::vector<std::int64_t> at;  // steady ns per write

    void write(std::string_view gbk) override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        at.push_back(static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec);
        inner_.write(gbk);
    }
};

// 1,000 bytes of story at 30 ms a byte: 30 s of real time per run.
void BM_TypewriterPacing(benchmark::State& state) {
    Pty pty;
    auto con = pty.console();
    std::string story;
    while (story.size() < 1000) story += plat::utf8_to_gb18030("豆丁闯关");
    story.resize(1000);
    double total_err = 0, max_lag = 0, drift = 0;
    for (auto _ : state) {
        Timed t(*con);
        dd::set_console(&t);
        dd::print(story, dd::Handle{});
        dd::set_console(nullptr);
        // print writes each byte, then waits for its deadline; the line
        // break at the end comes one interval after the last byte.
        const auto& at = t.at;
        std::int64_t t0 = at.front();
        for (size_t i = 0; i < 1000 && i < at.size(); ++i) {
            double lag = static_cast<double>(at[i] - t0) / 1e6 - 30.0 * static_cast<double>(i);
            max_lag = std::max(max_lag, lag);
        }
        double total = static_cast<double>(at.back() - t0) / 1e6;
        total_err = (total - 30.0 * 1000) / (30.0 * 1000) * 100.0;
        drift = static_cast<double>(at[999] - t0) / 1e6 - 30.0 * 999;
    }
    state.counters["total_error_pct"] = total_err;
    state.counters["max_byte_lag_ms"] = max_lag;
    state.counters["last_byte_drift_ms"] = drift;
}
BENCHMARK(BM_TypewriterPacing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
