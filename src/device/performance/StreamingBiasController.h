#pragma once
// Tunes texture streaming per device level on the camera's node: enables the engine's
// streaming controller there (or not) and sets its mip bias from one tier per level, when it
// wakes and at each level change; the status fields describe the outcome for inspection.
// Main thread only.

#include <string>

#include "device/performance/PerformanceSuggestion.h"
#include "engine/base/Delegate.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class StreamingController;
}

namespace vg::device {

void RegisterStreamingBiasTypes();

class StreamingBiasController final : public engine::Behaviour {
 public:
  using PerformanceLevel = PerformanceSuggestion::PerformanceLevel;
  struct TierConfig {
    bool enabled = true;
    float bias = 0.0f;  // mip levels
  };

  // Without a streaming controller on the node: nothing. With mipmap streaming active in the
  // quality settings: the tier of the current level decides (disabled tier: bias 0); without
  // it: the controller is disabled and the bias 0.
  void ApplyConfig();
  void RefreshStatus();
  // Low: the low tier, High: the high tier, any other level: the mid tier.
  TierConfig GetConfigForLevel(PerformanceLevel level) const;

  void Awake() override;
  void OnDestroy() override;

  TierConfig mLowConfig{true, 1.0f};
  TierConfig mMidConfig{true, 0.0f};
  TierConfig mHighConfig{true, 0.0f};

  // Status, refreshed together.
  bool mStreamingControllerEnabled = false;
  float mCurrentMipmapBias = 0.0f;
  PerformanceLevel mDeviceLevel = PerformanceLevel::Unknown;
  bool mStreamingMipmapsActive = false;
  int mStreamingTextureCount = 0;
  int mMipmapUploadCount = 0;
  float mCurrentTextureMemoryMB = 0.0f;
  float mTargetTextureMemoryMB = 0.0f;
  bool mStreamingIsReducing = false;
  std::string mStatusText = "未初始化";

 protected:
  bool ReceivesFrameCalls() const override { return false; }

 private:
  void OnLevelChanged(PerformanceLevel level);

  engine::Ref<engine::StreamingController> mStreamingCtrl;
  engine::Delegate<void(PerformanceLevel)> m_OnLevelChanged;
  bool m_Subscribed = false;
};

}  // namespace vg::device
