/*
 * Rates the device as Low, Mid or High and remembers the answer in an extension of the current
 * runtime. A read detects the level if none is cached, an override replaces the cached level and
 * raises the change event, and a new detector clears it so that the next read detects again.
 */
#include "device/PerformanceSuggestion.h"

#include <optional>

#include "engine/device/SystemInfo.h"
#include "engine/loop/Runtime.h"

namespace vg::device {
namespace {

using Level = PerformanceSuggestion::PerformanceLevel;

// The level of one runtime: detected once, or set by an override.
class PerformanceState final : public engine::RuntimeExtension {
 public:
  explicit PerformanceState(engine::Runtime&) {}
  std::optional<Level> level;
};

PerformanceSuggestion::LevelDetector& Detector() {
  static PerformanceSuggestion::LevelDetector detector;
  return detector;
}

Level Detect() {
  // An empty std::function tests false, so clearing the detector brings back the memory rule.
  if (const auto& detector = Detector()) return detector();
  return PerformanceSuggestion::LevelForMemory(engine::SystemInfo::SystemMemorySize());
}

}  // namespace

PerformanceSuggestion::PerformanceLevel PerformanceSuggestion::LevelForMemory(long long memoryMb) {
  // The upper bounds are inclusive: 4096 is still Low, 6000 passes the first bound and gives Mid,
  // and 6145 gives High.
  if (memoryMb <= 0) return Level::Unknown;
  if (memoryMb <= 4096) return Level::Low;
  if (memoryMb <= 6144) return Level::Mid;
  return Level::High;
}

PerformanceSuggestion::PerformanceLevel PerformanceSuggestion::GetPerformanceLevel() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  // Without a runtime there is nowhere to cache, so such calls detect afresh.
  if (runtime == nullptr) return Detect();
  auto& state = runtime->Extension<PerformanceState>();
  // A detected Unknown also fills the optional, so it is kept and not detected again.
  if (!state.level) state.level = Detect();
  return *state.level;
}

void PerformanceSuggestion::OverridePerformanceLevel(int level) {
  // The range check comes before the cast, so 0 or 4 changes nothing and raises no event.
  if (level < static_cast<int>(Level::Low) || level > static_cast<int>(Level::High)) return;
  const auto value = static_cast<Level>(level);
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    runtime->Extension<PerformanceState>().level = value;
  }
  // Listeners are told even when no runtime exists to store the value.
  OnPerformanceLevelChanged().Invoke(value);
}

engine::Event<PerformanceSuggestion::PerformanceLevel>&
PerformanceSuggestion::OnPerformanceLevelChanged() {
  static engine::Event<PerformanceLevel> event;
  return event;
}

PerformanceSuggestion::LevelDetector PerformanceSuggestion::SetLevelDetector(
    LevelDetector detector) {
  LevelDetector previous = std::exchange(Detector(), std::move(detector));
  if (engine::Runtime* runtime = engine::Runtime::TryCurrent()) {
    // No extension means no level has been cached, so there is nothing to drop.
    if (auto* state = runtime->FindExtension<PerformanceState>()) state->level.reset();
  }
  return previous;
}

std::string_view PerformanceLevelName(PerformanceSuggestion::PerformanceLevel level) {
  switch (level) {
    case Level::Low: return "Low";
    case Level::Mid: return "Mid";
    case Level::High: return "High";
    default: return "Unknown";
  }
}

}  // namespace vg::device
