#include "assets/memory/MemoryStartUp.h"

#include <algorithm>
#include <cmath>

#include "assets/memory/MemoryMonitor.h"
#include "assets/memory/MemorySystem.h"
#include "core/log/GLog.h"
#include "engine/object/TypeRegistry.h"

namespace vg::assets {

namespace {

constexpr std::string_view kInvalidFormat = "[MemoryStartUp] Invalid {0}={1}; normalized to {2}.";

// Applies the rules to one value at a time: a changed value is written and, when asked, logged.
class Normalizer {
 public:
  explicit Normalizer(bool logWarnings) : m_LogWarnings(logWarnings) {}

  // clamp lo to hi
  template <class I>
  void Clamp(std::string_view name, I& value, I lo, I hi) const {
    Set(name, value, std::clamp(value, lo, hi));
  }
  // then at least min
  template <class I>
  void AtLeast(std::string_view name, I& value, I min) const {
    if (value < min) Set(name, value, min);
  }
  // negative becomes fallback
  template <class I>
  void NegativeBecomes(std::string_view name, I& value, I fallback) const {
    if (value < 0) Set(name, value, fallback);
  }
  // non-negative, else fallback: a finite value of at least 0 stays
  void NonNegative(std::string_view name, float& value, float fallback) const {
    SetFloat(name, value, std::isfinite(value) && value >= 0.0f ? value : fallback);
  }
  // range lo to hi, else fallback: a finite value is clamped, anything else takes the fallback
  void Range(std::string_view name, float& value, float lo, float hi, float fallback) const {
    SetFloat(name, value, std::isfinite(value) ? std::clamp(value, lo, hi) : fallback);
  }
  void AtLeastFloat(std::string_view name, float& value, float min) const {
    if (value < min) SetFloat(name, value, min);
  }

 private:
  // Within a millionth of the larger magnitude counts as the same value.
  static bool NearlyEqual(float a, float b) {
    if (a == b) return true;
    const double diff = std::fabs(static_cast<double>(a) - static_cast<double>(b));
    const double magnitude =
        std::max(std::fabs(static_cast<double>(a)), std::fabs(static_cast<double>(b)));
    return diff < magnitude * 1e-6;
  }

  template <class I>
  void Set(std::string_view name, I& value, I normalized) const {
    if (normalized == value) return;
    if (m_LogWarnings) core::GLog::WarningFormat(kInvalidFormat, name, value, normalized);
    value = normalized;
  }
  void SetFloat(std::string_view name, float& value, float normalized) const {
    if (NearlyEqual(value, normalized)) return;
    if (m_LogWarnings) core::GLog::WarningFormat(kInvalidFormat, name, value, normalized);
    value = normalized;
  }

