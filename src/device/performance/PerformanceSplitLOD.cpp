/*
 * Loads pooled scene objects tier by tier in a coroutine and goes by the current level to decide
 * how many tiers to fill. Start, OnEnable and OnLevelChanged go through StartStaggeredLoad, which
 * does nothing while a run is active; LoadMain and LoadExtraAsset then fill the slots in m_Tiers
 * and leave finished ones alone, so a repeated run only fills gaps. Each load takes a serial from
 * one shared counter, and its failure callback marks the slot only while the slot still carries
 * that serial.
 */
#include "device/performance/PerformanceSplitLOD.h"

#include <stdexcept>

#include "engine/log/Logger.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"

namespace vg::device {

namespace {

std::string ErrorMessage(const std::exception_ptr& error) {
  return error ? engine::DescribeException(error) : "unknown error";
}

}  // namespace

const std::string& PerformanceSplitLOD::MainKey(Tier tier) const {
  switch (tier) {
    case Tier::Low: return lowQexAssetKey;
    case Tier::Mid: return midQexAssetKey;
    case Tier::High: break;
  }
  return highQexAssetKey;
}

const std::vector<std::string>& PerformanceSplitLOD::ExtraKeys(Tier tier) const {
  switch (tier) {
    case Tier::Low: return lowExtraKeys;
    case Tier::Mid: return midExtraKeys;
    case Tier::High: break;
  }
  return highExtraKeys;
}

void PerformanceSplitLOD::Start() {
  // The level must be read before the routine starts, because the routine compares _currentLevel
  // to decide how far to go.
  _currentLevel = PerformanceSuggestion::GetPerformanceLevel();
  StartStaggeredLoad();
  m_OnLevelChanged =
      engine::Delegate<void(PerformanceLevel)>::Bind(*this, &PerformanceSplitLOD::OnLevelChanged);
  PerformanceSuggestion::OnPerformanceLevelChanged().Add(m_OnLevelChanged);
  m_Subscribed = true;
}

void PerformanceSplitLOD::OnEnable() {
  // Until Start has read a level, _currentLevel is Unknown, so an earlier enable loads nothing and
  // leaves the first run to Start.
  if (_currentLevel != PerformanceLevel::Unknown) StartStaggeredLoad();
}

void PerformanceSplitLOD::OnDisable() {
  // The routine is stopped first: left alive, it would start new loads after the handles below
  // were cancelled.
  StopLoadRoutine();
  for (Tier tier : {Tier::High, Tier::Mid, Tier::Low}) TryCancelIfLoading(TierOf(tier).handle);
  for (Tier tier : {Tier::High, Tier::Mid, Tier::Low}) TryCancelExtraHandles(TierOf(tier).extraHandles);
}

void PerformanceSplitLOD::OnDestroy() {
  // Still false if Start never ran, in which case there is no delegate to remove.
  if (m_Subscribed) {
    PerformanceSuggestion::OnPerformanceLevelChanged().Remove(m_OnLevelChanged);
    m_Subscribed = false;
  }
  UnloadAll();
}

void PerformanceSplitLOD::StartStaggeredLoad() {
  if (_loadCoroutine.IsRunning()) return;
  _loadCoroutine = StartRoutine(StaggeredLoadCoroutine());
}

void PerformanceSplitLOD::StopLoadRoutine() {
  if (_loadCoroutine.IsRunning()) StopRoutine(_loadCoroutine);
  _loadCoroutine = {};
}

engine::Routine PerformanceSplitLOD::StaggeredLoadCoroutine() {
  LoadMain(Tier::Low);
  co_await engine::NextFrame{};
  co_await YieldLoadExtras(Tier::Low);
  // The level is tested after the low tier's waits, not at the beginning. On Mid this test passes
  // and the inner one fails, so the low and mid tiers load; Unknown compares below Low and gets
  // the low tier only.
  if (_currentLevel >= PerformanceLevel::Mid) {
    LoadMain(Tier::Mid);
    co_await engine::NextFrame{};
    co_await YieldLoadExtras(Tier::Mid);
    if (_currentLevel >= PerformanceLevel::High) {
      LoadMain(Tier::High);
      co_await engine::NextFrame{};
      co_await YieldLoadExtras(Tier::High);
    }
  }
  _loadCoroutine = {};
}

engine::Routine PerformanceSplitLOD::YieldLoadExtras(Tier tier) {
  const std::vector<std::string>& keys = ExtraKeys(tier);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].empty()) continue;
    const auto& handles = TierOf(tier).extraHandles;
    // Finished and empty entries skip the wait. With keys a, empty, b and a already done, only b
    // costs a frame. An extra that is still loading costs its frame too, though LoadExtraAsset
    // then leaves it alone.
    if (i < handles.size() && handles[i] && handles[i]->IsDone()) continue;
    co_await engine::NextFrame{};
    LoadExtraAsset(tier, i);
  }
}

