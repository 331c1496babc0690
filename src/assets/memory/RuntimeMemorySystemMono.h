#pragma once
// The runtime memory manager: a component on the scene object "[RuntimeMemorySystemMono]" under
// the root object. It reads how much memory the whole process uses and, above the configured
// thresholds, starts one of three graded clean routines (Light, Normal, Hard); a low-memory
// warning of the platform starts a Full clean, subject to a cooldown. Besides, it keeps a
// continuous unload of unused bundles going, one small step per frame, and drives the step-wise
// release of idle UI template pools (UiPoolMaintenanceCoordinator).
//
// Calling sequence (MemorySystem does this):
//   auto* mono = node->AddComponent<RuntimeMemorySystemMono>();
//   mono->Configure(&startUp);                       // settings, daily UI policy, validation
//   mono->SetThreshold(light, normal, hard);         // rates of a 1024 MB heap
//   mono->StartRoutine(mono->LoadHotUpdateConfigDeferred());  // tuning file on top
//   ... every checkIntervalTime seconds: if (!mono->DoGC()) ask again next frame
//   mono->SuspendForBackground() / ResumeFromBackground()      // from the pause hook
// The first frame (Start) starts the used-memory recorder and allows the periodic checks.
//
// Rules kept by every member: at most one of a routine clean, a Full clean and the continuous
// unload runs at a time; every start, stop and time-out moves the cancellation generation on, and
// a running routine ends at its next step when the generation differs from its own or the app is
// in the background. An unload operation that outlives its time limit stays recorded and blocks
// all new work ("draining") until the engine reports it done.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/manager/TrimPools.h"
#include "assets/memory/DailyUiPolicy.h"
#include "engine/memory/ProfilerRecorder.h"
#include "engine/packages/AsyncOperation.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace vg::engine {
class AssetPackage;
}

namespace vg::assets {

class MemoryStartUp;
class UiPoolMaintenanceCoordinator;

class RuntimeMemorySystemMono : public engine::Behaviour {
 public:
  // The scene object's name; the script helper API finds the component by it.
  static constexpr const char* kGameObjectName = "[RuntimeMemorySystemMono]";
  // The bus event the cleans broadcast to ask the scripts for a Lua collection (int size in KB;
  // 0 asks for a full collection).
  static constexpr const char* kLuaGcEvent = "ON_TRIGGER_LUA_GC";

  // What the cleans call outside the component. A new component gets the real services
  // (DefaultServices); a test or a tool may replace any member with its own, for example to
  // record the calls of a clean frame by frame. Every member must be set.
  struct Services {
    // Broadcasts kLuaGcEvent with the size in KB.
    std::function<void(int sizeKb)> triggerLuaGc;
    // The user-image service's ShrinkImagePool (see SetShrinkImagePoolHook).
    std::function<void()> shrinkImagePool;
    // AssetManager::TrimPools.
    std::function<PoolTrimResult(const PoolTrimRequest&)> trimPools;
    // AssetLoaderMgr::Ins().UnloadUnusedAssets().
    std::function<void()> unloadLoaderMgrAssets;
    // AssetManager::UnloadUnusedUiPools().
    std::function<void()> unloadUnusedUiPools;
    // AssetManager::UnloadUnusedAssets().
    std::function<void()> unloadUnusedAssets;
    // AssetManager::IsInitialized().
    std::function<bool()> isAssetManagerInitialized;
    // The asset-bundle manager's packages, in its own order.
    std::function<std::vector<std::shared_ptr<engine::AssetPackage>>()> packages;
    // Starts the package's unload of unused bundles with a loop count, for the named clean
    // ("LightClean0", "ContinuousQexUnload", ...).
    std::function<std::shared_ptr<engine::AsyncOperation>(
        std::string_view cleanName, engine::AssetPackage& package, int loopCount)>
        unloadPackageUnusedAssets;
    // Starts the engine's unload of unused assets, for the named clean.
    std::function<std::shared_ptr<engine::AsyncOperation>(std::string_view cleanName)>
        unloadEngineUnusedAssets;
    // The garbage collector: a collection of a generation (0, 1, 2) in optimised mode.
    std::function<void(int generation)> collectGarbage;
    // The garbage collector's wait for pending finalisers.
    std::function<void()> waitForPendingFinalizers;
    // PerformanceSuggestion::GetPerformanceLevel() as its number (Unknown 0, Low 1, Mid 2, High 3).
    std::function<int()> performanceLevel;
  };
  static Services DefaultServices();