  bool m_LogWarnings;
};

}  // namespace

engine::Ref<core::SystemBase> MemoryStartUp::CreateSystem(core::GameManager& manager) {
  ValidateAndNormalize(true);
  engine::Ref<MemorySystem> system = engine::Object::Create<MemorySystem>();
  system->Init(*this, manager);
  return system;
}

void MemoryStartUp::ValidateAndNormalize(bool logWarnings) {
  const Normalizer n(logWarnings);
  n.Clamp("CheckIntervalTime", checkIntervalTime, 1, 3600);
  n.Clamp("FullCleanPassCount", fullCleanPassCount, 1, 4);
  n.NonNegative("HardCleanCooldownSeconds", hardCleanCooldownSeconds, 60.0f);
  n.NonNegative("FullCleanCooldownSeconds", fullCleanCooldownSeconds, 60.0f);
  n.NonNegative("QexAssetOperationTimeoutSeconds", qexAssetOperationTimeoutSeconds, 10.0f);
  n.NonNegative("ResourcesOperationTimeoutSeconds", resourcesOperationTimeoutSeconds, 30.0f);
  n.NonNegative("ResumeCleanupGraceSeconds", resumeCleanupGraceSeconds, 1.0f);

  n.Range("LightGCThresholdRate", lightGCThresholdRate, 0.01f, 0.95f, 0.55f);
  n.Range("NormalGCThresholdRate", normalGCThresholdRate, 0.02f, 0.98f, 0.8f);
  n.Range("HardGCThresholdRate", hardGCThresholdRate, 0.03f, 1.0f, 0.9f);
  n.AtLeastFloat("NormalGCThresholdRate", normalGCThresholdRate, lightGCThresholdRate + 0.01f);
  n.AtLeastFloat("HardGCThresholdRate", hardGCThresholdRate, normalGCThresholdRate + 0.01f);

  n.Range("LowDeviceMemoryRatio", lowDeviceMemoryRatio, 0.1f, 3.0f, 1.0f);
  n.Range("MediumDeviceMemoryRatio", mediumDeviceMemoryRatio, 0.1f, 3.0f, 1.3f);
  n.Range("HighDeviceMemoryRatio", highDeviceMemoryRatio, 0.1f, 3.0f, 1.5f);
  n.AtLeastFloat("MediumDeviceMemoryRatio", mediumDeviceMemoryRatio, lowDeviceMemoryRatio);
  n.AtLeastFloat("HighDeviceMemoryRatio", highDeviceMemoryRatio, mediumDeviceMemoryRatio);

  n.Clamp("LightCleanQexAssetUnloadMaxSteps", lightCleanQexAssetUnloadMaxSteps, 1, 256);
  n.Clamp("NormalCleanQexAssetUnloadMaxSteps", normalCleanQexAssetUnloadMaxSteps, 1, 256);
  n.Clamp("HardCleanQexAssetUnloadMaxSteps", hardCleanQexAssetUnloadMaxSteps, 1, 256);
  n.Clamp("FullCleanQexAssetUnloadMaxSteps", fullCleanQexAssetUnloadMaxSteps, 1, 256);
  n.Clamp("QexAssetUnloadSingleStepMaxDeeps", qexAssetUnloadSingleStepMaxDeeps, 1, 256);
  n.AtLeast("NormalCleanQexAssetUnloadMaxSteps", normalCleanQexAssetUnloadMaxSteps,
            lightCleanQexAssetUnloadMaxSteps);
  n.AtLeast("HardCleanQexAssetUnloadMaxSteps", hardCleanQexAssetUnloadMaxSteps,
            normalCleanQexAssetUnloadMaxSteps);
  n.AtLeast("FullCleanQexAssetUnloadMaxSteps", fullCleanQexAssetUnloadMaxSteps,
            hardCleanQexAssetUnloadMaxSteps);

  n.NegativeBecomes("LightLuaGc", lightLuaGc, 512);
  n.NegativeBecomes("NormalLuaGc", normalLuaGc, 2048);
  n.NegativeBecomes("HardLuaGc", hardLuaGc, 0);
  n.NegativeBecomes("FullLuaGc", fullLuaGc, 0);

  n.NegativeBecomes("LightCleanAssetManagerShrinkPoolSize", lightCleanAssetManagerShrinkPoolSize,
                    std::int64_t{16384});
  n.NegativeBecomes("NormalCleanAssetManagerShrinkPoolSize", normalCleanAssetManagerShrinkPoolSize,
                    std::int64_t{524288});
  n.NegativeBecomes("HardCleanAssetManagerShrinkPoolSize", hardCleanAssetManagerShrinkPoolSize,
                    std::int64_t{8388608});

  NormalizeDailyUiFields(dailyUiRetainPoolCount, dailyUiIdleGraceSeconds, dailyUiStepsPerSecond,
                         dailyUiScanCountPerStep, dailyUiLightMaxReleasedPools,
                         dailyUiNormalMaxReleasedPools, dailyUiHardMaxReleasedPools, logWarnings);

  n.Range("ContinuousQexUnloadIntervalSeconds", continuousQexUnloadIntervalSeconds, 0.1f, 600.0f,
          5.0f);
  n.NonNegative("ContinuousQexUnloadTriggeredMinIntervalSeconds",
                continuousQexUnloadTriggeredMinIntervalSeconds, 1.0f);
  n.Clamp("ContinuousQexUnloadMaxLoopsPerSession", continuousQexUnloadMaxLoopsPerSession, 1, 64);
}

void MemoryStartUp::NormalizeDailyUiFields(std::int32_t& retainPoolCount, float& idleGraceSeconds,
                                           float& stepsPerSecond, std::int32_t& scanCountPerStep,
                                           std::int32_t& lightMaxReleasedPools,
                                           std::int32_t& normalMaxReleasedPools,
                                           std::int32_t& hardMaxReleasedPools, bool logWarnings) {
  const Normalizer n(logWarnings);
  n.Clamp("DailyUiRetainPoolCount", retainPoolCount, 0, 1024);
  n.NonNegative("DailyUiIdleGraceSeconds", idleGraceSeconds, 15.0f);
  n.Range("DailyUiStepsPerSecond", stepsPerSecond, 0.1f, 60.0f, 2.0f);
  n.Clamp("DailyUiScanCountPerStep", scanCountPerStep, 1, 256);
  n.Clamp("DailyUiLightMaxReleasedPools", lightMaxReleasedPools, 0, 256);
  n.Clamp("DailyUiNormalMaxReleasedPools", normalMaxReleasedPools, 0, 256);
  n.Clamp("DailyUiHardMaxReleasedPools", hardMaxReleasedPools, 0, 256);
  n.AtLeast("DailyUiNormalMaxReleasedPools", normalMaxReleasedPools, lightMaxReleasedPools);
  n.AtLeast("DailyUiHardMaxReleasedPools", hardMaxReleasedPools, normalMaxReleasedPools);
}

void RegisterMemoryTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Instance();
  types.Register<MemoryStartUp, core::SystemStartup>("MemoryStartUp")
      .Field("checkIntervalTime", &MemoryStartUp::checkIntervalTime)
      .Field("lightGCThresholdRate", &MemoryStartUp::lightGCThresholdRate)
      .Field("normalGCThresholdRate", &MemoryStartUp::normalGCThresholdRate)
      .Field("hardGCThresholdRate", &MemoryStartUp::hardGCThresholdRate)
      .Field("fullCleanPassCount", &MemoryStartUp::fullCleanPassCount)
      .Field("hardCleanCooldownSeconds", &MemoryStartUp::hardCleanCooldownSeconds)
      .Field("fullCleanCooldownSeconds", &MemoryStartUp::fullCleanCooldownSeconds)
      .Field("qexAssetOperationTimeoutSeconds", &MemoryStartUp::qexAssetOperationTimeoutSeconds)
      .Field("resourcesOperationTimeoutSeconds", &MemoryStartUp::resourcesOperationTimeoutSeconds)
      .Field("resumeCleanupGraceSeconds", &MemoryStartUp::resumeCleanupGraceSeconds)
      .Field("lowDeviceMemoryRatio", &MemoryStartUp::lowDeviceMemoryRatio)
      .Field("mediumDeviceMemoryRatio", &MemoryStartUp::mediumDeviceMemoryRatio)
      .Field("highDeviceMemoryRatio", &MemoryStartUp::highDeviceMemoryRatio)
      .Field("lightCleanQexAssetUnloadMaxSteps", &MemoryStartUp::lightCleanQexAssetUnloadMaxSteps)
      .Field("normalCleanQexAssetUnloadMaxSteps", &MemoryStartUp::normalCleanQexAssetUnloadMaxSteps)
      .Field("hardCleanQexAssetUnloadMaxSteps", &MemoryStartUp::hardCleanQexAssetUnloadMaxSteps)
      .Field("fullCleanQexAssetUnloadMaxSteps", &MemoryStartUp::fullCleanQexAssetUnloadMaxSteps)
      .Field("qexAssetUnloadSingleStepMaxDeeps", &MemoryStartUp::qexAssetUnloadSingleStepMaxDeeps)
      .Field("lightLuaGc", &MemoryStartUp::lightLuaGc)
      .Field("normalLuaGc", &MemoryStartUp::normalLuaGc)
      .Field("hardLuaGc", &MemoryStartUp::hardLuaGc)
      .Field("fullLuaGc", &MemoryStartUp::fullLuaGc)
      .Field("enableFrameSlicedQexAssetUnload", &MemoryStartUp::enableFrameSlicedQexAssetUnload)
      .Field("enableBattlePrepareV2", &MemoryStartUp::enableBattlePrepareV2)
      .Field("lightCleanAssetManagerShrinkPoolSize",
             &MemoryStartUp::lightCleanAssetManagerShrinkPoolSize)
      .Field("normalCleanAssetManagerShrinkPoolSize",
             &MemoryStartUp::normalCleanAssetManagerShrinkPoolSize)
      .Field("hardCleanAssetManagerShrinkPoolSize",
             &MemoryStartUp::hardCleanAssetManagerShrinkPoolSize)
      .Field("dailyUiEnabled", &MemoryStartUp::dailyUiEnabled)
      .Field("dailyUiRetainPoolCount", &MemoryStartUp::dailyUiRetainPoolCount)
      .Field("dailyUiIdleGraceSeconds", &MemoryStartUp::dailyUiIdleGraceSeconds)
      .Field("dailyUiStepsPerSecond", &MemoryStartUp::dailyUiStepsPerSecond)
      .Field("dailyUiScanCountPerStep", &MemoryStartUp::dailyUiScanCountPerStep)
      .Field("dailyUiLightMaxReleasedPools", &MemoryStartUp::dailyUiLightMaxReleasedPools)
      .Field("dailyUiNormalMaxReleasedPools", &MemoryStartUp::dailyUiNormalMaxReleasedPools)
      .Field("dailyUiHardMaxReleasedPools", &MemoryStartUp::dailyUiHardMaxReleasedPools)
      .Field("continuousQexUnloadEnabled", &MemoryStartUp::continuousQexUnloadEnabled)
      .Field("continuousQexUnloadIntervalSeconds",
             &MemoryStartUp::continuousQexUnloadIntervalSeconds)
      .Field("continuousQexUnloadTriggeredMinIntervalSeconds",
             &MemoryStartUp::continuousQexUnloadTriggeredMinIntervalSeconds)
      .Field("continuousQexUnloadMaxLoopsPerSession",
             &MemoryStartUp::continuousQexUnloadMaxLoopsPerSession);
  types.Register<MemorySystem, core::SystemBase>("MemorySystem");
  types.Register<MemoryMonitor, engine::Behaviour>("MemoryMonitor")
      .Field("fileName", &MemoryMonitor::fileName)
      .Field("logInterval", &MemoryMonitor::logInterval);
}

}  // namespace vg::assets
