// Time of one site's monthly and hourly climate through the shared library as a caller loads it.
// Run: build-*/bench/bench_climgen_e2e (with the climate data files of the build).
#include <dlfcn.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "klimgen.h"

namespace {

// Opens the library when constructed and closes it when destroyed. RTLD_NOW resolves the symbols
// at load time, so an unresolved one fails here and not within a timed call.
struct Library {
  void* handle = dlopen(KLIMGEN64_PATH, RTLD_NOW | RTLD_LOCAL);
  ~Library() {
    if (handle) dlclose(handle);
  }
};

const std::string kDataFolder = KLIMGEN_DATA_DIR;

// Record and Fn must belong to the entry named, because the cast of the looked-up address checks
// nothing.
template <typename Record, typename Fn>
void runSite(benchmark::State& state, const char* entry) {
  Library lib;
  if (!lib.handle) {
    state.SkipWithError(dlerror());
    return;
  }
  auto fn = reinterpret_cast<Fn>(dlsym(lib.handle, entry));
  // One record is allocated before the loop and reused, which keeps the allocation out of the
  // measured time.
  auto record = std::make_unique<Record>();
  for (auto _ : state) {
    fn(record.get(), 47.3833f, 8.5667f, 556.0f, -1.0f, KLIMGEN_SITE_AUTO, kDataFolder.c_str());
    benchmark::DoNotOptimize(record->status);
  }
  // Only the last call's status is examined, after the timing: -995 and anything lower is a
  // failure, so -999 fails and -990 passes.
  if (record->status <= -995) {
    static std::string message;
    message = "the call failed with status " + std::to_string(static_cast<int>(record->status));
    state.SkipWithError(message.c_str());
  }
}

void BM_MonthlyClimateZurich(benchmark::State& state) {
  runSite<TClimateMonthlyResult, KlimgenCalcMonthlyFn>(state, "Calc_KavoDv3");
}
void BM_HourlyClimateZurich(benchmark::State& state) {
  runSite<TClimateHourlyResult, KlimgenCalcHourlyFn>(state, "Calc_KavoDv2");
}

BENCHMARK(BM_MonthlyClimateZurich)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HourlyClimateZurich)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
