// Cost of GLog calls whose level is below both thresholds: two comparisons, no allocation.

#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/log/GLog.h"


namespace {

using vg::core::GLog;
using vg::core::LogLevel;

void DisableDebug() {
  // The reset comes before the two levels so that it cannot undo them.
  GLog::ResetForTests();
  GLog::SetConsoleLogLevel(LogLevel::ALL);
  GLog::SetFileLogLevel(LogLevel::Info);
}

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(vg::bench::Allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_GLogDebugDisabled(benchmark::State& state) {
  DisableDebug();
  // Built before the count is taken, so its own heap block is left out. At 52 characters it
  // exceeds the usual small-string buffers, so a copy made by the call would show up as an
  // allocation.
  const std::string name = "a long enough name to defeat the small string buffer";
  const long long before = vg::bench::Allocations();
  for (auto _ : state) GLog::Debug(name);
  ReportAllocations(state, before);
}
BENCHMARK(BM_GLogDebugDisabled);

void BM_GLogDebugFormatDisabled(benchmark::State& state) {
  DisableDebug();
  const std::string name = "a long enough name to defeat the small string buffer";
  int frame = 0;
  const long long before = vg::bench::Allocations();
  for (auto _ : state) {
    // The arguments mix a changing integer, a long string and a double, so formatting or boxing
    // them would be likely to raise the allocation count.
    GLog::DebugFormat("[Frame] {0} {1} took {2:F2} ms", ++frame, name, 16.6);
    benchmark::DoNotOptimize(frame);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_GLogDebugFormatDisabled);

}  // namespace