PooledAssetPtr PerformanceSplitLOD::StartPooledLoad(const std::string& key, PooledFailCallback onFailed) {
  const auto& loads = DeviceAssetLoads::Current();
  try {
    // Thrown so that a missing loader is reported through onFailed before this function returns,
    // with null as the result. Callers must therefore expect the callback while they are still
    // waiting to store the handle.
    if (!loads.getPoolScenode) throw std::runtime_error("no asset loads installed");
    return loads.getPoolScenode(key, node(), std::move(onFailed));
  } catch (...) {
    if (onFailed) onFailed(std::current_exception());
  }
  return nullptr;
}

bool PerformanceSplitLOD::TryCleanFailedHandle(PooledAssetPtr& handle, bool& failed) {
  if (!handle) return true;
  // A finished handle is kept, and so is one still loading without a failure mark. Only an
  // unfinished handle marked as failed is recycled, which is what lets a later run try the key
  // again.
  if (handle->IsDone() || !failed) return false;
  handle->Recycle();
  handle.reset();
  failed = false;
  return true;
}

void PerformanceSplitLOD::LoadMain(Tier tier) {
  const std::string& key = MainKey(tier);
  if (key.empty() || IsDestroyed() || !node()) return;
  TierState& state = TierOf(tier);
  if (!TryCleanFailedHandle(state.handle, state.failed)) return;
  // The serial is stored before the load starts because the failure callback can run inside
  // StartPooledLoad; stored afterwards, it would not match and the failure would be dropped. If
  // load 7 is cancelled and load 8 takes the slot, a late report from 7 finds 8 there and is
  // ignored.
  const std::uint64_t serial = ++m_NextSerial;
  state.serial = serial;
  state.failed = false;  // a mark left by a handle given back earlier is not this load's
  engine::Ref<PerformanceSplitLOD> self(this);
  state.handle = StartPooledLoad(key, [self, tier, serial, key](const std::exception_ptr& error) {
    PerformanceSplitLOD* live = self.Get();
    if (!live || !live->isActiveAndEnabled()) return;
    TierState& owner = live->TierOf(tier);
    if (owner.serial != serial) return;  // a later load took the slot
    owner.failed = true;
    engine::Debug::LogWarning("[PerformanceSplitLOD] Load failed: " + key + ", " + ErrorMessage(error));
  });
}

void PerformanceSplitLOD::LoadExtraAsset(Tier tier, std::size_t index) {
  const std::vector<std::string>& keys = ExtraKeys(tier);
  if (index >= keys.size()) return;
  const std::string key = keys[index];
  if (key.empty() || IsDestroyed() || !node()) return;
  TierState& state = TierOf(tier);
  // The three lists share the index of the key list and grow on demand: loading index 2 first
  // gives three entries, with 0 and 1 null, unmarked and at serial 0. Real serials start at 1, as
  // the counter is raised before use.
  if (state.extraHandles.size() <= index) state.extraHandles.resize(index + 1);
  if (state.extraFailed.size() <= index) state.extraFailed.resize(index + 1, false);
  if (state.extraSerials.size() <= index) state.extraSerials.resize(index + 1, 0);
  if (PooledAssetPtr& slot = state.extraHandles[index]) {
    if (slot->IsDone() || !state.extraFailed[index]) return;
    slot->Recycle();
    slot.reset();
    state.extraFailed[index] = false;
  }
  const std::uint64_t serial = ++m_NextSerial;
  state.extraSerials[index] = serial;
  state.extraFailed[index] = false;
  engine::Ref<PerformanceSplitLOD> self(this);
  PooledAssetPtr handle = StartPooledLoad(key, [self, tier, index, serial, key](const std::exception_ptr& error) {
    PerformanceSplitLOD* live = self.Get();
    if (!live || !live->isActiveAndEnabled()) return;
    TierState& owner = live->TierOf(tier);
    if (index >= owner.extraFailed.size() || index >= owner.extraSerials.size() ||
        owner.extraSerials[index] != serial) {
      return;
    }
    owner.extraFailed[index] = true;
    engine::Debug::LogWarning("[PerformanceSplitLOD] Extra load failed: " + key + ", " + ErrorMessage(error));
  });
  // The list may have been emptied while the load was starting (a synchronous report).
  if (index < state.extraHandles.size()) {
    state.extraHandles[index] = std::move(handle);
  } else if (handle) {
    handle->Recycle();
  }
}

