#pragma once
// Counts every allocation of the process by replacing the global operator new. Include it in
// exactly one source file of a benchmark program (each benchmark is one file) and report the
// difference of Allocations() before and after the timed loop per iteration.
// To find where an allocation comes from, TraceAllocations(true) has every later allocation
// print its call stack to stderr (at most `limit` of them), e.g. after a warm-up.

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace vg::bench {
inline std::atomic<long long> g_Allocations{0};
inline long long Allocations() { return g_Allocations.load(std::memory_order_relaxed); }
inline std::atomic<int> g_TracedAllocations{0};
inline thread_local bool t_Tracing = false;
inline void TraceAllocations(bool on, int limit = 20) {
  if (on) {
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, so that it does not allocate inside new
  }
  g_TracedAllocations.store(on ? limit : 0, std::memory_order_relaxed);
}
inline void TraceAllocation(std::size_t size) {
  if (t_Tracing || g_TracedAllocations.load(std::memory_order_relaxed) <= 0) return;
  if (g_TracedAllocations.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
  t_Tracing = true;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "allocation of %zu bytes:\n", size);
  if (n > 0) (void)!write(2, line, static_cast<std::size_t>(n));
  void* frames[32];
  backtrace_symbols_fd(frames, backtrace(frames, 32), 2);
  t_Tracing = false;
}
}  // namespace vg::bench

// The replaced new and delete are a matching pair, which GCC's mismatch warning cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  vg::bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
  vg::bench::TraceAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
