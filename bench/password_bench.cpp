// What one login's password check costs at the default cost of new records,
// and what registration's record costs.
#include <benchmark/benchmark.h>

#include "account/account.h"

namespace {

void BM_LoginPasswordCheck(benchmark::State& state) {
    std::string record = dd::make_record("tester-password", dd::DEFAULT_ITERATIONS);
    for (auto _ : state) benchmark::DoNotOptimize(dd::password_check("tester-password", record));
}
BENCHMARK(BM_LoginPasswordCheck)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainTextCheck(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dd::password_check("tester-password", "tester-passworD"));
}
BENCHMARK(BM_PlainTextCheck);

void BM_NewRecord(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(dd::make_record("tester-password", dd::DEFAULT_ITERATIONS));
}
BENCHMARK(BM_NewRecord)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
