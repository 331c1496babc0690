/*
 * Sets the bias and enabled state of the StreamingController on the same node from the config of
 * the current performance level, and keeps a readable status of texture streaming. Awake finds the
 * controller, subscribes to level changes and does a first pass; each later change repeats
 * ApplyConfig and then RefreshStatus. The order matters because RefreshStatus reads back from the
 * controller what ApplyConfig has just written.
 */
#include "device/performance/StreamingBiasController.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/object/TypeRegistry.h"
#include "engine/render/TextureStreaming.h"
#include "engine/scene/Scenode.h"

namespace vg::device {

namespace {
// The streaming counters are divided by this, so 268435456 becomes 256 MB.
constexpr float kBytesPerMB = 1048576.0f;
}  // namespace

StreamingBiasController::TierConfig StreamingBiasController::GetConfigForLevel(
    PerformanceLevel level) const {
  switch (level) {
    case PerformanceLevel::Low: return mLowConfig;
    case PerformanceLevel::High: return mHighConfig;
    // Unknown shares the mid config.
    default: return mMidConfig;
  }
}

void StreamingBiasController::ApplyConfig() {
  engine::StreamingController* controller = mStreamingCtrl.Get();
  if (!controller) return;
  // The bias stays 0 when streaming is inactive or the tier is disabled, so a value from an
  // earlier level does not linger on the controller.
  float bias = 0.0f;
  if (engine::TextureStreaming::streamingMipmapsActive()) {
    const TierConfig tier = GetConfigForLevel(PerformanceSuggestion::GetPerformanceLevel());
    controller->SetEnabled(tier.enabled);
    bias = tier.enabled ? tier.bias : 0.0f;
  } else {
    controller->SetEnabled(false);
  }
  controller->SetStreamingMipmapBias(bias);
}

void StreamingBiasController::RefreshStatus() {
  using engine::TextureStreaming;
  engine::StreamingController* controller = mStreamingCtrl.Get();
  mStreamingMipmapsActive = TextureStreaming::streamingMipmapsActive();
  mDeviceLevel = PerformanceSuggestion::GetPerformanceLevel();
  // Without a controller these two fields keep their previous values, which is why the status text
  // below tests for the controller before it looks at them.
  if (controller) {
    mStreamingControllerEnabled = controller->enabled();
    mCurrentMipmapBias = controller->streamingMipmapBias();
  }
  mStreamingTextureCount = TextureStreaming::streamingTextureCount();
  mMipmapUploadCount = TextureStreaming::streamingMipmapUploadCount();
  mCurrentTextureMemoryMB = static_cast<float>(TextureStreaming::currentTextureMemory()) / kBytesPerMB;
  mTargetTextureMemoryMB = static_cast<float>(TextureStreaming::targetTextureMemory()) / kBytesPerMB;
  mStreamingIsReducing = mCurrentTextureMemoryMB < mTargetTextureMemoryMB;

  const std::string_view levelName = PerformanceLevelName(mDeviceLevel);
  // The first obstacle found is the one reported, from the absent component down to no textures
  // taking part; the full figures appear only when none applies.
  if (!controller) {
    mStatusText = "缺少 StreamingController 组件，无法控制纹理流送";
  } else if (!mStreamingMipmapsActive) {
    mStatusText = "质量设置中未开启 Mipmap Streaming";
  } else if (!mStreamingControllerEnabled) {
    mStatusText = fmt::format("{0}端已禁用 StreamingController", levelName);
  } else if (mStreamingTextureCount <= 0) {
    mStatusText = "Streaming 已开启，但没有纹理参与";
  } else {
    mStatusText = fmt::format("Streaming ({0}端 {1}, bias={2}) | {3} 张纹理 | 显存 {4:.0f}/{5:.0f}MB | {6}",
                              levelName, GetConfigForLevel(mDeviceLevel).enabled ? "启用" : "禁用",
                              mCurrentMipmapBias, mStreamingTextureCount, mCurrentTextureMemoryMB,
                              mTargetTextureMemoryMB, mStreamingIsReducing ? "已降低" : "未降低");
  }
}

void StreamingBiasController::Awake() {
  // Must come before ApplyConfig, which returns without effect while mStreamingCtrl is empty.
  mStreamingCtrl = engine::Ref<engine::StreamingController>(GetComponent<engine::StreamingController>());
  m_OnLevelChanged = engine::Delegate<void(PerformanceLevel)>::Bind(*this, &StreamingBiasController::OnLevelChanged);
  PerformanceSuggestion::OnPerformanceLevelChanged().Add(m_OnLevelChanged);
  m_Subscribed = true;
  ApplyConfig();
  RefreshStatus();
}

void StreamingBiasController::OnDestroy() {
  if (!m_Subscribed) return;
  PerformanceSuggestion::OnPerformanceLevelChanged().Remove(m_OnLevelChanged);
  m_Subscribed = false;
}

// The argument is ignored: ApplyConfig and RefreshStatus read the level again through
// GetPerformanceLevel, which depends on the override being stored before the event is raised.
void StreamingBiasController::OnLevelChanged(PerformanceLevel) {
  try {
    ApplyConfig();
    RefreshStatus();
  } catch (...) {
    engine::ReportHandlerFailure("OnPerformanceLevelChanged");
  }
}

// Scene data: {"enabled": bool, "bias": float}, absent members keep their defaults.
void from_json(const nlohmann::json& data, StreamingBiasController::TierConfig& tier) {
  // The fallback is the value tier already holds. {"bias": 1.5} therefore changes the bias and
  // leaves enabled as it was; a member of the wrong type throws.
  tier.enabled = data.value("enabled", tier.enabled);
  tier.bias = data.value("bias", tier.bias);
}

void RegisterStreamingBiasTypes() {
  engine::TypeRegistry::Instance()
      .Register<StreamingBiasController, engine::Behaviour>("StreamingBiasController")
      .Field("mLowConfig", &StreamingBiasController::mLowConfig)
      .Field("mMidConfig", &StreamingBiasController::mMidConfig)
      .Field("mHighConfig", &StreamingBiasController::mHighConfig);
}

}  // namespace vg::device
