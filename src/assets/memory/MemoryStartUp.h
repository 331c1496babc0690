#pragma once
// The memory manager's start-up asset: every setting of the memory manager with its default.
// When the root object wakes it, it validates its values (one warning per corrected value) and
// creates the MemorySystem, which creates and configures the RuntimeMemorySystemMono component.
// The serialized field names are the member names ("checkIntervalTime", "lightGCThresholdRate").

#include <cstdint>
#include <string_view>

#include "core/startup/SystemStartup.h"

namespace vg::assets {

class MemoryStartUp : public core::SystemStartup {
 public:
  std::int32_t checkIntervalTime = 30;
  float lightGCThresholdRate = 0.55f;
  float normalGCThresholdRate = 0.8f;
  float hardGCThresholdRate = 0.9f;
  std::int32_t fullCleanPassCount = 2;
  float hardCleanCooldownSeconds = 60.0f;
  float fullCleanCooldownSeconds = 60.0f;
  float qexAssetOperationTimeoutSeconds = 10.0f;
  float resourcesOperationTimeoutSeconds = 30.0f;
  float resumeCleanupGraceSeconds = 1.0f;
  float lowDeviceMemoryRatio = 1.0f;
  float mediumDeviceMemoryRatio = 1.3f;
  float highDeviceMemoryRatio = 1.5f;
  std::int32_t lightCleanQexAssetUnloadMaxSteps = 3;
  std::int32_t normalCleanQexAssetUnloadMaxSteps = 10;
  std::int32_t hardCleanQexAssetUnloadMaxSteps = 15;
  std::int32_t fullCleanQexAssetUnloadMaxSteps = 30;
  std::int32_t qexAssetUnloadSingleStepMaxDeeps = 5;
  std::int32_t lightLuaGc = 512;
  std::int32_t normalLuaGc = 2048;
  std::int32_t hardLuaGc = 0;
  std::int32_t fullLuaGc = 0;
  bool enableFrameSlicedQexAssetUnload = true;
  bool enableBattlePrepareV2 = true;
  std::int64_t lightCleanAssetManagerShrinkPoolSize = 16384;
  std::int64_t normalCleanAssetManagerShrinkPoolSize = 524288;
  std::int64_t hardCleanAssetManagerShrinkPoolSize = 8388608;
  bool dailyUiEnabled = true;
  std::int32_t dailyUiRetainPoolCount = 20;
  float dailyUiIdleGraceSeconds = 15.0f;
  float dailyUiStepsPerSecond = 2.0f;
  std::int32_t dailyUiScanCountPerStep = 8;
  std::int32_t dailyUiLightMaxReleasedPools = 1;
  std::int32_t dailyUiNormalMaxReleasedPools = 3;
  std::int32_t dailyUiHardMaxReleasedPools = 8;
  bool continuousQexUnloadEnabled = true;
  float continuousQexUnloadIntervalSeconds = 5.0f;
  float continuousQexUnloadTriggeredMinIntervalSeconds = 1.0f;
  std::int32_t continuousQexUnloadMaxLoopsPerSession = 10;

