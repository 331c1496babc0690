/*
 * Binds a recorder to one memory counter and reads that counter on demand. StartNew resolves the
 * name and returns a started recorder by value; LastValue goes through Valid each time, so
 * disposal or a later availability change takes effect at the next read.
 */
#include "engine/memory/ProfilerRecorder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vg::engine {

ProfilerRecorder ProfilerRecorder::StartNew(ProfilerCategory category, std::string_view statName,
                                            int capacity) {
  MemoryCounter counter{};
  if (category != ProfilerCategory::Memory || !MemoryCounters::TryFind(statName, counter)) {
    // Only the first 128 characters of the name are quoted, which bounds the message length.
    throw std::invalid_argument("no counter named \"" +
                                std::string(statName.substr(0, 128)) + "\" in this category");
  }
  if (std::string failure = MemoryCounters::RecorderStartFailure(counter); !failure.empty()) {
    throw std::runtime_error(failure);
  }
  ProfilerRecorder recorder;
  recorder.m_Counter = counter;
  recorder.m_Capacity = std::max(1, capacity);
  recorder.m_Started = true;
  return recorder;
}

bool ProfilerRecorder::Valid() const {
  return m_Started && MemoryCounters::IsCounterAvailable(m_Counter);
}

std::int64_t ProfilerRecorder::LastValue() const {
  return Valid() ? MemoryCounters::Read(m_Counter) : 0;
}

}  // namespace vg::engine