void PerformanceSplitLOD::TryCancelIfLoading(PooledAssetPtr& handle) {
  if (!handle || handle->IsDone()) return;
  handle->Recycle();
  handle.reset();
}

void PerformanceSplitLOD::TryCancelExtraHandles(std::vector<PooledAssetPtr>& handles) {
  // Cancelled entries become null but the list keeps its length, so the remaining handles stay at
  // the index of their key.
  for (PooledAssetPtr& handle : handles) TryCancelIfLoading(handle);
}

void PerformanceSplitLOD::UnloadAsset(PooledAssetPtr& handle) {
  // Unlike TryCancelIfLoading, this gives back a finished handle as well.
  if (!handle) return;
  handle->Recycle();
  handle.reset();
}

void PerformanceSplitLOD::UnloadExtraHandles(std::vector<PooledAssetPtr>& handles) {
  for (PooledAssetPtr& handle : handles) UnloadAsset(handle);
  handles.clear();
}

void PerformanceSplitLOD::UnloadAll() {
  for (Tier tier : {Tier::High, Tier::Mid, Tier::Low}) UnloadAsset(TierOf(tier).handle);
  for (Tier tier : {Tier::High, Tier::Mid, Tier::Low}) UnloadExtraHandles(TierOf(tier).extraHandles);
}

void PerformanceSplitLOD::OnLevelChanged(PerformanceLevel newLevel) {
  if (newLevel == _currentLevel) return;
  const PerformanceLevel old = _currentLevel;
  _currentLevel = newLevel;
  // While disabled, only the level is recorded; the next OnEnable starts a run that goes by it.
  if (!isActiveAndEnabled()) return;
  // StartStaggeredLoad returns at once while a routine is running, so the old one has to be
  // stopped for the run below to begin again with the new level.
  StopLoadRoutine();
  // High to Low meets both conditions and frees the mid and high tiers; High to Mid meets only the
  // second, Mid to Low only the first. A rise meets neither, and the new run adds what is absent.
  if (newLevel < PerformanceLevel::Mid && old > PerformanceLevel::Low) {
    UnloadAsset(TierOf(Tier::Mid).handle);
    UnloadExtraHandles(TierOf(Tier::Mid).extraHandles);
  }
  if (newLevel <= PerformanceLevel::Mid && old == PerformanceLevel::High) {
    UnloadAsset(TierOf(Tier::High).handle);
    UnloadExtraHandles(TierOf(Tier::High).extraHandles);
  }
  StartStaggeredLoad();
}

void RegisterPerformanceSplitLODTypes() {
  engine::TypeRegistry::Instance()
      .Register<PerformanceSplitLOD, engine::Behaviour>("PerformanceSplitLOD")
      .Field("highQexAssetKey", &PerformanceSplitLOD::highQexAssetKey)
      .Field("midQexAssetKey", &PerformanceSplitLOD::midQexAssetKey)
      .Field("lowQexAssetKey", &PerformanceSplitLOD::lowQexAssetKey)
      .Field("highExtraKeys", &PerformanceSplitLOD::highExtraKeys)
      .Field("midExtraKeys", &PerformanceSplitLOD::midExtraKeys)
      .Field("lowExtraKeys", &PerformanceSplitLOD::lowExtraKeys);
}

}  // namespace vg::device