  std::int32_t CheckIntervalTime() const { return checkIntervalTime; }
  float LightGCThresholdRate() const { return lightGCThresholdRate; }
  float NormalGCThresholdRate() const { return normalGCThresholdRate; }
  float HardGCThresholdRate() const { return hardGCThresholdRate; }
  std::int32_t FullCleanPassCount() const { return fullCleanPassCount; }
  float HardCleanCooldownSeconds() const { return hardCleanCooldownSeconds; }
  float FullCleanCooldownSeconds() const { return fullCleanCooldownSeconds; }
  float QexAssetOperationTimeoutSeconds() const { return qexAssetOperationTimeoutSeconds; }
  float ResourcesOperationTimeoutSeconds() const { return resourcesOperationTimeoutSeconds; }
  float ResumeCleanupGraceSeconds() const { return resumeCleanupGraceSeconds; }
  float LowDeviceMemoryRatio() const { return lowDeviceMemoryRatio; }
  float MediumDeviceMemoryRatio() const { return mediumDeviceMemoryRatio; }
  float HighDeviceMemoryRatio() const { return highDeviceMemoryRatio; }
  std::int32_t LightCleanQexAssetUnloadMaxSteps() const { return lightCleanQexAssetUnloadMaxSteps; }
  std::int32_t NormalCleanQexAssetUnloadMaxSteps() const {
    return normalCleanQexAssetUnloadMaxSteps;
  }
  std::int32_t HardCleanQexAssetUnloadMaxSteps() const { return hardCleanQexAssetUnloadMaxSteps; }
  std::int32_t FullCleanQexAssetUnloadMaxSteps() const { return fullCleanQexAssetUnloadMaxSteps; }
  std::int32_t QexAssetUnloadSingleStepMaxDeeps() const { return qexAssetUnloadSingleStepMaxDeeps; }
  std::int32_t LightLuaGc() const { return lightLuaGc; }
  std::int32_t NormalLuaGc() const { return normalLuaGc; }
  std::int32_t HardLuaGc() const { return hardLuaGc; }
  std::int32_t FullLuaGc() const { return fullLuaGc; }
  bool EnableFrameSlicedQexAssetUnload() const { return enableFrameSlicedQexAssetUnload; }
  bool EnableBattlePrepareV2() const { return enableBattlePrepareV2; }
  std::int64_t LightCleanAssetManagerShrinkPoolSize() const {
    return lightCleanAssetManagerShrinkPoolSize;
  }
  std::int64_t NormalCleanAssetManagerShrinkPoolSize() const {
    return normalCleanAssetManagerShrinkPoolSize;
  }
  std::int64_t HardCleanAssetManagerShrinkPoolSize() const {
    return hardCleanAssetManagerShrinkPoolSize;
  }
  bool DailyUiEnabled() const { return dailyUiEnabled; }
  std::int32_t DailyUiRetainPoolCount() const { return dailyUiRetainPoolCount; }
  float DailyUiIdleGraceSeconds() const { return dailyUiIdleGraceSeconds; }
  float DailyUiStepsPerSecond() const { return dailyUiStepsPerSecond; }
  std::int32_t DailyUiScanCountPerStep() const { return dailyUiScanCountPerStep; }
  std::int32_t DailyUiLightMaxReleasedPools() const { return dailyUiLightMaxReleasedPools; }
  std::int32_t DailyUiNormalMaxReleasedPools() const { return dailyUiNormalMaxReleasedPools; }
  std::int32_t DailyUiHardMaxReleasedPools() const { return dailyUiHardMaxReleasedPools; }
  bool ContinuousQexUnloadEnabled() const { return continuousQexUnloadEnabled; }
  float ContinuousQexUnloadIntervalSeconds() const { return continuousQexUnloadIntervalSeconds; }
  float ContinuousQexUnloadTriggeredMinIntervalSeconds() const {
    return continuousQexUnloadTriggeredMinIntervalSeconds;
  }
  std::int32_t ContinuousQexUnloadMaxLoopsPerSession() const {
    return continuousQexUnloadMaxLoopsPerSession;
  }

  // Validates with warnings on, then creates the MemorySystem and initialises it with this asset.
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;

  // Corrects every setting by its rule, in a fixed order (each change logs
  // "[MemoryStartUp] Invalid {0}={1}; normalized to {2}." when logWarnings is true). A float
  // whose corrected value is within a millionth of the old one counts as unchanged.
  void ValidateAndNormalize(bool logWarnings);

  // The daily UI maintenance values by the same rules, in place; also used for tuning-file
  // values.
  static void NormalizeDailyUiFields(std::int32_t& retainPoolCount, float& idleGraceSeconds,
                                     float& stepsPerSecond, std::int32_t& scanCountPerStep,
                                     std::int32_t& lightMaxReleasedPools,
                                     std::int32_t& normalMaxReleasedPools,
                                     std::int32_t& hardMaxReleasedPools, bool logWarnings);
};

// Registers the memory manager's settings, system and diagnostic component types with the
// TypeRegistry, so that start-up assets and scenes can name them. Idempotent.
void RegisterMemoryTypes();

}  // namespace vg::assets
