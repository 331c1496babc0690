#pragma once
// The host runtime's garbage collector, as far as a C++ program has one. There is no managed heap,
// so generation 0 and 1 collections free nothing and are only counted; a generation 2 (full)
// collection and the wait for pending finalisers hand the C allocator's free memory back to the
// system (malloc_trim). Every call is counted per runtime and the latest ones are kept, so callers'
// sequences can be checked. Main thread only.

#include <array>
#include <cstdint>
#include <deque>

namespace vg::engine {

enum class GCCollectionMode : int { Default = 0, Forced = 1, Optimized = 2 };

struct GcCall {
  enum class Kind : int { Collect = 0, WaitForPendingFinalizers = 1 };
  Kind kind = Kind::Collect;
  int generation = 0;  // Collect only
  GCCollectionMode mode = GCCollectionMode::Default;
  std::int64_t frame = 0;
  // Whether the call handed free memory back to the system.
  bool trimmed = false;
};

class GarbageCollector {
 public:
  static constexpr int MaxGeneration = 2;
  // The most recent calls kept per runtime.
  static constexpr std::size_t kKeptCalls = 256;

  // A generation outside 0..MaxGeneration counts as MaxGeneration (negative as 0).
  static void Collect(int generation, GCCollectionMode mode = GCCollectionMode::Forced);
  static void WaitForPendingFinalizers();

  // Collections of the generation in the current runtime.
  static int CollectionCount(int generation);
  static int WaitForPendingFinalizersCount();
  // The latest calls of the current runtime, oldest first.
  static const std::deque<GcCall>& RecentCalls();
  static void ClearRecentCalls();
};

}  // namespace vg::engine
