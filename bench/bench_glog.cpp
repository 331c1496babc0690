// Cost of GLog calls whose level is below both thresholds: two comparisons, no allocation.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/log/GLog.h"

namespace {
std::atomic<long long> g_Allocations{0};
}  // namespace

// Counts every allocation of the process; the replaced new and delete are a matching pair, which
// GCC's mismatch warning cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vg::core::GLog;
using vg::core::LogLevel;

void DisableDebug() {
  GLog::ResetForTests();
  GLog::SetConsoleLogLevel(LogLevel::ALL);
  GLog::SetFileLogLevel(LogLevel::Info);
}

void ReportAllocations(benchmark::State& state, long long before) {
  state.counters["allocs_per_iter"] = benchmark::Counter(
      static_cast<double>(g_Allocations.load() - before) / static_cast<double>(state.iterations()));
}

void BM_GLogDebugDisabled(benchmark::State& state) {
  DisableDebug();
  const std::string name = "a long enough name to defeat the small string buffer";
  const long long before = g_Allocations.load();
  for (auto _ : state) GLog::Debug(name);
  ReportAllocations(state, before);
}
BENCHMARK(BM_GLogDebugDisabled);

void BM_GLogDebugFormatDisabled(benchmark::State& state) {
  DisableDebug();
  const std::string name = "a long enough name to defeat the small string buffer";
  int frame = 0;
  const long long before = g_Allocations.load();
  for (auto _ : state) {
    GLog::DebugFormat("[Frame] {0} {1} took {2:F2} ms", ++frame, name, 16.6);
    benchmark::DoNotOptimize(frame);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_GLogDebugFormatDisabled);

}  // namespace
