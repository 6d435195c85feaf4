// What a save costs with flushing: one 5-byte file (a save code) written
// whole and durably, as key 0 writes userdata.txt, in a folder made in the
// current one, so the figure is this disk's. Beside it the same write and
// rename without any flush, to show what the flushes cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "shell/files.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own in the current folder, removed afterwards.
struct Scratch {
    fs::path dir = fs::current_path() / "douding-save-bench";
    Scratch() { fs::create_directories(dir); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_DurableSave(benchmark::State& state) {
    Scratch s;
    const std::string path = (s.dir / "userdata.txt").string();
    for (auto _ : state)
        if (!dd::write_whole(path, "Wa000")) state.SkipWithError("the write failed");
    state.SetItemsProcessed(state.iterations());  // items/s: saves a second
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveWithoutFlushing(benchmark::State& state) {
    Scratch s;
    const fs::path path = s.dir / "userdata.txt", tmp = s.dir / "userdata.txt.tmp";
    for (auto _ : state) {
        std::ofstream(tmp, std::ios::binary) << "Wa000";
        fs::rename(tmp, path);
    }
    state.SetItemsProcessed(state.iterations());  // items/s: saves a second
}
BENCHMARK(BM_SaveWithoutFlushing)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
