// The memory manager's policy: measuring, thresholds, when cleans start, cooldowns, the pending
// Full clean, battle phase, background suspension, draining and the per-frame driver. The clean
// routines themselves are in RuntimeMemorySystemMonoCleans.cpp, the configuration in
// RuntimeMemorySystemMonoConfig.cpp.

#include "assets/memory/RuntimeMemorySystemMono.h"

#include <algorithm>
#include <exception>
#include <string>

#include "assets/memory/UiPoolMaintenanceCoordinator.h"
#include "core/log/GLog.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"

namespace vg::assets {

using core::GLog;

namespace {

std::function<void()>& ShrinkImagePoolHookSlot() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void RuntimeMemorySystemMono::SetShrinkImagePoolHook(std::function<void()> hook) {
  ShrinkImagePoolHookSlot() = std::move(hook);
}

const std::function<void()>& RuntimeMemorySystemMono::ShrinkImagePoolHook() {
  return ShrinkImagePoolHookSlot();
}

RuntimeMemorySystemMono::RuntimeMemorySystemMono() : m_Services(DefaultServices()) {}

RuntimeMemorySystemMono::~RuntimeMemorySystemMono() = default;

float RuntimeMemorySystemMono::Now() { return engine::Time::realtimeSinceStartup(); }

// ---- Engine hooks --------------------------------------------------------------------------------

void RuntimeMemorySystemMono::Start() {
  _running = true;
  _lifecycleSuspended = false;
  try {
    _memRec = engine::ProfilerRecorder::StartNew(engine::ProfilerCategory::Memory,
                                                 engine::MemoryCounters::kSystemUsedMemory, 1);
  } catch (const std::exception& e) {
    GLog::Warning(std::string("[RuntimeMemorySystemMono] Failed to start System Used Memory recorder: ") +
                  e.what());
  }
  std::int64_t bytes = 0;
  TryReadSystemUsedMemory(bytes);
  _previousMemory = bytes;
}

void RuntimeMemorySystemMono::OnEnable() {
  if (m_LowMemorySubscribed) return;
  engine::Application::lowMemory().Add(
      engine::Delegate<void()>::Bind(*this, &RuntimeMemorySystemMono::OnLowMemory));
  m_LowMemorySubscribed = true;
}

void RuntimeMemorySystemMono::OnDisable() {
  if (!m_LowMemorySubscribed) return;
  engine::Application::lowMemory().Remove(
      engine::Delegate<void()>::Bind(*this, &RuntimeMemorySystemMono::OnLowMemory));
  m_LowMemorySubscribed = false;
}

void RuntimeMemorySystemMono::OnDestroy() {
  ++_cleanupGeneration;
  if (_activeCleanupRoutine) StopRoutine(_activeCleanupRoutine);
  if (_continuousQexUnloadRoutine) StopRoutine(_continuousQexUnloadRoutine);
  _activeCleanupRoutine = {};
  _continuousQexUnloadRoutine = {};
  _isContinuousQexUnloading = false;
  EndUiSession();
  if (_memRec.Valid()) _memRec.Dispose();
}

// The per-frame driver. Kept cheap when nothing is due: a few flag tests, one clock read (shared
// by the grace time and the continuous unload's interval) and the coordinator's session test.
void RuntimeMemorySystemMono::Update() {
  if (_drainingExternalOperation) {
    RefreshExternalOperationState();
    if (_drainingExternalOperation) return;
  }
  if (_lifecycleSuspended) return;
  const float now = Now();
  if (now < _cleanupNotBeforeRealtime) return;
  if (_fullCleanPending && !_isFullCleaning && !_isRoutineCleaning) {
    _fullCleanPending = false;
    StartTrackedFullClean();
  }
  TickUiCoordinator();
  MaybeTriggerContinuousQexUnload(now);
}

// ---- Measuring -------------------------------------------------------------------------------------

bool RuntimeMemorySystemMono::TryReadSystemUsedMemory(std::int64_t& bytes) {
  if (_memRec.Valid()) {
    bytes = _memRec.LastValue();
    return true;
  }
  bytes = 0;
  if (!_memoryRecorderInvalidLogged) {
    _memoryRecorderInvalidLogged = true;
    GLog::Warning(
        "[RuntimeMemorySystemMono] System Used Memory counter is invalid; threshold cleans are "
        "skipped.");
  }
  return false;
}

float RuntimeMemorySystemMono::DeviceRatio() const {
  switch (m_Services.performanceLevel()) {
    case 2: return _mediumDeviceMemoryRatio;
    case 3: return _highDeviceMemoryRatio;
    default: return _lowDeviceMemoryRatio;
  }
}

// ---- Automatic check and routine cleans ---------------------------------------------------------

bool RuntimeMemorySystemMono::AnyActivityRunning() const {
  return _isFullCleaning || _isRoutineCleaning || _isContinuousQexUnloading;
}

bool RuntimeMemorySystemMono::DoGC() {
  RefreshExternalOperationState();
  if (!_running || _lifecycleSuspended || _isBattleRuntimePhase || _drainingExternalOperation ||
      Now() < _cleanupNotBeforeRealtime || AnyActivityRunning()) {
    return false;
  }
  std::int64_t bytes = 0;
  bool valid = TryReadSystemUsedMemory(bytes);
  _previousMemory = bytes;
  if (!valid) return true;

  // Both sides in single precision: near 563 MiB a reading must pass the limit by 64 bytes.
  const float ratio = DeviceRatio();
  const float reading = static_cast<float>(bytes);
  auto limit = [ratio](int thresholdMb) {
    return ratio * (static_cast<float>(thresholdMb) * 1048576.0f);
  };
  if (reading > limit(_hardGCThreshold)) {
    // Held back by the cooldown, a Hard level starts nothing: no fallback to Normal.
    TryStartRoutineClean(&RuntimeMemorySystemMono::HardClean, true);
  } else if (reading > limit(_normalGCThreshold)) {
    TryStartRoutineClean(&RuntimeMemorySystemMono::NormalClean, false);
  } else if (reading > limit(_softGCThreshold)) {
    TryStartRoutineClean(&RuntimeMemorySystemMono::LightClean, false);
  }
  return true;
}

void RuntimeMemorySystemMono::StopGC() { _running = false; }

void RuntimeMemorySystemMono::ResumeGC() {
  _running = true;
  _cleanupNotBeforeRealtime = std::max(_cleanupNotBeforeRealtime, Now() + _resumeCleanupGraceSeconds);
}

bool RuntimeMemorySystemMono::TryStartRoutineClean(CleanFactory factory,
                                                   bool respectHardCleanCooldown) {
  RefreshExternalOperationState();
  if (_lifecycleSuspended || _drainingExternalOperation || AnyActivityRunning()) return false;
  if (respectHardCleanCooldown) {
    const float now = Now();
    if (now - _lastHardCleanRealtime < _hardCleanCooldownSeconds) return false;
    _lastHardCleanRealtime = now;
  }
  _isRoutineCleaning = true;
  _activeCleanupGeneration = ++_cleanupGeneration;
  EndUiSession();
  engine::RoutineHandle handle = StartRoutine(RunRoutineClean((this->*factory)()));
  // The runner can end inside its first step (and even start a pending Full clean there);
  // then the handle is stale and must not replace the Full clean's.
  if (_isRoutineCleaning) _activeCleanupRoutine = handle;
  return true;
}

void RuntimeMemorySystemMono::ForceDoLightClean() {
  TryStartRoutineClean(&RuntimeMemorySystemMono::LightClean, false);
}

void RuntimeMemorySystemMono::ForceDoNormalClean() {
  TryStartRoutineClean(&RuntimeMemorySystemMono::NormalClean, false);
}

void RuntimeMemorySystemMono::ForceDoHardClean() {
  if (_isBattleRuntimePhase) {
    GLog::Debug("ForceDoHardClean skipped: battle runtime phase");
    return;
  }
  TryStartRoutineClean(&RuntimeMemorySystemMono::HardClean, false);
}

// ---- Full clean -------------------------------------------------------------------------------------

void RuntimeMemorySystemMono::ForceDoFullClean(bool respectCooldown) {
  RequestFullClean(respectCooldown, false);
}

void RuntimeMemorySystemMono::OnLowMemory() {
  GLog::Warning(
      "[FullClean] System low-memory warning received. Starting cleanup (subject to cooldown).");
  RequestFullClean(true, true);
}

void RuntimeMemorySystemMono::RequestFullClean(bool respectCooldown, bool allowInBattle) {
  if (_lifecycleSuspended) {
    GLog::Debug("ForceDoFullClean skipped: lifecycle suspended");
    return;
  }
  if (_isBattleRuntimePhase && !allowInBattle) {
    GLog::Debug("ForceDoFullClean skipped: battle runtime phase");
    return;
  }
  if (respectCooldown) {
    const float elapsed = Now() - _lastFullCleanRealtime;
    if (elapsed < _fullCleanCooldownSeconds) {
      GLog::DebugFormat("[FullClean] skipped by cooldown: elapsed={0:F1}s < {1}s", elapsed,
                        _fullCleanCooldownSeconds);
      return;
    }
  }
  RefreshExternalOperationState();
  if (_isFullCleaning) return;
  if (_isRoutineCleaning || _drainingExternalOperation || _isContinuousQexUnloading) {
    _fullCleanPending = true;
    _fullCleanAllowedInBattle = _fullCleanAllowedInBattle || allowInBattle;
    return;
  }
  _fullCleanAllowedInBattle = allowInBattle;
  StartTrackedFullClean();
}

void RuntimeMemorySystemMono::StartTrackedFullClean() {
  RefreshExternalOperationState();
  if (_isBattleRuntimePhase && !_fullCleanAllowedInBattle) {
    _fullCleanPending = false;
    GLog::Debug("FullClean pending request dropped: battle runtime phase");
    return;
  }
  if (_lifecycleSuspended || _drainingExternalOperation || _isFullCleaning ||
      _isContinuousQexUnloading) {
    _fullCleanPending = true;
    return;
  }
  _activeCleanupGeneration = ++_cleanupGeneration;
  _lastFullCleanRealtime = Now();  // the cooldown counts from the start
  engine::RoutineHandle handle = StartRoutine(FullClean());
  if (_isFullCleaning) _activeCleanupRoutine = handle;
}

// ---- External operations ---------------------------------------------------------------------

void RuntimeMemorySystemMono::RefreshExternalOperationState() {
  if (_activeQexAssetOperation && _activeQexAssetOperation->IsDone()) _activeQexAssetOperation.reset();
  if (_activeResourcesOperation && _activeResourcesOperation->IsDone()) {
    _activeResourcesOperation.reset();
  }
  _drainingExternalOperation = _activeQexAssetOperation != nullptr || _activeResourcesOperation != nullptr;
}

bool RuntimeMemorySystemMono::ShouldAbortClean() const {
  return _lifecycleSuspended || _cleanupGeneration != _activeCleanupGeneration;
}

void RuntimeMemorySystemMono::StopCleanupRoutines() {
  if (_activeCleanupRoutine) StopRoutine(_activeCleanupRoutine);
  if (_continuousQexUnloadRoutine) StopRoutine(_continuousQexUnloadRoutine);
  _activeCleanupRoutine = {};
  _continuousQexUnloadRoutine = {};
  _isRoutineCleaning = false;
  _isFullCleaning = false;
  _isContinuousQexUnloading = false;
}

void RuntimeMemorySystemMono::EndUiSession() {
  if (_uiCoordinator) _uiCoordinator->Settle();
}

// ---- Battle phase and background -------------------------------------------------------------------

void RuntimeMemorySystemMono::SetBattleRuntimePhase(bool inBattle) {
  _isBattleRuntimePhase = inBattle;
  if (inBattle) {
    EndUiSession();
  } else {
    _battlePrepareBlockedLogged = false;
  }
}

bool RuntimeMemorySystemMono::PrepareForBattle() {
  if (!_enableBattlePrepareV2) {
    _battlePrepareBlockedLogged = false;
    GLog::Debug(
        "[RuntimeMemorySystemMono] PrepareForBattle V2 disabled; skip phase switch and lightweight GC");
    return true;
  }
  _isBattleRuntimePhase = true;
  if (_isFullCleaning && _fullCleanAllowedInBattle) {
    if (!_battlePrepareBlockedLogged) {
      _battlePrepareBlockedLogged = true;
      GLog::Debug("[RuntimeMemorySystemMono] PrepareForBattle waiting for LowMemory FullClean");
    }
    return false;
  }
  ++_cleanupGeneration;
  StopCleanupRoutines();
  RefreshExternalOperationState();
  if (_lifecycleSuspended || _drainingExternalOperation) {
    if (!_battlePrepareBlockedLogged) {
      _battlePrepareBlockedLogged = true;
      GLog::DebugFormat(
          "[RuntimeMemorySystemMono] PrepareForBattle waiting: suspended={0}, drainingExternal={1}",
          _lifecycleSuspended, _drainingExternalOperation);
    }
    return false;
  }
  _battlePrepareBlockedLogged = false;
  RunMeasuredStage("PrepareForBattle", "LuaGc", [this] { TriggerLuaGc(_lightLuaGc); });
  RunMeasuredStage("PrepareForBattle", "GC.Collect(0)", [this] { m_Services.collectGarbage(0); });
  return true;
}

void RuntimeMemorySystemMono::SuspendForBackground() {
  if (_lifecycleSuspended) return;
  _lifecycleSuspended = true;
  ++_cleanupGeneration;
  StopCleanupRoutines();
  if (!_fullCleanPending) _fullCleanAllowedInBattle = false;
  EndUiSession();
  RefreshExternalOperationState();
  GLog::DebugFormat("[RuntimeMemorySystemMono] SuspendForBackground: cleanup stopped, drainingExternal={0}",
                    _drainingExternalOperation);
}

void RuntimeMemorySystemMono::ResumeFromBackground() {
  if (!_lifecycleSuspended) return;
  _lifecycleSuspended = false;
  RefreshExternalOperationState();
  const float now = Now();
  _cleanupNotBeforeRealtime = now + _resumeCleanupGraceSeconds;
  // An automatic Hard clean waits a full cooldown after every return, even if none ever ran.
  _lastHardCleanRealtime = now;
  GLog::DebugFormat("[RuntimeMemorySystemMono] ResumeFromBackground: lifecycle resumed (autoGC running={0})",
                    _running);
}

// ---- UI-pool maintenance and continuous unload ------------------------------------------------------

bool RuntimeMemorySystemMono::CanSubmitDailyUiSession() const {
  return _dailyUiPolicy.Enabled() && !_isRoutineCleaning && !_isFullCleaning &&
         !_drainingExternalOperation && !_isBattleRuntimePhase && _uiCoordinator &&
         !_uiCoordinator->IsSessionActive() &&
         _lastDailySubmitFrame != static_cast<int>(engine::Time::frameCount()) &&
         m_Services.isAssetManagerInitialized();
}

void RuntimeMemorySystemMono::TickUiCoordinator() {
  if (CanSubmitDailyUiSession()) {
    _lastDailySubmitFrame = static_cast<int>(engine::Time::frameCount());
    _uiCoordinator->TrySubmitSession(UiPoolOwner::Daily, _dailyUiPolicy.RetainPoolCount(),
                                     _dailyUiPolicy.LightMaxReleasedPools());
  }
  if (!_uiCoordinator) return;
  if (_uiCoordinator->IsSessionActive()) _uiCoordinator->Tick();
  const int released = _uiCoordinator->TotalReleasedPoolCount();
  if (released > _lastSeenCoordinatorReleasedCount) {
    // Released templates leave bundles unused: unload them soon.
    _lastSeenCoordinatorReleasedCount = released;
    _continuousQexUnloadRequested = true;
  }
}

void RuntimeMemorySystemMono::MaybeTriggerContinuousQexUnload(float now) {
  if (!_continuousQexUnloadEnabled || _isContinuousQexUnloading || _isRoutineCleaning ||
      _isFullCleaning || _drainingExternalOperation || _lifecycleSuspended ||
      _isBattleRuntimePhase) {
    return;
  }
  const float elapsed = now - _lastContinuousQexUnloadRealtime;
  const bool due = elapsed >= _continuousQexUnloadIntervalSeconds ||
                   (_continuousQexUnloadRequested &&
                    elapsed >= _continuousQexUnloadTriggeredMinIntervalSeconds);
  if (!due) return;
  std::vector<std::shared_ptr<engine::AssetPackage>> packages = m_Services.packages();
  if (packages.empty()) return;  // a request stays set
  _continuousQexUnloadRequested = false;
  _lastContinuousQexUnloadRealtime = now;
  _isContinuousQexUnloading = true;
  // Not incremented: any later increment ends the continuous unload.
  _activeCleanupGeneration = _cleanupGeneration;
  engine::RoutineHandle handle = StartRoutine(ContinuousQexUnloadRoutine(std::move(packages)));
  if (_isContinuousQexUnloading) _continuousQexUnloadRoutine = handle;
}

}  // namespace vg::assets
