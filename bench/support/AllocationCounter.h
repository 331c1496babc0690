#pragma once
// Counts every allocation of the process by replacing the global operator new. Include it in
// exactly one source file of a benchmark program (each benchmark is one file) and report the
// difference of Allocations() before and after the timed loop per iteration.

#include <atomic>
#include <cstdlib>
#include <new>

namespace vg::bench {
inline std::atomic<long long> g_Allocations{0};
inline long long Allocations() { return g_Allocations.load(std::memory_order_relaxed); }
}  // namespace vg::bench

// The replaced new and delete are a matching pair, which GCC's mismatch warning cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  vg::bench::g_Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