  // The user-image service lives above the asset library; the media library installs its
  // ShrinkImagePool here when it registers its services. Without one the stage does nothing.
  static void SetShrinkImagePoolHook(std::function<void()> hook);
  static const std::function<void()>& ShrinkImagePoolHook();

  RuntimeMemorySystemMono();
  ~RuntimeMemorySystemMono() override;

  void SetServices(Services services) { m_Services = std::move(services); }
  const Services& GetServices() const { return m_Services; }

  // ---- Operations -----------------------------------------------------------------------------

  // One automatic check; false means blocked now (ask again next frame).
  bool DoGC();
  // Periodic checks off; forced cleans, the low-memory Full clean, the continuous unload and the
  // daily UI sessions go on.
  void StopGC();
  // Periodic checks on again, after the resume grace time.
  void ResumeGC();
  void SetBattleRuntimePhase(bool inBattle);
  // True = prepared; false = try again later.
  bool PrepareForBattle();
  void ForceDoLightClean();
  void ForceDoNormalClean();
  void ForceDoHardClean();
  void ForceDoFullClean(bool respectCooldown);
  void RequestFullClean(bool respectCooldown, bool allowInBattle);
  void SuspendForBackground();
  void ResumeFromBackground();
  // Asks for an early continuous unload.
  void RequestContinuousQexAssetMaintenance() { _continuousQexUnloadRequested = true; }
  // The app is in the background, or the running clean's generation is stale.
  bool ShouldAbortClean() const;
  bool IsLifecycleSuspended() const { return _lifecycleSuspended; }
  // The current policy of the UI-pool maintenance.
  const assets::DailyUiPolicy& GetDailyUiPolicy() const { return _dailyUiPolicy; }
  static int HeapLimitMB() { return 1024; }
  // The low-memory notification's handler (subscribed while the component is enabled).
  void OnLowMemory();

  // ---- Configuration (RuntimeMemorySystemMonoConfig.cpp) --------------------------------------

  // Copies the start-up asset's settings in, builds the daily UI policy and validates; nothing
  // for a missing asset.
  void Configure(const MemoryStartUp* cfg);
  void Configure(const MemoryStartUp& cfg) { Configure(&cfg); }
  // Each threshold is the truncation of rate × 1024, in MB.
  void SetThreshold(float softGCThresholdRate, float normalGCThresholdRate,
                    float hardGCThresholdRate);
  // Applies the tuning file's "Memory." keys on top of the current values.
  void ApplyHotUpdateOverrides();
  // Reloads the tuning file keeping the last good document; applies it when the reload worked.
  bool ReloadHotUpdateConfigAndApply();
  // DailyUiPolicy::Disabled() for a missing asset.
  static assets::DailyUiPolicy BuildDailyUiPolicy(const MemoryStartUp* cfg);
  static assets::DailyUiPolicy BuildDailyUiPolicyFromHotUpdate(std::string_view prefix,
                                                               const assets::DailyUiPolicy& fallback);
  static void NormalizeThresholdRates(float& light, float& normal, float& hard);
  static float NormalizeFinite(float value, float min, float max, float fallback);
  // The runtime validation of the component's settings, with its before/after warning.
  void ValidateRuntimeConfiguration();
  // The settings that the start-up asset gives and the tuning file overrides: key, member, the
  // asset's field and the valid range, in one table that Configure, ApplyHotUpdateOverrides and
  // ValidateRuntimeConfiguration all run (RuntimeMemorySystemMonoConfig.cpp).
  struct TuningKey;
  static const std::vector<TuningKey>& TuningKeys();
  // The debug report of the values applied from the tuning file, filled from the same table:
  // every key of the table appears in it once.
  std::string AppliedValuesReport() const;
  // The deferred tuning-file load: polls the tuning file for up to 30 s of real time and applies
  // it once it has loaded. Start it on this component.
  engine::Routine LoadHotUpdateConfigDeferred();

  // ---- Read-only views of the runtime state (diagnostics and tests) ---------------------------

