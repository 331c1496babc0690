#pragma once
// Splits a heavy model into tiers by device level: a low variant every device loads, a mid
// variant added on Mid and High devices and a high variant added on High devices, each with a
// list of extra parts. The parts are pooled scene-object loads under this node, their starts
// spread over frames:
//
//   frame n     low main            (then a one-frame pause)
//   n+1...      one low extra per frame (parts already present cost no frame)
//   then        mid main, pause, mid extras   (Mid and High devices)
//   then        high main, pause, high extras (High devices)
//
// A level drop gives the tiers above the new level back to their pools at once; a rise loads
// the missing tiers. Disabling cancels the unfinished loads (delivered parts stay); destruction
// gives everything back. A failed load is logged, marked and retried at the next staggered run.
// At most one per node. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/DeviceAssetLoads.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/base/Delegate.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace vg::device {

void RegisterPerformanceSplitLODTypes();

class PerformanceSplitLOD final : public engine::Behaviour {
 public:
  using PerformanceLevel = PerformanceSuggestion::PerformanceLevel;
  enum class Tier : int { Low = 0, Mid = 1, High = 2 };

  // Configured: an empty main key means the tier has no main variant; empty extra keys are
  // skipped.
  std::string highQexAssetKey, midQexAssetKey, lowQexAssetKey;
  std::vector<std::string> highExtraKeys, midExtraKeys, lowExtraKeys;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // For inspection.
  PerformanceLevel currentLevel() const { return _currentLevel; }
  bool IsLoading() const { return _loadCoroutine.IsRunning(); }
  const PooledAssetPtr& MainHandle(Tier tier) const { return TierOf(tier).handle; }
  const std::vector<PooledAssetPtr>& ExtraHandles(Tier tier) const { return TierOf(tier).extraHandles; }
  bool MainFailed(Tier tier) const { return TierOf(tier).failed; }

 private:
  struct TierState {
    PooledAssetPtr handle;
    bool failed = false;
    std::uint64_t serial = 0;  // the load the handle belongs to
    std::vector<PooledAssetPtr> extraHandles;
    std::vector<bool> extraFailed;
    std::vector<std::uint64_t> extraSerials;
  };

  const std::string& MainKey(Tier tier) const;
  const std::vector<std::string>& ExtraKeys(Tier tier) const;
  TierState& TierOf(Tier tier) { return m_Tiers[static_cast<int>(tier)]; }
  const TierState& TierOf(Tier tier) const { return m_Tiers[static_cast<int>(tier)]; }

  void StartStaggeredLoad();
  engine::Routine StaggeredLoadCoroutine();
  engine::Routine YieldLoadExtras(Tier tier);
  void LoadMain(Tier tier);
  void LoadExtraAsset(Tier tier, std::size_t index);
  // True when the slot may load again: empty, or a failed handle that is now recycled.
  static bool TryCleanFailedHandle(PooledAssetPtr& handle, bool& failed);
  static void TryCancelIfLoading(PooledAssetPtr& handle);
  static void TryCancelExtraHandles(std::vector<PooledAssetPtr>& handles);
  static void UnloadAsset(PooledAssetPtr& handle);
  static void UnloadExtraHandles(std::vector<PooledAssetPtr>& handles);
  void UnloadAll();
  void StopLoadRoutine();
  void OnLevelChanged(PerformanceLevel newLevel);
  PooledAssetPtr StartPooledLoad(const std::string& key, PooledFailCallback onFailed);

  std::array<TierState, 3> m_Tiers;
  PerformanceLevel _currentLevel = PerformanceLevel::Unknown;
  engine::RoutineHandle _loadCoroutine;
  engine::Delegate<void(PerformanceLevel)> m_OnLevelChanged;
  bool m_Subscribed = false;
  std::uint64_t m_NextSerial = 0;
};

}  // namespace vg::device
