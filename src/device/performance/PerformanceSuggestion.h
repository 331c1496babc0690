#pragma once
// The device's performance level (Low, Mid, High), worked out once per runtime from the GPU
// (vendor and device name rules; the common rule on processor count and memory sizes) and
// cached; overrides replace it for the rest of the run and raise OnPerformanceLevelChanged.
// The same class sets the pipeline asset's render scale and the global shader float
// "_G_Texture_Bias" before every game camera renders, by level. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Delegate.h"

namespace vg::engine {
class Camera;
class ScriptableRenderContext;
}  // namespace vg::engine

namespace vg::device {

class PerformanceSuggestion {
 public:
  enum class PerformanceLevel : int { Unknown = 0, Low = 1, Mid = 2, High = 3 };

  using LevelDetector = std::function<PerformanceLevel()>;

  // The cached level; computed on the first call of the runtime that finds none (writing the
  // device report to the log). Never Unknown.
  static PerformanceLevel GetPerformanceLevel();
  // Accepts only 1 (Low), 2 (Mid) and 3 (High): stores it as the current level and raises
  // OnPerformanceLevelChanged, also for a repeat. Other values are ignored.
  static void OverridePerformanceLevel(int level);
  static engine::Event<PerformanceLevel>& OnPerformanceLevelChanged();
  // The graphics device name; on an "ARM" vendor "{name} MP{shader cores}".
  static std::string GetGPUName();

  // Subscribes OnBeginCameraRendering to the current runtime's begin-camera-rendering
  // notification (once per runtime).
  static void Initialize();
  static void OnBeginCameraRendering(engine::ScriptableRenderContext& context,
                                     engine::Camera& camera);

  // The level by the rules, from the device profile (no caching, no report).
  static PerformanceLevel ComputeLevel();
  // The render scale that covers the level's target size on a camera of that pixel size.
  static float RenderScaleFor(PerformanceLevel level, int pixelWidth, int pixelHeight);

  // For tests: replaces the rules (empty: the rules again; its answer is used as given, an
  // Unknown one uncached); returns the previous detector. The
  // cached level of the current runtime is dropped, so the next read computes again.
  static LevelDetector SetLevelDetector(LevelDetector detector);
  // Back to the rules, without subscribers (between tests).
  static void ResetForTests();

  PerformanceSuggestion() = delete;
};

// "Unknown", "Low", "Mid", "High".
std::string_view PerformanceLevelName(PerformanceSuggestion::PerformanceLevel level);

}  // namespace vg::device
