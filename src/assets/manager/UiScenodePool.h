#pragma once
// The instances of one UI template: the template's load, idle instances under the asset
// manager's UI root, real-time stamps for the maintenance, and a one-at-a-time destruction of
// idle instances confirmed in a later frame:
//
//   pool->TryScheduleDestroyOneIdle(scheduled);   // frame N: the engine destroys it at its end
//   pool->TryConfirmPendingDestroy();             // frame N: Pending
//   pool->TryConfirmPendingDestroy();             // frame N+1: Confirmed, TotalCount -1
//
// Unlike ScenodePool it detects double recycles and can be released while instances are out;
// they are destroyed when they come back. Main thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/manager/AssetPool.h"
#include "assets/manager/ILateRecyclablePool.h"
#include "engine/scene/Scenode.h"

namespace vg::assets {

class UiScenodePool;
using UiPoolLruList = std::list<std::weak_ptr<UiScenodePool>>;

class UiScenodePool final : public AssetPool<engine::Scenode>,
                            public ILateRecyclablePool<engine::Scenode> {
 public:
  enum class PendingDestroyState { None = 0, Pending = 1, Confirmed = 2 };

  UiScenodePool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
                engine::Ref<engine::Scenode> poolRoot);
  ~UiScenodePool() override;

  double CreatedAtRealtime() const { return _createdAtRealtime; }
  double LastGetRealtime() const { return _lastGetRealtime; }
  double LastRecycleRealtime() const { return _lastRecycleRealtime; }
  double IdleSinceRealtime() const { return _idleSinceRealtime; }
  std::int32_t IdleCount() const { return static_cast<std::int32_t>(_idleStack.size()); }
  bool HasPendingDestroy() const { return _pendingDestroyStartFrame >= 0; }
  bool IsReleased() const { return _released; }

  void Get(const std::shared_ptr<PoolGetRequest>& request) override;
  void Recycle(const engine::Ref<engine::Object>& asset, const ObjectCallback& onRecycle) override;
  void RecycleLateDelivered(const engine::Ref<engine::Object>& asset) override;
  void RecycleLateDelivered(const engine::Ref<engine::Scenode>& obj) override;
  // Does not wait for the uses: destroys idle and pending instances and gives the template back.
  void Release() override;

  bool TryScheduleDestroyOneIdle(engine::Ref<engine::Scenode>& scheduled);
  PendingDestroyState TryConfirmPendingDestroy();
  bool IsEligibleForDailyDestroy(double idleGraceSeconds) const;
  // Destroys idle and pending instances; returns their runtime memory. The template stays.
  std::int64_t ShrinkPool();

  // The pool's node in the asset manager's LRU list; empty while not in it.
  std::optional<UiPoolLruList::iterator> LruNode;

 private:
  void Instantiate(const std::shared_ptr<PoolGetRequest>& request);
  void CompleteUi(const std::shared_ptr<IAssetHandle>& operation,
                  const std::shared_ptr<PoolGetRequest>& request);
  void RecycleCore(const engine::Ref<engine::Object>& asset, const ObjectCallback& onRecycle);
  void ClearPending();
  // The newest idle instance that is still alive, taken off the idle list; the dead ones met on
  // the way are no longer counted. Null when none is left.
  engine::Ref<engine::Scenode> PopLiveIdle();
  // Destroys every idle instance and the one pending destruction; the bytes the idle ones took.
  std::int64_t DestroyIdleInstances();
  static double Now();

  std::vector<engine::Ref<engine::Scenode>> _idleStack;
  std::unordered_set<engine::InstanceId> _idleSet;
  engine::Ref<engine::Scenode> _pendingDestroy;
  std::int64_t _pendingDestroyStartFrame = -1;
  engine::Ref<engine::Scenode> _poolRoot;
  std::recursive_mutex _loadLock;  // held while a raising loader's failure callback runs
  double _createdAtRealtime = 0.0;
  double _lastGetRealtime = 0.0;
  double _lastRecycleRealtime = 0.0;
  double _idleSinceRealtime;
  bool _released = false;
};

}  // namespace vg::assets
