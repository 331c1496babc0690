#pragma once
// The device's performance level, worked out once per runtime and cached. The level comes from a
// detector: by default from the physical memory (engine::SystemInfo::SystemMemorySize): unknown
// memory -> Unknown, up to 4 GB -> Low, up to 6 GB -> Mid, more -> High. Platforms (and tests)
// may install their own detector. Main thread only.

#include <functional>
#include <string_view>

#include "engine/base/Delegate.h"

namespace vg::device {

class PerformanceSuggestion {
 public:
  enum class PerformanceLevel { Unknown = 0, Low = 1, Mid = 2, High = 3 };

  using LevelDetector = std::function<PerformanceLevel()>;

  // The cached level; detected on the first call of the runtime that finds none.
  static PerformanceLevel GetPerformanceLevel();
  // Accepts only 1 (Low), 2 (Mid) and 3 (High): stores it as the current level and raises
  // OnPerformanceLevelChanged. Other values are ignored.
  static void OverridePerformanceLevel(int level);
  static engine::Event<PerformanceLevel>& OnPerformanceLevelChanged();

  // Replaces the detector (empty: the default one); returns the previous one. The cached level
  // of the current runtime is dropped, so the next read detects again.
  static LevelDetector SetLevelDetector(LevelDetector detector);
  // The default detection from a memory size in MB.
  static PerformanceLevel LevelForMemory(long long memoryMb);

  PerformanceSuggestion() = delete;
};

// "Unknown", "Low", "Mid", "High".
std::string_view PerformanceLevelName(PerformanceSuggestion::PerformanceLevel level);

}  // namespace vg::device
