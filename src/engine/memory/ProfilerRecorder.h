#pragma once
// A recorder of one engine counter (see MemoryCounters.h), holding its latest sample.
//
//   auto recorder = ProfilerRecorder::StartNew(ProfilerCategory::Memory, "System Used Memory");
//   if (recorder.Valid()) use(recorder.LastValue());
//   recorder.Dispose();
//
// The headless engine samples when the value is read, so LastValue is always current. A
// default-constructed or disposed recorder is invalid, and so is one whose counter the platform
// cannot read (MemoryCounters::SetCounterAvailable). Main thread only.

#include <cstdint>
#include <string_view>

#include "engine/memory/MemoryCounters.h"

namespace vg::engine {

enum class ProfilerCategory : int { Memory = 0 };

class ProfilerRecorder {
 public:
  ProfilerRecorder() = default;

  // Starts a recorder of the named counter holding `capacity` samples (at least 1). Throws
  // std::invalid_argument for a category or name without such a counter, and
  // std::runtime_error when the platform refuses to start it.
  static ProfilerRecorder StartNew(ProfilerCategory category, std::string_view statName,
                                   int capacity = 1);

  bool Valid() const;
  // The latest sample in bytes; 0 when invalid.
  std::int64_t LastValue() const;
  int Capacity() const { return m_Capacity; }
  void Dispose() { m_Started = false; }

 private:
  MemoryCounter m_Counter = MemoryCounter::SystemUsedMemory;
  int m_Capacity = 0;
  bool m_Started = false;
};

}  // namespace vg::engine
