// The memory manager's clean routines and the building blocks they share. Each routine spreads its
// stages over frames (one expensive stage per frame) and checks ShouldAbortClean before each
// step, so one increment of the cancellation generation, or a suspension, ends whatever runs.
//
// Routine arguments are taken by value (they live in the coroutine frame), and every nested
// routine is named before it is awaited (g++ 12 destroys a temporary in a co_await operand twice).

#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "assets/memory/RuntimeMemorySystemMono.h"
#include "assets/memory/UiPoolMaintenanceCoordinator.h"
#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/packages/AssetPackage.h"

namespace vg::assets {

using core::FormatText;
using core::GLog;

namespace {

// Names the engine-wide unload in its warnings.
constexpr const char* kEngineUnloadLabel = " Resources.UnloadUnusedAssets";

// Turns the exception caught in a catch block into log text, so that a catch (...) handler can
// still report what was thrown, whatever its type.
std::string ExceptionText(const std::exception_ptr& error) { return engine::DescribeException(error); }

// Both conditions must hold before the detailed stage reports are built, so other builds skip the
// string formatting. The warnings about thrown stages do not depend on this and appear whenever
// their own log level lets them.
bool DevelopmentDebugEnabled() {
  return engine::Application::isDevelopmentBuild() && GLog::IsLogLevelAllowed(core::LogLevel::Debug);
}

int FrameNow() { return static_cast<int>(engine::Time::frameCount()); }

}  // namespace

// ---- Stage wrappers --------------------------------------------------------------------------------

bool RuntimeMemorySystemMono::RunMeasuredStage(std::string_view cleanName, std::string_view stage,
                                               const std::function<void()>& action) {
  // An empty action counts as a success and leaves no log line. A service without a function is
  // therefore skipped here instead of throwing std::bad_function_call.
  if (!action) return true;
  const int startFrame = FrameNow();
  const auto started = std::chrono::steady_clock::now();
  bool succeeded = true;
  try {
    action();
  } catch (...) {
    // The exception stops here, so one broken stage costs only its own work and the clean goes on
    // to its next stage. Callers that need to know can use the returned flag; LevelClean ignores
    // it.
    succeeded = false;
    GLog::WarningFormat("[MemoryCleanupStage] clean={0} stage={1} threw: {2}", cleanName, stage,
                        ExceptionText(std::current_exception()));
  }
  if (DevelopmentDebugEnabled()) {
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    GLog::Debug("[MemoryCleanupStage] clean=" + std::string(cleanName) + " stage=" +
                std::string(stage) + " " +
                FormatText("success={0} elapsedMs={1:F2} ", succeeded, elapsedMs) +
                FormatText("frame={0}->{1}", startFrame, FrameNow()));
  }
  return succeeded;
}

// The Full clean's counterpart of RunMeasuredStage: it swallows and logs exceptions in the same
// way, but it names the pass in the warning and neither measures time nor returns a result. A
// throwing step does not keep the remaining steps of the pass from running.
void RuntimeMemorySystemMono::RunFullCleanStep(int pass, std::string_view step,
                                               const std::function<void()>& action) {
  if (!action) return;
  try {
    action();
  } catch (...) {
    GLog::WarningFormat("[FullClean] pass={0} step={1} threw: {2}", pass, step,
                        ExceptionText(std::current_exception()));
  }
}

PoolTrimResult RuntimeMemorySystemMono::RunPoolTrimStage(std::string_view cleanName,
                                                         std::int64_t targetBytes) {
  // Filled with the target before the call, so that when trimPools throws, the report and the
  // caller still get a valid result for the requested size. Capturing it by reference is fine
  // because RunMeasuredStage runs the lambda before it returns.
  PoolTrimResult result(targetBytes);
  const bool succeeded = RunMeasuredStage(cleanName, "AssetManager.TrimPools", [&] {
    result = m_Services.trimPools(PoolTrimRequest(targetBytes, 1));
  });
  if (DevelopmentDebugEnabled()) {
    GLog::Debug(
        FormatText("[MemoryPoolTrim] clean={0} success={1} requestedBytes={2} ", cleanName,
                   succeeded, result.RequestedBytes) +
        FormatText("estimatedReleasedBytes={0} targetMet={1} ", result.EstimatedReleasedBytes,
                   result.TargetMet()) +
        FormatText("scanned={0} candidates={1} ", result.ScannedPoolCount, result.CandidatePoolCount) +
        FormatText("shrunk={0} released={1} ", result.ShrunkPoolCount, result.ReleasedPoolCount) +
        FormatText("unknownReleased={0} unknownSkipped={1} ", result.UnknownSizeReleasedPoolCount,
                   result.SkippedUnknownSizePoolCount) +
        FormatText("failed={0}", result.FailedPoolCount));
  }
  return result;
}

// The one place through which both the graded cleans and the Full clean request a Lua collection.
// It does not catch anything itself; the stage wrappers around its callers do.
void RuntimeMemorySystemMono::TriggerLuaGc(int sizeKb) { m_Services.triggerLuaGc(sizeKb); }

// ---- Building blocks -------------------------------------------------------------------------------

engine::Routine RuntimeMemorySystemMono::UnloadPackageUnusedAssets(
    std::string cleanName, std::shared_ptr<engine::AssetPackage> package, int maxSteps) {
  // A null package, a step count below one or a package that has not finished initialising
  // successfully ends the routine without a log line, and PackageSweep simply moves on. The null
  // test must come first because the status test dereferences the pointer.
  if (!package || maxSteps < 1 || package->InitializeStatus() != engine::OperationStatus::Succeeded) {
    co_return;
  }
  // Frame slicing: many one-loop operations instead of one many-loop operation.
  const int operations = _enableFrameSlicedQexAssetUnload ? maxSteps : 1;
  // The product of both numbers is maxSteps either way. With maxSteps 5, slicing gives 5
  // operations of 1 loop each, and without slicing it is 1 operation of 5 loops.
  const int loops = _enableFrameSlicedQexAssetUnload ? 1 : maxSteps;
  for (int i = 0; i < operations; ++i) {
    // Checked before every operation, so a cancelled clean starts no further work on the package
    // even when some of its operations are still to come.
    if (ShouldAbortClean()) co_return;
    std::shared_ptr<engine::AsyncOperation> operation;
    try {
      operation = m_Services.unloadPackageUnusedAssets(cleanName, *package, loops);
      // Thrown inside the try block on purpose: a missing operation takes the same warning and
      // exit as a start that threw, and nothing is recorded as active.
      if (!operation) throw std::runtime_error("no operation returned");
    } catch (...) {
      GLog::WarningFormat("[MemoryCleanupStage] clean={0} QexAsset package={1} start threw: {2}",
                          cleanName, package->Name(), ExceptionText(std::current_exception()));
      co_return;
    }
    // Recorded before the first wait, so the operation remains known to the component if this
    // routine is stopped or aborted while the engine is still working on it.
    _activeQexAssetOperation = operation;
    // The limit applies to each operation, not to the whole call. With the default 10 s, an
    // operation started at 100 s times out at the first check at or after 110 s, and the next one
    // gets a fresh 10 s. The loop tests IsDone before the deadline, so an operation that finishes
    // in time for that check is not treated as timed out.
    const float deadline = Now() + _qexAssetOperationTimeoutSeconds;
    while (!operation->IsDone() && !ShouldAbortClean()) {
      if (Now() >= deadline) {
        // Left recorded: nothing new starts until the package reports it done.
        _drainingExternalOperation = true;
        // Makes the running clean's own generation stale. ShouldAbortClean then returns true in
        // PackageSweep and in the clean above it, so the whole clean ends rather than just this
        // package.
        ++_cleanupGeneration;
        GLog::Warning("[MemoryCleanupStage] clean=" + cleanName + " QexAsset package=" +
                      package->Name() + " " +
                      FormatText("timed out after {0}s; operation remains isolated until IsDone",
                                 _qexAssetOperationTimeoutSeconds));
        co_return;
      }
      co_await engine::NextFrame{};
    }
    if (!operation->IsDone()) co_return;  // aborted: stays recorded and drains
    // Clears the record only if it still holds this operation, so that another operation recorded
    // in the meantime is not forgotten.
    if (_activeQexAssetOperation == operation) _activeQexAssetOperation.reset();
    RefreshExternalOperationState();
    // A failed operation ends this call but leaves the generation alone. The clean goes on:
    // PackageSweep continues with the next chunk or package.
    if (operation->Status() != engine::OperationStatus::Succeeded) {
      GLog::Warning("[MemoryCleanupStage] clean=" + cleanName + " QexAsset package=" +
                    package->Name() + " failed: " + operation->Error());
      co_return;
    }
  }
}

// Starts one engine-wide unload and waits for it. Being refused in battle or failing to start only
// skips this stage, and the clean continues, whereas a time-out moves the generation on and so
// ends the clean. The operation is awaited here in frames, never by blocking.
engine::Routine RuntimeMemorySystemMono::UnloadBriselUnusedAssets(std::string cleanName) {
  // In battle only a Full clean with battle permission (low memory) unloads engine-wide.
  if (_isBattleRuntimePhase && !_fullCleanAllowedInBattle) co_return;
  std::shared_ptr<engine::AsyncOperation> operation;
  try {
    operation = m_Services.unloadEngineUnusedAssets(cleanName);
    if (!operation) throw std::runtime_error("no operation returned");
  } catch (...) {
    GLog::Warning("[MemoryCleanupStage] clean=" + cleanName + kEngineUnloadLabel + " start threw: " +
                  ExceptionText(std::current_exception()));
    co_return;
  }
  // Kept in its own slot, separate from the package operation, because the two kinds of unload
  // have different time limits and are cleared independently.
  _activeResourcesOperation = operation;
  const float deadline = Now() + _resourcesOperationTimeoutSeconds;
  while (!operation->IsDone() && !ShouldAbortClean()) {
    if (Now() >= deadline) {
      _drainingExternalOperation = true;
      ++_cleanupGeneration;
      GLog::Warning("[MemoryCleanupStage] clean=" + cleanName + kEngineUnloadLabel + " " +
                    FormatText("timed out after {0}s; operation remains isolated until isDone",
                               _resourcesOperationTimeoutSeconds));
      // Leaves the loop instead of the routine, so that the state refresh below also runs after a
      // time-out.
      break;
    }
    co_await engine::NextFrame{};
  }
  // After an abort or a time-out the operation is usually not done, so it stays recorded and
  // continues to block new work. If it finished just as the clean was cancelled, it is released
  // here at once.
  if (operation->IsDone() && _activeResourcesOperation == operation) _activeResourcesOperation.reset();
  RefreshExternalOperationState();
}

// Hands a UI-pool release session to the coordinator and waits until no session is active. This
// routine does not step the session itself: without the per-frame driver it would wait until a
// suspension or a new generation ends the loop. The coordinator pointer is tested again on each
// turn because it may be gone after a frame has passed.
engine::Routine RuntimeMemorySystemMono::SubmitUiSessionAndWait(UiPoolOwner owner,
                                                                int retainPoolCount,
                                                                int maxReleasedPoolCount) {
  // Without a coordinator or a real owner there is nothing to wait for, so the clean passes
  // straight to its next stage.
  if (!_uiCoordinator || owner == UiPoolOwner::None) co_return;
  _uiCoordinator->TrySubmitSession(owner, retainPoolCount, maxReleasedPoolCount);
  // The per-frame driver steps the session, one step per frame for the cleans' owners.
  while (_uiCoordinator && _uiCoordinator->IsSessionActive() && !_lifecycleSuspended &&
         _cleanupGeneration == _activeCleanupGeneration) {
    co_await engine::NextFrame{};
  }
}

// Splits each package's step budget into chunks of at most _qexAssetUnloadSingleStepMaxDeeps. With
// the defaults, a Hard clean has 15 steps per package and runs three chunks of 5, named HardClean0
// to HardClean2; a Light clean has 3 steps and runs the single chunk LightClean0. The budget is
// per package and is not shared between them.
engine::Routine RuntimeMemorySystemMono::PackageSweep(std::string cleanNamePrefix, int maxSteps) {
  // The lower bound of 1 keeps the chunk loop finite: a chunk of 0 would never reduce the
  // remaining steps.
  const int singleStepMax = std::max(1, _qexAssetUnloadSingleStepMaxDeeps);
  // Held as a local list of shared pointers, so the packages stay alive and the loop stays valid
  // while the sweep waits across frames.
  const std::vector<std::shared_ptr<engine::AssetPackage>> packages = m_Services.packages();
  for (const auto& package : packages) {
    int remaining = maxSteps;
    int chunkIndex = 0;  // starts again for every package
    while (remaining > 0) {
      const int chunk = std::min(remaining, singleStepMax);
      auto unload = UnloadPackageUnusedAssets(cleanNamePrefix + std::to_string(chunkIndex), package,
                                              chunk);
      co_await unload;
      // Tells a cancelled unload from a merely skipped or failed one, since the awaited routine
      // returns in the same way for all of them.
      if (ShouldAbortClean()) co_return;
      remaining -= chunk;
      ++chunkIndex;
    }
  }
}

engine::Routine RuntimeMemorySystemMono::ContinuousQexUnloadRoutine(
    std::vector<std::shared_ptr<engine::AssetPackage>> packages) {
  // Goes round the packages in turn with one loop each, so that each gets a share of the session.
  // With the default 10 rounds and 3 packages, a session makes at most 30 unload calls, with a
  // frame between them. An empty list finishes at once without waiting for a frame.
  const std::size_t count = packages.size();
  bool aborted = false;
  for (int loop = 0; loop < _continuousQexUnloadMaxLoopsPerSession && !aborted; ++loop) {
    for (std::size_t i = 0; i < count; ++i) {
      if (ShouldAbortClean()) {
        // The break only leaves the inner loop; the flag is what also ends the outer one.
        aborted = true;
        break;
      }
      auto unload = UnloadPackageUnusedAssets("ContinuousQexUnload", packages[i], 1);
      co_await unload;
      if (ShouldAbortClean()) {
        aborted = true;
        break;
      }
      co_await engine::NextFrame{};
    }
  }
  // Reached on completion and on abort alike, so the session no longer counts as running. When the
  // routine is stopped from outside, this code does not run, and StopCleanupRoutines clears the
  // flags instead.
  _isContinuousQexUnloading = false;
  _continuousQexUnloadRoutine = {};
}

// ---- Routine cleans --------------------------------------------------------------------------------

engine::Routine RuntimeMemorySystemMono::RunRoutineClean(engine::Routine cleanRoutine) {
  // Wraps a graded clean so that its bookkeeping is reset however it ends. If the generation is
  // already stale or the app is suspended at the first step, the clean is never entered, but the
  // reset below still happens.
  if (!ShouldAbortClean()) {
    try {
      co_await cleanRoutine;
    } catch (...) {
      GLog::WarningFormat("[RuntimeMemorySystemMono] RoutineClean 异常: {0}",
                          ExceptionText(std::current_exception()));
    }
  }
  // The handle and the flag must be reset before a Full clean is started below. The Full clean is
  // tracked through the same handle, and resetting afterwards would lose it.
  _activeCleanupRoutine = {};
  _isRoutineCleaning = false;
  // A Full clean that was requested during this clean starts now. While the app is suspended the
  // request stays pending instead of being dropped. The flag is cleared before the start, so one
  // request leads to one Full clean.
  if (_fullCleanPending && !_isFullCleaning && !_lifecycleSuspended) {
    _fullCleanPending = false;
    StartTrackedFullClean();
  }
}

// What sets the three routine cleans apart. Beyond their numbers they differ in where the
// loader managers' unload runs and how the UI pools go:
//   Light   no loader-manager unload; a UI-pool session (when the daily policy is on)
//   Normal  a UI-pool session, then the loader-manager unload as a direct call: an exception
//           there ends the clean (the runner logs it), where every other stage is measured and
//           guarded
//   Hard    the loader-manager unload measured, before the pool trim; every idle UI pool at once
//           instead of a session; waits for pending finalizers at the end
struct RuntimeMemorySystemMono::CleanLevel {
  // Selects the position of the loader managers' unload in LevelClean; each value other than None
  // matches exactly one of its two branches.
  enum class LoaderMgrUnload { None, DirectAfterUiPools, MeasuredBeforePoolTrim };