  UiPoolMaintenanceCoordinator* UiCoordinator() const { return _uiCoordinator.get(); }
  int LastDailySubmitFrame() const { return _lastDailySubmitFrame; }
  const engine::ProfilerRecorder& MemRec() const { return _memRec; }
  int SoftGCThreshold() const { return _softGCThreshold; }
  int NormalGCThreshold() const { return _normalGCThreshold; }
  int HardGCThreshold() const { return _hardGCThreshold; }
  std::int64_t PreviousMemory() const { return _previousMemory; }
  bool IsRunning() const { return _running; }
  bool IsRoutineCleaning() const { return _isRoutineCleaning; }
  bool IsFullCleanPending() const { return _fullCleanPending; }
  float LastHardCleanRealtime() const { return _lastHardCleanRealtime; }
  float LastFullCleanRealtime() const { return _lastFullCleanRealtime; }
  bool HasActiveCleanupRoutine() const { return _activeCleanupRoutine.IsRunning(); }
  int CleanupGeneration() const { return _cleanupGeneration; }
  int ActiveCleanupGeneration() const { return _activeCleanupGeneration; }
  const std::shared_ptr<engine::AsyncOperation>& ActiveQexAssetOperation() const {
    return _activeQexAssetOperation;
  }
  const std::shared_ptr<engine::AsyncOperation>& ActiveResourcesOperation() const {
    return _activeResourcesOperation;
  }
  bool IsDrainingExternalOperation() const { return _drainingExternalOperation; }
  bool IsBattleRuntimePhase() const { return _isBattleRuntimePhase; }
  bool IsFullCleanAllowedInBattle() const { return _fullCleanAllowedInBattle; }
  float CleanupNotBeforeRealtime() const { return _cleanupNotBeforeRealtime; }
  bool IsContinuousQexUnloading() const { return _isContinuousQexUnloading; }
  int LastSeenCoordinatorReleasedCount() const { return _lastSeenCoordinatorReleasedCount; }
  float LastContinuousQexUnloadRealtime() const { return _lastContinuousQexUnloadRealtime; }
  bool IsContinuousQexUnloadRequested() const { return _continuousQexUnloadRequested; }
  bool IsFullCleaning() const { return _isFullCleaning; }

  // ---- Settings (written by the configuration; read by the cleans) ----------------------------
  // Public so that the configuration code, the script helper API's diagnostics and tests can
  // set them directly; the runtime validation keeps them in range.

  int _fullCleanPassCount = 2;
  float _hardCleanCooldownSeconds = 60.0f;
  float _fullCleanCooldownSeconds = 60.0f;
  float _qexAssetOperationTimeoutSeconds = 10.0f;
  float _resourcesOperationTimeoutSeconds = 30.0f;
  float _resumeCleanupGraceSeconds = 1.0f;
  float _lowDeviceMemoryRatio = 1.0f;
  float _mediumDeviceMemoryRatio = 1.3f;
  float _highDeviceMemoryRatio = 1.5f;
  int _lightCleanQexAssetUnloadMaxSteps = 3;
  int _normalCleanQexAssetUnloadMaxSteps = 10;
  int _hardCleanQexAssetUnloadMaxSteps = 15;
  int _fullCleanQexAssetUnloadMaxSteps = 30;
  int _qexAssetUnloadSingleStepMaxDeeps = 5;
  int _lightLuaGc = 512;
  int _normalLuaGc = 2048;
  int _hardLuaGc = 0;
  int _fullLuaGc = 0;
  bool _enableFrameSlicedQexAssetUnload = true;
  bool _enableBattlePrepareV2 = true;
  std::int64_t _lightCleanAssetManagerShrinkPoolSize = 16384;
  std::int64_t _normalCleanAssetManagerShrinkPoolSize = 524288;
  std::int64_t _hardCleanAssetManagerShrinkPoolSize = 8388608;
  assets::DailyUiPolicy _dailyUiPolicy = assets::DailyUiPolicy::Disabled();
  bool _continuousQexUnloadEnabled = true;
  float _continuousQexUnloadIntervalSeconds = 5.0f;
  float _continuousQexUnloadTriggeredMinIntervalSeconds = 1.0f;
  int _continuousQexUnloadMaxLoopsPerSession = 10;

 protected:
  // Engine hooks: first frame, enable/disable (low-memory subscription), every frame, destruction.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using CleanFactory = engine::Routine (RuntimeMemorySystemMono::*)();
  static constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

