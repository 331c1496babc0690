/*
 * Hands free allocator memory back to the system for full collections and finaliser waits, and
 * keeps the bookkeeping of these calls. Both entry points build a GcCall, which Remember stamps
 * with the frame, counts and appends to a bounded history held as an extension of the current
 * runtime. Without a current runtime the trimming still happens, nothing is recorded and the
 * queries answer zero or empty.
 */
#include "engine/memory/GarbageCollector.h"

#include <malloc.h>

#include <algorithm>

#include "engine/loop/Runtime.h"

namespace vg::engine {
namespace {

class GarbageCollectorRecord final : public RuntimeExtension {
 public:
  explicit GarbageCollectorRecord(Runtime&) {}
  std::array<int, GarbageCollector::MaxGeneration + 1> collections{};
  int finalizerWaits = 0;
  std::deque<GcCall> recent;
};

GarbageCollectorRecord* Record() {
  Runtime* runtime = Runtime::TryCurrent();
  return runtime ? &runtime->Extension<GarbageCollectorRecord>() : nullptr;
}

void Remember(GcCall call) {
  GarbageCollectorRecord* record = Record();
  if (record == nullptr) return;
  if (call.kind == GcCall::Kind::Collect) {
    // Unchecked index: it relies on Collect having clamped the generation to 0..2.
    ++record->collections[static_cast<std::size_t>(call.generation)];
  } else {
    ++record->finalizerWaits;
  }
  call.frame = Runtime::Current().TimeData().frameCount;
  // The oldest entry goes first, so the history never exceeds kKeptCalls; the totals above keep
  // counting.
  if (record->recent.size() == GarbageCollector::kKeptCalls) record->recent.pop_front();
  record->recent.push_back(call);
}

}  // namespace

void GarbageCollector::Collect(int generation, GCCollectionMode mode) {
  generation = std::clamp(generation, 0, MaxGeneration);
  GcCall call;
  call.kind = GcCall::Kind::Collect;
  call.generation = generation;
  call.mode = mode;
  if (generation == MaxGeneration) {
    ::malloc_trim(0);
    call.trimmed = true;
  }
  Remember(call);
}

void GarbageCollector::WaitForPendingFinalizers() {
  ::malloc_trim(0);
  GcCall call;
  call.kind = GcCall::Kind::WaitForPendingFinalizers;
  call.trimmed = true;
  Remember(call);
}

int GarbageCollector::CollectionCount(int generation) {
  GarbageCollectorRecord* record = Record();
  if (record == nullptr || generation < 0 || generation > MaxGeneration) return 0;
  return record->collections[static_cast<std::size_t>(generation)];
}

int GarbageCollector::WaitForPendingFinalizersCount() {
  GarbageCollectorRecord* record = Record();
  return record ? record->finalizerWaits : 0;
}

const std::deque<GcCall>& GarbageCollector::RecentCalls() {
  // Static, so the returned reference stays valid when there is no runtime.
  static const std::deque<GcCall> kNone;
  GarbageCollectorRecord* record = Record();
  return record ? record->recent : kNone;
}

void GarbageCollector::ClearRecentCalls() {
  if (GarbageCollectorRecord* record = Record()) record->recent.clear();
}

}  // namespace vg::engine