  // Appears in the stage logs and also becomes the prefix of the package sweep's chunk names, so
  // changing it changes the names passed to the unload services.
  const char* name;
  // The numbers are pointers to the component's settings, not copies, so values from the tuning
  // file take effect without touching these tables. Each is read when its stage is reached, which
  // means that a change in the middle of a clean affects the stages still to come.
  int RuntimeMemorySystemMono::*luaGcKb;
  std::int64_t RuntimeMemorySystemMono::*poolTrimBytes;
  int RuntimeMemorySystemMono::*packageSweepSteps;
  UiPoolOwner uiSessionOwner;
  int (DailyUiPolicy::*uiSessionMaxReleased)() const;
  int gcGeneration;
  const char* gcStage;
  bool extraFrameAfterImagePool;
  LoaderMgrUnload loaderMgrUnload;
  bool unloadAllIdleUiPools;
  bool waitForPendingFinalizers;
};

// The values are positional and must follow the field order of CleanLevel. With the default
// settings this level asks for a 512 KB Lua step, a pool trim of 16384 bytes and 3 sweep steps per
// package, and collects generation 0.
const RuntimeMemorySystemMono::CleanLevel RuntimeMemorySystemMono::kLightClean{
    "LightClean", &RuntimeMemorySystemMono::_lightLuaGc,
    &RuntimeMemorySystemMono::_lightCleanAssetManagerShrinkPoolSize,
    &RuntimeMemorySystemMono::_lightCleanQexAssetUnloadMaxSteps, UiPoolOwner::PeriodicLight,
    &DailyUiPolicy::LightMaxReleasedPools, 0, "GC.Collect(0)",
    /*extraFrameAfterImagePool=*/false, CleanLevel::LoaderMgrUnload::None,
    /*unloadAllIdleUiPools=*/false, /*waitForPendingFinalizers=*/false};

// By default 2048 KB of Lua collection, a pool trim of 524288 bytes and 10 sweep steps per
// package, followed by a generation 1 collection.
const RuntimeMemorySystemMono::CleanLevel RuntimeMemorySystemMono::kNormalClean{
    "NormalClean", &RuntimeMemorySystemMono::_normalLuaGc,
    &RuntimeMemorySystemMono::_normalCleanAssetManagerShrinkPoolSize,
    &RuntimeMemorySystemMono::_normalCleanQexAssetUnloadMaxSteps, UiPoolOwner::PeriodicNormal,
    &DailyUiPolicy::NormalMaxReleasedPools, 1, "GC.Collect(1)",
    /*extraFrameAfterImagePool=*/true, CleanLevel::LoaderMgrUnload::DirectAfterUiPools,
    /*unloadAllIdleUiPools=*/false, /*waitForPendingFinalizers=*/false};

// By default the Lua size is 0, which asks for a full collection; the pool trim target is 8388608
// bytes and the sweep gets 15 steps per package.
const RuntimeMemorySystemMono::CleanLevel RuntimeMemorySystemMono::kHardClean{
    "HardClean", &RuntimeMemorySystemMono::_hardLuaGc,
    &RuntimeMemorySystemMono::_hardCleanAssetManagerShrinkPoolSize,
    &RuntimeMemorySystemMono::_hardCleanQexAssetUnloadMaxSteps, UiPoolOwner::PeriodicHard,
    &DailyUiPolicy::HardMaxReleasedPools, 2, "GC.Collect(2)",
    /*extraFrameAfterImagePool=*/true, CleanLevel::LoaderMgrUnload::MeasuredBeforePoolTrim,
    /*unloadAllIdleUiPools=*/true, /*waitForPendingFinalizers=*/true};

engine::Routine RuntimeMemorySystemMono::LightClean() { return LevelClean(kLightClean); }
engine::Routine RuntimeMemorySystemMono::NormalClean() { return LevelClean(kNormalClean); }
engine::Routine RuntimeMemorySystemMono::HardClean() { return LevelClean(kHardClean); }

// The level is taken by reference although the routine outlives the call, which works only because
// the three levels are static constants; a temporary would dangle after the first frame.
// References to it and to the services are used again after each wait.
engine::Routine RuntimeMemorySystemMono::LevelClean(const CleanLevel& level) {
  using LoaderMgrUnload = CleanLevel::LoaderMgrUnload;
  const char* const name = level.name;
  const int luaGcKb = this->*level.luaGcKb;
  // Runs without an abort check of its own because RunRoutineClean has made one just before
  // entering the clean.
  RunMeasuredStage(name, "LuaGc", [this, luaGcKb] { TriggerLuaGc(luaGcKb); });
  co_await engine::NextFrame{};
  if (ShouldAbortClean()) co_return;
  RunMeasuredStage(name, "ShrinkImagePool", m_Services.shrinkImagePool);
  co_await engine::NextFrame{};
  if (ShouldAbortClean()) co_return;
  // Shifts the later stages by one frame. Counting the Lua stage as frame 0 and the image pool as
  // frame 1, the next stage runs in frame 2 for Light and in frame 3 for Normal and Hard.
  if (level.extraFrameAfterImagePool) {
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
  }
  if (level.loaderMgrUnload == LoaderMgrUnload::MeasuredBeforePoolTrim) {
    RunMeasuredStage(name, "AssetLoaderMgr.UnloadUnusedAssets", m_Services.unloadLoaderMgrAssets);
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
  }
  RunPoolTrimStage(name, this->*level.poolTrimBytes);
  co_await engine::NextFrame{};
  if (ShouldAbortClean()) co_return;
  if (level.unloadAllIdleUiPools) {
    RunMeasuredStage(name, "AssetManager.UnloadUnusedUiPools", m_Services.unloadUnusedUiPools);
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
  } else if (_dailyUiPolicy.Enabled()) {
    // The session's limits are read from the policy when this stage is reached, and the release
    // limit comes through the level's member function pointer, for example LightMaxReleasedPools
    // for Light.
    auto session = SubmitUiSessionAndWait(level.uiSessionOwner, _dailyUiPolicy.RetainPoolCount(),
                                          (_dailyUiPolicy.*level.uiSessionMaxReleased)());
    co_await session;
    if (ShouldAbortClean()) co_return;
  }
  if (level.loaderMgrUnload == LoaderMgrUnload::DirectAfterUiPools) {
    m_Services.unloadLoaderMgrAssets();
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
  }
  auto sweep = PackageSweep(name, this->*level.packageSweepSteps);
  co_await sweep;
  if (ShouldAbortClean()) co_return;
  auto unload = UnloadBriselUnusedAssets(name);
  co_await unload;
  if (ShouldAbortClean()) co_return;
  const int generation = level.gcGeneration;
  // The managed collection comes after the unload stages and is measured like them. It also runs
  // when the engine-wide unload was skipped because of a battle, since that skip does not abort
  // the clean.
  RunMeasuredStage(name, level.gcStage, [this, generation] { m_Services.collectGarbage(generation); });
  if (level.waitForPendingFinalizers) {
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
    RunMeasuredStage(name, "WaitForPendingFinalizers", m_Services.waitForPendingFinalizers);
  }
}

// ---- Full clean ------------------------------------------------------------------------------------

engine::Routine RuntimeMemorySystemMono::FullClean() {
  // Marks the Full clean as running before anything else, then ends any current UI session so that
  // the passes do not share frames with it.
  _isFullCleaning = true;
  EndUiSession();
  std::exception_ptr failure;
  try {
    auto passes = FullCleanPasses();
    co_await passes;
  } catch (...) {
    // The exception is kept rather than handled in the catch block, so that success, abort and
    // failure all go through the same reset before it is thrown on.
    failure = std::current_exception();
  }
  // Finished, aborted or failed: the end-of-clean reset. (A stop from outside skips this; the
  // stopper resets the flags itself.)
  _activeCleanupRoutine = {};
  _isFullCleaning = false;
  // The battle permission covers one Full clean only. If it stayed set, later cleans in battle
  // could also run the engine-wide unload.
  _fullCleanAllowedInBattle = false;
  if (failure) std::rethrow_exception(failure);  // the engine logs it
}

// Repeats the whole list of steps _fullCleanPassCount times, 2 by default; a count below 1 does
// nothing. The passes are separate from FullClean so that an early co_return here still leads to
// the reset there.
engine::Routine RuntimeMemorySystemMono::FullCleanPasses() {
  for (int pass = 1; pass <= _fullCleanPassCount; ++pass) {
    if (ShouldAbortClean()) co_return;
    RunFullCleanStep(pass, "LuaGc", [this] { TriggerLuaGc(_fullLuaGc); });
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
    RunFullCleanStep(pass, "ShrinkImagePool", m_Services.shrinkImagePool);
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
    RunFullCleanStep(pass, "AssetLoaderMgr.UnloadUnusedAssets", m_Services.unloadLoaderMgrAssets);
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
    RunFullCleanStep(pass, "AssetManager.UnloadUnusedAssets", m_Services.unloadUnusedAssets);
    co_await engine::NextFrame{};
    if (ShouldAbortClean()) co_return;
    // With the defaults of 30 steps and chunks of 5, each package gets the six chunks FullClean0
    // to FullClean5 in each pass. The names are the same in both passes; only the engine-wide
    // unload below carries the pass number.
    auto sweep = PackageSweep("FullClean", _fullCleanQexAssetUnloadMaxSteps);
    co_await sweep;
    if (ShouldAbortClean()) co_return;
    co_await engine::NextFrame{};
    auto unload = UnloadBriselUnusedAssets(FormatText("FullClean pass={0}", pass));
    co_await unload;
    if (ShouldAbortClean()) co_return;
    RunFullCleanStep(pass, "GC.Collect", [this] { m_Services.collectGarbage(1); });
    co_await engine::NextFrame{};
    RunFullCleanStep(pass, "WaitForPendingFinalizers", m_Services.waitForPendingFinalizers);
    co_await engine::NextFrame{};
  }
}

}  // namespace vg::assets