  // The policy (RuntimeMemorySystemMono.cpp).
  static float Now();
  bool TryReadSystemUsedMemory(std::int64_t& bytes);
  float DeviceRatio() const;
  bool TryStartRoutineClean(CleanFactory factory, bool respectHardCleanCooldown);
  void StartTrackedFullClean();
  void RefreshExternalOperationState();
  bool AnyActivityRunning() const;
  // Cancels the stage routines: stops the clean and continuous unload routines and clears
  // their flags (the caller moves the generation on).
  void StopCleanupRoutines();
  void EndUiSession();
  void TickUiCoordinator();
  bool CanSubmitDailyUiSession() const;
  // `now` is the frame's clock reading (Now()).
  void MaybeTriggerContinuousQexUnload(float now);

  // The clean stages (RuntimeMemorySystemMonoCleans.cpp).
  engine::Routine RunRoutineClean(engine::Routine cleanRoutine);
  struct CleanLevel;
  static const CleanLevel kLightClean;
  static const CleanLevel kNormalClean;
  static const CleanLevel kHardClean;
  // The Light, Normal and Hard cleans: one list of stages run with a level's numbers.
  engine::Routine LevelClean(const CleanLevel& level);
  engine::Routine LightClean();
  engine::Routine NormalClean();
  engine::Routine HardClean();
  engine::Routine FullClean();
  engine::Routine FullCleanPasses();
  engine::Routine ContinuousQexUnloadRoutine(std::vector<std::shared_ptr<engine::AssetPackage>> packages);
  // Unloads every package in chunks named cleanNamePrefix + chunk index ("LightClean0", ...).
  engine::Routine PackageSweep(std::string cleanNamePrefix, int maxSteps);
  bool RunMeasuredStage(std::string_view cleanName, std::string_view stage,
                        const std::function<void()>& action);
  void RunFullCleanStep(int pass, std::string_view step, const std::function<void()>& action);
  PoolTrimResult RunPoolTrimStage(std::string_view cleanName, std::int64_t targetBytes);
  engine::Routine UnloadPackageUnusedAssets(std::string cleanName,
                                            std::shared_ptr<engine::AssetPackage> package,
                                            int maxSteps);
  engine::Routine UnloadBriselUnusedAssets(std::string cleanName);
  engine::Routine SubmitUiSessionAndWait(UiPoolOwner owner, int retainPoolCount,
                                         int maxReleasedPoolCount);
  void TriggerLuaGc(int sizeKb);

  Services m_Services;
  bool m_LowMemorySubscribed = false;

  // ---- Runtime state --------------------------------------------------------------------------
  std::unique_ptr<UiPoolMaintenanceCoordinator> _uiCoordinator;
  int _lastDailySubmitFrame = -1;
  engine::ProfilerRecorder _memRec;
  int _softGCThreshold = 0;
  int _normalGCThreshold = 0;
  int _hardGCThreshold = 0;
  std::int64_t _previousMemory = 0;
  bool _running = false;
  bool _isRoutineCleaning = false;
  bool _fullCleanPending = false;
  float _lastHardCleanRealtime = kMinusInfinity;
  float _lastFullCleanRealtime = kMinusInfinity;
  bool _lifecycleSuspended = false;
  engine::RoutineHandle _activeCleanupRoutine;
  int _cleanupGeneration = 0;
  int _activeCleanupGeneration = 0;
  std::shared_ptr<engine::AsyncOperation> _activeQexAssetOperation;
  std::shared_ptr<engine::AsyncOperation> _activeResourcesOperation;
  bool _drainingExternalOperation = false;
  bool _memoryRecorderInvalidLogged = false;
  bool _isBattleRuntimePhase = false;
  bool _fullCleanAllowedInBattle = false;
  bool _battlePrepareBlockedLogged = false;
  float _cleanupNotBeforeRealtime = 0.0f;
  bool _isContinuousQexUnloading = false;
  engine::RoutineHandle _continuousQexUnloadRoutine;
  int _lastSeenCoordinatorReleasedCount = 0;
  float _lastContinuousQexUnloadRealtime = kMinusInfinity;
  bool _continuousQexUnloadRequested = false;
  bool _isFullCleaning = false;
};

}  // namespace vg::assets
