// The configuration side of RuntimeMemorySystemMono: the start-up asset's values, the thresholds,
// the tuning file's "Memory." overrides, the daily UI policy and the runtime validation.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "assets/manager/AssetManager.h"
#include "assets/memory/HotUpdateConfig.h"
#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "assets/memory/UiPoolMaintenanceCoordinator.h"
#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"

namespace vg::assets {

namespace {

constexpr float kDeferredLoadSeconds = 30.0f;
constexpr float kDeferredRetrySeconds = 0.5f;

// The truncation of rate × 1024 in MB. A rate that is not a number gives 0 and the result stays
// within int, so the conversion is always defined.
int ThresholdOf(float rate) {
  const float mb = rate * static_cast<float>(RuntimeMemorySystemMono::HeapLimitMB());
  if (!(mb > 0.0f)) return 0;
  if (mb >= static_cast<float>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(mb);
}

int ClampInt(int value, int min, int max) { return std::min(std::max(value, min), max); }

std::string Key(std::string_view prefix, std::string_view name) {
  std::string key(prefix);
  key += name;
  return key;
}

}  // namespace

void RuntimeMemorySystemMono::Configure(const MemoryStartUp* cfg) {
  if (cfg == nullptr) return;
  _fullCleanPassCount = cfg->fullCleanPassCount;
  _hardCleanCooldownSeconds = cfg->hardCleanCooldownSeconds;
  _fullCleanCooldownSeconds = cfg->fullCleanCooldownSeconds;
  _qexAssetOperationTimeoutSeconds = cfg->qexAssetOperationTimeoutSeconds;
  _resourcesOperationTimeoutSeconds = cfg->resourcesOperationTimeoutSeconds;
  _resumeCleanupGraceSeconds = cfg->resumeCleanupGraceSeconds;
  _lowDeviceMemoryRatio = cfg->lowDeviceMemoryRatio;
  _mediumDeviceMemoryRatio = cfg->mediumDeviceMemoryRatio;
  _highDeviceMemoryRatio = cfg->highDeviceMemoryRatio;
  _lightCleanQexAssetUnloadMaxSteps = cfg->lightCleanQexAssetUnloadMaxSteps;
  _normalCleanQexAssetUnloadMaxSteps = cfg->normalCleanQexAssetUnloadMaxSteps;
  _hardCleanQexAssetUnloadMaxSteps = cfg->hardCleanQexAssetUnloadMaxSteps;
  _fullCleanQexAssetUnloadMaxSteps = cfg->fullCleanQexAssetUnloadMaxSteps;
  _qexAssetUnloadSingleStepMaxDeeps = cfg->qexAssetUnloadSingleStepMaxDeeps;
  _lightLuaGc = std::max(0, cfg->lightLuaGc);
  _normalLuaGc = std::max(0, cfg->normalLuaGc);
  _hardLuaGc = std::max(0, cfg->hardLuaGc);
  _fullLuaGc = std::max(0, cfg->fullLuaGc);
  _enableFrameSlicedQexAssetUnload = cfg->enableFrameSlicedQexAssetUnload;
  _enableBattlePrepareV2 = cfg->enableBattlePrepareV2;
  _lightCleanAssetManagerShrinkPoolSize = cfg->lightCleanAssetManagerShrinkPoolSize;
  _normalCleanAssetManagerShrinkPoolSize = cfg->normalCleanAssetManagerShrinkPoolSize;
  _hardCleanAssetManagerShrinkPoolSize = cfg->hardCleanAssetManagerShrinkPoolSize;

  _dailyUiPolicy = BuildDailyUiPolicy(cfg);
  if (!_uiCoordinator) _uiCoordinator = std::make_unique<UiPoolMaintenanceCoordinator>();
  _uiCoordinator->UpdatePolicy(_dailyUiPolicy);

  _continuousQexUnloadEnabled = cfg->continuousQexUnloadEnabled;
  _continuousQexUnloadIntervalSeconds = cfg->continuousQexUnloadIntervalSeconds;
  _continuousQexUnloadTriggeredMinIntervalSeconds =
      cfg->continuousQexUnloadTriggeredMinIntervalSeconds;
  _continuousQexUnloadMaxLoopsPerSession = cfg->continuousQexUnloadMaxLoopsPerSession;

  ValidateRuntimeConfiguration();
}

void RuntimeMemorySystemMono::SetThreshold(float softGCThresholdRate, float normalGCThresholdRate,
                                           float hardGCThresholdRate) {
  _softGCThreshold = ThresholdOf(softGCThresholdRate);
  _normalGCThreshold = ThresholdOf(normalGCThresholdRate);
  _hardGCThreshold = ThresholdOf(hardGCThresholdRate);
}

DailyUiPolicy RuntimeMemorySystemMono::BuildDailyUiPolicy(const MemoryStartUp* cfg) {
  if (cfg == nullptr) return DailyUiPolicy::Disabled();
  return DailyUiPolicy(cfg->dailyUiEnabled, cfg->dailyUiRetainPoolCount,
                       cfg->dailyUiIdleGraceSeconds, cfg->dailyUiStepsPerSecond,
                       cfg->dailyUiScanCountPerStep, cfg->dailyUiLightMaxReleasedPools,
                       cfg->dailyUiNormalMaxReleasedPools, cfg->dailyUiHardMaxReleasedPools);
}

DailyUiPolicy RuntimeMemorySystemMono::BuildDailyUiPolicyFromHotUpdate(
    std::string_view prefix, const DailyUiPolicy& fallback) {
  const bool enabled = HotUpdateConfig::GetBool(Key(prefix, "DailyUiEnabled"), fallback.Enabled());
  std::int32_t retain =
      HotUpdateConfig::GetInt(Key(prefix, "DailyUiRetainPoolCount"), fallback.RetainPoolCount());
  float idleGrace = HotUpdateConfig::GetFloat(Key(prefix, "DailyUiIdleGraceSeconds"),
                                              fallback.IdleGraceSeconds());
  float stepsPerSecond =
      HotUpdateConfig::GetFloat(Key(prefix, "DailyUiStepsPerSecond"), fallback.StepsPerSecond());
  std::int32_t scanPerStep =
      HotUpdateConfig::GetInt(Key(prefix, "DailyUiScanCountPerStep"), fallback.ScanCountPerStep());
  std::int32_t light = HotUpdateConfig::GetInt(Key(prefix, "DailyUiLightMaxReleasedPools"),
                                               fallback.LightMaxReleasedPools());
  std::int32_t normal = HotUpdateConfig::GetInt(Key(prefix, "DailyUiNormalMaxReleasedPools"),
                                                fallback.NormalMaxReleasedPools());
  std::int32_t hard = HotUpdateConfig::GetInt(Key(prefix, "DailyUiHardMaxReleasedPools"),
                                              fallback.HardMaxReleasedPools());
  MemoryStartUp::NormalizeDailyUiFields(retain, idleGrace, stepsPerSecond, scanPerStep, light,
                                        normal, hard, true);
  return DailyUiPolicy(enabled, retain, idleGrace, stepsPerSecond, scanPerStep, light, normal,
                       hard);
}

float RuntimeMemorySystemMono::NormalizeFinite(float value, float min, float max, float fallback) {
  // The fallback is clamped too; max wins should the range be empty.
  const float finite = std::isfinite(value) ? value : fallback;
  return std::min(std::max(finite, min), max);
}

void RuntimeMemorySystemMono::NormalizeThresholdRates(float& light, float& normal, float& hard) {
  light = NormalizeFinite(light, 0.01f, 0.95f, 0.55f);
  normal = NormalizeFinite(normal, light + 0.01f, 0.98f, 0.8f);
  hard = NormalizeFinite(hard, normal + 0.01f, 1.0f, 0.9f);
}

void RuntimeMemorySystemMono::ValidateRuntimeConfiguration() {
  auto describe = [this] {
    return core::FormatText(
        "{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8}|{9}|{10}|{11}|{12}|{13}|{14}|{15}|{16}|{17}|{18}|{19}",
        _fullCleanPassCount, _hardCleanCooldownSeconds, _fullCleanCooldownSeconds,
        _qexAssetOperationTimeoutSeconds, _resourcesOperationTimeoutSeconds,
        _resumeCleanupGraceSeconds, _lowDeviceMemoryRatio, _mediumDeviceMemoryRatio,
        _highDeviceMemoryRatio, _lightCleanQexAssetUnloadMaxSteps,
        _normalCleanQexAssetUnloadMaxSteps, _hardCleanQexAssetUnloadMaxSteps,
        _fullCleanQexAssetUnloadMaxSteps, _qexAssetUnloadSingleStepMaxDeeps,
        _lightCleanAssetManagerShrinkPoolSize, _normalCleanAssetManagerShrinkPoolSize,
        _hardCleanAssetManagerShrinkPoolSize, _continuousQexUnloadIntervalSeconds,
        _continuousQexUnloadTriggeredMinIntervalSeconds, _continuousQexUnloadMaxLoopsPerSession);
  };
  const std::string before = describe();

  _fullCleanPassCount = ClampInt(_fullCleanPassCount, 1, 4);
  _hardCleanCooldownSeconds = NormalizeFinite(_hardCleanCooldownSeconds, 0.0f, 3600.0f, 60.0f);
  _fullCleanCooldownSeconds = NormalizeFinite(_fullCleanCooldownSeconds, 0.0f, 3600.0f, 60.0f);
  _qexAssetOperationTimeoutSeconds =
      NormalizeFinite(_qexAssetOperationTimeoutSeconds, 1.0f, 600.0f, 10.0f);
  _resourcesOperationTimeoutSeconds =
      NormalizeFinite(_resourcesOperationTimeoutSeconds, 1.0f, 1800.0f, 30.0f);
  _resumeCleanupGraceSeconds = NormalizeFinite(_resumeCleanupGraceSeconds, 0.0f, 300.0f, 1.0f);
  _lowDeviceMemoryRatio = NormalizeFinite(_lowDeviceMemoryRatio, 0.1f, 3.0f, 1.0f);
  _mediumDeviceMemoryRatio =
      NormalizeFinite(_mediumDeviceMemoryRatio, _lowDeviceMemoryRatio, 3.0f, 1.3f);
  _highDeviceMemoryRatio =
      NormalizeFinite(_highDeviceMemoryRatio, _mediumDeviceMemoryRatio, 3.0f, 1.5f);
  _lightCleanQexAssetUnloadMaxSteps = ClampInt(_lightCleanQexAssetUnloadMaxSteps, 1, 256);
  _normalCleanQexAssetUnloadMaxSteps =
      ClampInt(_normalCleanQexAssetUnloadMaxSteps, _lightCleanQexAssetUnloadMaxSteps, 256);
  _hardCleanQexAssetUnloadMaxSteps =
      ClampInt(_hardCleanQexAssetUnloadMaxSteps, _normalCleanQexAssetUnloadMaxSteps, 256);
  _fullCleanQexAssetUnloadMaxSteps =
      ClampInt(_fullCleanQexAssetUnloadMaxSteps, _hardCleanQexAssetUnloadMaxSteps, 256);
  _qexAssetUnloadSingleStepMaxDeeps = ClampInt(_qexAssetUnloadSingleStepMaxDeeps, 1, 256);
  _lightCleanAssetManagerShrinkPoolSize =
      std::max<std::int64_t>(0, _lightCleanAssetManagerShrinkPoolSize);
  _normalCleanAssetManagerShrinkPoolSize =
      std::max<std::int64_t>(0, _normalCleanAssetManagerShrinkPoolSize);
  _hardCleanAssetManagerShrinkPoolSize =
      std::max<std::int64_t>(0, _hardCleanAssetManagerShrinkPoolSize);
  _continuousQexUnloadIntervalSeconds =
      NormalizeFinite(_continuousQexUnloadIntervalSeconds, 0.1f, 600.0f, 5.0f);
  _continuousQexUnloadTriggeredMinIntervalSeconds =
      NormalizeFinite(_continuousQexUnloadTriggeredMinIntervalSeconds, 0.0f, 600.0f, 1.0f);
  _continuousQexUnloadMaxLoopsPerSession = ClampInt(_continuousQexUnloadMaxLoopsPerSession, 1, 64);

  const std::string after = describe();
  if (before != after) {
    core::GLog::Warning("[MemorySystem] Invalid hot-update memory config normalized: before=" +
                        before + ", after=" + after);
  }
}

void RuntimeMemorySystemMono::ApplyHotUpdateOverrides() {
  using Config = HotUpdateConfig;
  _fullCleanPassCount = Config::GetInt("Memory.FullCleanPassCount", _fullCleanPassCount);
  _hardCleanCooldownSeconds =
      Config::GetFloat("Memory.HardCleanCooldownSeconds", _hardCleanCooldownSeconds);
  _fullCleanCooldownSeconds =
      Config::GetFloat("Memory.FullCleanCooldownSeconds", _fullCleanCooldownSeconds);
  _qexAssetOperationTimeoutSeconds =
      Config::GetFloat("Memory.QexAssetOperationTimeoutSeconds", _qexAssetOperationTimeoutSeconds);
  _resourcesOperationTimeoutSeconds = Config::GetFloat("Memory.ResourcesOperationTimeoutSeconds",
                                                       _resourcesOperationTimeoutSeconds);
  _resumeCleanupGraceSeconds =
      Config::GetFloat("Memory.ResumeCleanupGraceSeconds", _resumeCleanupGraceSeconds);
  _lowDeviceMemoryRatio = Config::GetFloat("Memory.LowDeviceMemoryRatio", _lowDeviceMemoryRatio);
  _mediumDeviceMemoryRatio =
      Config::GetFloat("Memory.MediumDeviceMemoryRatio", _mediumDeviceMemoryRatio);
  _highDeviceMemoryRatio = Config::GetFloat("Memory.HighDeviceMemoryRatio", _highDeviceMemoryRatio);
  _lightCleanQexAssetUnloadMaxSteps =
      Config::GetInt("Memory.LightCleanQexAssetUnloadMaxSteps", _lightCleanQexAssetUnloadMaxSteps);
  _normalCleanQexAssetUnloadMaxSteps = Config::GetInt("Memory.NormalCleanQexAssetUnloadMaxSteps",
                                                      _normalCleanQexAssetUnloadMaxSteps);
  _hardCleanQexAssetUnloadMaxSteps =
      Config::GetInt("Memory.HardCleanQexAssetUnloadMaxSteps", _hardCleanQexAssetUnloadMaxSteps);
  _fullCleanQexAssetUnloadMaxSteps =
      Config::GetInt("Memory.FullCleanQexAssetUnloadMaxSteps", _fullCleanQexAssetUnloadMaxSteps);
  _qexAssetUnloadSingleStepMaxDeeps =
      Config::GetInt("Memory.QexAssetUnloadSingleStepMaxDeeps", _qexAssetUnloadSingleStepMaxDeeps);
  _lightLuaGc = std::max(0, Config::GetInt("Memory.LightLuaGc", _lightLuaGc));
  _normalLuaGc = std::max(0, Config::GetInt("Memory.NormalLuaGc", _normalLuaGc));
  _hardLuaGc = std::max(0, Config::GetInt("Memory.HardLuaGc", _hardLuaGc));
  _fullLuaGc = std::max(0, Config::GetInt("Memory.FullLuaGc", _fullLuaGc));
  _enableFrameSlicedQexAssetUnload =
      Config::GetBool("Memory.EnableFrameSlicedQexAssetUnload", _enableFrameSlicedQexAssetUnload);
  _enableBattlePrepareV2 = Config::GetBool("Memory.EnableBattlePrepareV2", _enableBattlePrepareV2);
  _lightCleanAssetManagerShrinkPoolSize = Config::GetLong(
      "Memory.LightCleanAssetManagerShrinkPoolSize", _lightCleanAssetManagerShrinkPoolSize);
  _normalCleanAssetManagerShrinkPoolSize = Config::GetLong(
      "Memory.NormalCleanAssetManagerShrinkPoolSize", _normalCleanAssetManagerShrinkPoolSize);
  _hardCleanAssetManagerShrinkPoolSize = Config::GetLong(
      "Memory.HardCleanAssetManagerShrinkPoolSize", _hardCleanAssetManagerShrinkPoolSize);

  _dailyUiPolicy = BuildDailyUiPolicyFromHotUpdate("Memory.", _dailyUiPolicy);

  // The older key first: the newer key wins, then the older one, then the current value.
  const bool lazyEnabled =
      Config::GetBool("Memory.CoordinatorLazyQexUnloadEnabled", _continuousQexUnloadEnabled);
  _continuousQexUnloadEnabled = Config::GetBool("Memory.ContinuousQexUnloadEnabled", lazyEnabled);
  _continuousQexUnloadIntervalSeconds = Config::GetFloat(
      "Memory.ContinuousQexUnloadIntervalSeconds", _continuousQexUnloadIntervalSeconds);
  const float lazyMinInterval =
      Config::GetFloat("Memory.CoordinatorLazyQexUnloadMinIntervalSeconds",
                       _continuousQexUnloadTriggeredMinIntervalSeconds);
  _continuousQexUnloadTriggeredMinIntervalSeconds =
      Config::GetFloat("Memory.ContinuousQexUnloadTriggeredMinIntervalSeconds", lazyMinInterval);
  const int lazyMaxSteps = Config::GetInt("Memory.CoordinatorLazyQexUnloadMaxSteps",
                                          _continuousQexUnloadMaxLoopsPerSession);
  _continuousQexUnloadMaxLoopsPerSession =
      Config::GetInt("Memory.ContinuousQexUnloadMaxLoopsPerSession", lazyMaxSteps);

  if (!_uiCoordinator) _uiCoordinator = std::make_unique<UiPoolMaintenanceCoordinator>();
  _uiCoordinator->UpdatePolicy(_dailyUiPolicy);
  ValidateRuntimeConfiguration();

  const float heap = static_cast<float>(HeapLimitMB());
  float light = Config::GetFloat("Memory.LightGCThresholdRate",
                                 _softGCThreshold > 0 ? _softGCThreshold / heap : 0.55f);
  float normal = Config::GetFloat("Memory.NormalGCThresholdRate",
                                  _normalGCThreshold > 0 ? _normalGCThreshold / heap : 0.8f);
  float hard = Config::GetFloat("Memory.HardGCThresholdRate",
                                _hardGCThreshold > 0 ? _hardGCThreshold / heap : 0.9f);
  NormalizeThresholdRates(light, normal, hard);
  SetThreshold(light, normal, hard);

  if (!core::GLog::IsLogLevelAllowed(core::LogLevel::Debug)) return;
  using core::FormatText;
  const DailyUiPolicy& policy = _dailyUiPolicy;
  std::string text = "[MemorySystem] HotUpdateConfig applied values:\n";
  text += FormatText("  FullCleanPassCount={0}\n", _fullCleanPassCount);
  text += FormatText("  HardCleanCooldownSeconds={0}\n", _hardCleanCooldownSeconds);
  text += FormatText("  FullCleanCooldownSeconds={0}\n", _fullCleanCooldownSeconds);
  text += FormatText("  OperationTimeout Qex/Res={0}s/{1}s  ResumeGrace={2}s\n",
                     _qexAssetOperationTimeoutSeconds, _resourcesOperationTimeoutSeconds,
                     _resumeCleanupGraceSeconds);
  text += FormatText("  DeviceMemoryRatio Low/Medium/High={0}/{1}/{2}\n", _lowDeviceMemoryRatio,
                     _mediumDeviceMemoryRatio, _highDeviceMemoryRatio);
  text += FormatText("  QexAssetUnloadMaxSteps Light/Normal/Hard/Full={0}/{1}/{2}/{3}\n",
                     _lightCleanQexAssetUnloadMaxSteps, _normalCleanQexAssetUnloadMaxSteps,
                     _hardCleanQexAssetUnloadMaxSteps, _fullCleanQexAssetUnloadMaxSteps);
  text += FormatText("  QexAssetUnloadSingleStepMaxDeeps={0}\n", _qexAssetUnloadSingleStepMaxDeeps);
  text += FormatText("  EnableFrameSlicedQexAssetUnload={0}\n", _enableFrameSlicedQexAssetUnload);
  text += FormatText("  EnableBattlePrepareV2={0}\n", _enableBattlePrepareV2);
  text += FormatText("  LuaGc Light/Normal/Hard/Full={0}/{1}/{2}/{3}\n", _lightLuaGc, _normalLuaGc,
                     _hardLuaGc, _fullLuaGc);
  text += FormatText("  ShrinkPoolSize Light/Normal/Hard={0}/{1}/{2}\n",
                     _lightCleanAssetManagerShrinkPoolSize, _normalCleanAssetManagerShrinkPoolSize,
                     _hardCleanAssetManagerShrinkPoolSize);
  text += FormatText("  DailyUiPolicy Enabled={0} Retain={1} ", policy.Enabled(),
                     policy.RetainPoolCount());
  text += FormatText("IdleGrace={0}s StepsPerSec={1} ", policy.IdleGraceSeconds(),
                     policy.StepsPerSecond());
  text += FormatText("ScanPerStep={0} ", policy.ScanCountPerStep());
  text += FormatText("MaxRelease Light/Normal/Hard={0}/{1}/{2}\n", policy.LightMaxReleasedPools(),
                     policy.NormalMaxReleasedPools(), policy.HardMaxReleasedPools());
  text += FormatText("  ContinuousQexUnload Enabled={0} ", _continuousQexUnloadEnabled);
  text += FormatText("Interval={0}s ", _continuousQexUnloadIntervalSeconds);
  text += FormatText("TriggeredMinInterval={0}s ", _continuousQexUnloadTriggeredMinIntervalSeconds);
  text += FormatText("LoopsPerSession={0}\n", _continuousQexUnloadMaxLoopsPerSession);
  text += FormatText("  GCThreshold Light/Normal/Hard={0}/{1}/{2} (heapMb={3})", _softGCThreshold,
                     _normalGCThreshold, _hardGCThreshold, HeapLimitMB());
  core::GLog::Debug(text);
}

bool RuntimeMemorySystemMono::ReloadHotUpdateConfigAndApply() {
  if (!HotUpdateConfig::TryReloadPreserveLastGood()) return false;
  ApplyHotUpdateOverrides();
  return true;
}

engine::Routine RuntimeMemorySystemMono::LoadHotUpdateConfigDeferred() {
  const float deadline = Now() + kDeferredLoadSeconds;
  int attempts = 0;
  for (;;) {
    if (Now() >= deadline) {
      core::GLog::WarningFormat(
          "[MemorySystem] HotUpdateConfig not loaded after {0}s ({1} attempts); keeping the "
          "MemoryStartUp values",
          kDeferredLoadSeconds, attempts);
      co_return;
    }
    ++attempts;
    HotUpdateConfig::Load();
    if (HotUpdateConfig::HasConfig()) {
      ApplyHotUpdateOverrides();
      core::GLog::InfoFormat("[MemorySystem] HotUpdateConfig applied (attempt {0})", attempts);
      co_return;
    }
    if (HotUpdateConfig::ShouldStopRetrying()) {
      core::GLog::InfoFormat(
          "[MemorySystem] HotUpdateConfig terminal state after {0} attempts; stop retrying",
          attempts);
      co_return;
    }
    core::GLog::DebugFormat(
        "[MemorySystem] HotUpdateConfig retry {0}, HasConfig={1} AssetManager.IsInitialized={2}",
        attempts, HotUpdateConfig::HasConfig(), AssetManager::IsInitialized());
    engine::WaitForSecondsRealtime retry{kDeferredRetrySeconds};
    co_await retry;
  }
}

}  // namespace vg::assets
