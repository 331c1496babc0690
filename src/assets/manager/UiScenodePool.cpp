/*
 * Keeps the instances of one UI template and moves them between in use, idle and destroyed. Get
 * hands out the newest live idle instance, or goes through Instantiate and CompleteUi to copy one
 * from a load handle that requests share; recycling parents an instance under the pool root and
 * stacks it. The idle stack and the id set must name the same instances, while the use count and
 * the total count move separately. Idle instances leave one at a time, scheduled in one frame and
 * confirmed in a later one, or together through ShrinkPool and Release.
 */
#include "assets/manager/UiScenodePool.h"

#include <limits>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {
namespace {

// Subtracting minus infinity gives an infinite idle time, so a pool without an idle stamp passes
// any finite grace period as soon as nothing is in use.
constexpr double kNever = -std::numeric_limits<double>::infinity();

using CompleteFn = void (AssetPoolBase::*)(const std::shared_ptr<IAssetHandle>&,
                                           const std::shared_ptr<PoolGetRequest>&);

}  // namespace

UiScenodePool::UiScenodePool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
                             engine::Ref<engine::Scenode> poolRoot)
    : AssetPool<engine::Scenode>(std::move(assetKey), std::move(loader)),
      _poolRoot(std::move(poolRoot)),
      _idleSinceRealtime(kNever) {
  _createdAtRealtime = Now();
  // Starting at the creation time keeps a new pool from looking as if its last use dated from
  // engine start.
  _lastGetRealtime = _createdAtRealtime;
}

UiScenodePool::~UiScenodePool() = default;

double UiScenodePool::Now() { return static_cast<double>(engine::Time::realtimeSinceStartup()); }

void UiScenodePool::Get(const std::shared_ptr<PoolGetRequest>& request) {
  // Counted before the load starts; the catch block in Instantiate takes it back when the loader
  // throws.
  IncreaseUseCount();
  UpdateLastUseTime();
  _lastGetRealtime = Now();
  _idleSinceRealtime = kNever;
  AssetManager::TouchUiPoolLru(this);
  if (engine::Ref<engine::Scenode> idle = PopLiveIdle()) {
    idle->SetActive(true);
    if (request) request->Deliver(idle);
    return;
  }
  Instantiate(request);
}

engine::Ref<engine::Scenode> UiScenodePool::PopLiveIdle() {
  while (!_idleStack.empty()) {
    engine::Ref<engine::Scenode> idle = std::move(_idleStack.back());
    _idleStack.pop_back();
    // Erased for dead entries too, or the set would keep ids the stack no longer holds.
    _idleSet.erase(idle.GetInstanceID());
    if (idle) return idle;
    // Destroyed behind the pool's back: no longer one of its instances.
    DecreaseTotalCount();
  }
  return nullptr;
}

void UiScenodePool::Instantiate(const std::shared_ptr<PoolGetRequest>& request) {
  std::shared_ptr<IAssetHandle> operation;
  {
    std::lock_guard lock(_loadLock);
    // A second request during the load reuses the same handle; only an absent or invalid one
    // starts a new load.
    if (!_handle || !_handle->IsValid()) {
      try {
        _handle = _loader->LoadAssetAsync(_assetKey, _assetType);
      } catch (...) {
        std::exception_ptr exception = std::current_exception();
        core::GLog::WarningFormat("[UiScenodePool] LoadAssetAsync threw: {0}: {1}", _assetKey,
                                  engine::DescribeException(exception));
        DecreaseUseCount();
        if (request) request->Fail(exception);
        return;
      }
    }
    operation = _handle;
  }
  if (!operation) return;
  WhenDone(request, static_cast<CompleteFn>(&UiScenodePool::CompleteUi));
}

void UiScenodePool::CompleteUi(const std::shared_ptr<IAssetHandle>& operation,
                               const std::shared_ptr<PoolGetRequest>& request) {
  if (operation->Status() == AssetLoadStatus::Succeeded) {
    auto nodeTemplate = operation->GetAssetObject().As<engine::ScenodeTemplate>();
    engine::Ref<engine::Scenode> copy;
    if (nodeTemplate) {
      try {
        copy = nodeTemplate->Instantiate();
      } catch (...) {
        core::GLog::WarningFormat("[UiScenodePool] Instantiate threw: {0}: {1}", _assetKey,
                                  engine::DescribeException(std::current_exception()));
        HandleOnFailed(operation, request);
        return;
      }
    }
    if (copy) {
      // Counted once a copy exists, so a failed attempt leaves the total alone.
      IncreaseTotalCount();
      if (_singleObjMemorySize == 0) {
        _singleObjMemorySize = engine::RuntimeMemory::SizeOf(copy.Get());
      }
      copy->SetActive(true);
      if (request) request->Deliver(copy);
      return;
    }
    // Not a node template, or one that describes no node.
    core::GLog::Warning("[UiScenodePool] mouldra cast null: " + _assetKey);
  }
  HandleOnFailed(operation, request);
}

void UiScenodePool::Recycle(const engine::Ref<engine::Object>& asset,
                            const ObjectCallback& onRecycle) {
  // Must come before RecycleCore, which stamps the pool idle only at zero uses. With two instances
  // out, the first return leaves 1 and no stamp, the second leaves 0 and stamps the time.
  DecreaseUseCount();
  RecycleCore(asset, onRecycle);
}

// Takes the instance back without lowering the use count, which is the only difference from
// Recycle besides the absent callback.
void UiScenodePool::RecycleLateDelivered(const engine::Ref<engine::Object>& asset) {
  RecycleCore(asset, {});
}

void UiScenodePool::RecycleLateDelivered(const engine::Ref<engine::Scenode>& obj) {
  RecycleCore(obj, {});
}

void UiScenodePool::RecycleCore(const engine::Ref<engine::Object>& asset,
                                const ObjectCallback& onRecycle) {
  const double now = Now();
  _lastRecycleRealtime = now;
  if (UseCount() <= 0) _idleSinceRealtime = now;
  AssetManager::TouchUiPoolLru(this);
  engine::Ref<engine::Scenode> obj = asset.As<engine::Scenode>();
  // The stamps and the LRU touch above apply even when the asset is null or no scene node.
  if (!obj) return;
  if (_released) {
    core::GLog::WarningFormat(
        "[UiScenodePool] Recycle after Release, destroy instance: assetKey={0}, instanceId={1}",
        _assetKey, obj.GetInstanceID());
    engine::Object::Destroy(obj.Get());
    DecreaseTotalCount();
    return;
  }
  // An instance stacked twice could be handed to two requests at once; the set finds it without
  // walking the stack.
  if (_idleSet.contains(obj.GetInstanceID())) {
    core::GLog::ErrorFormat("[UiScenodePool] Double recycle detected: assetKey={0}, instanceId={1}",
                            _assetKey, obj.GetInstanceID());
    return;
  }
  if (onRecycle) onRecycle(asset);
  try {
    obj->SetParent(_poolRoot.Get(), false);
  } catch (const std::exception& e) {
    core::GLog::Debug("[UiScenodePool] SetParent threw (ignored): " + _assetKey + ": " + e.what());
  }
  // The callback may have destroyed it.
  if (!obj) return;
  obj->SetActive(false);
  // The id has to be read before the next line moves the reference away.
  _idleSet.insert(obj.GetInstanceID());
  _idleStack.push_back(std::move(obj));
}

void UiScenodePool::Release() {
  if (_released) return;
  // From here on RecycleCore destroys returning instances instead of stacking them.
  _released = true;
  if (UseCount() > 0) {
    core::GLog::WarningFormat("[UiScenodePool] Release with UseCount={0}: {1}", UseCount(),
                              _assetKey);
  }
  DestroyIdleInstances();
  if (_handle) ReleaseOperation();
}

bool UiScenodePool::TryScheduleDestroyOneIdle(engine::Ref<engine::Scenode>& scheduled) {
  scheduled.Reset();
  if (UseCount() > 0 || HasPendingDestroy()) return false;
  // Popping first means Get can no longer hand this instance out. With three idle of three in
  // total, the idle count drops to 2 now and the total stays 3 until the confirmation.
  engine::Ref<engine::Scenode> idle = PopLiveIdle();
  if (!idle) return false;
  _pendingDestroy = idle;
  _pendingDestroyStartFrame = engine::Time::frameCount();
  engine::Object::Destroy(idle.Get());
  scheduled = std::move(idle);
  return true;
}

UiScenodePool::PendingDestroyState UiScenodePool::TryConfirmPendingDestroy() {
  if (!HasPendingDestroy()) return PendingDestroyState::None;
  // Needs both a later frame and a dead reference: scheduled in frame 100, it is pending
  // throughout frame 100 and confirmed from 101 on, once the instance is gone.
  if (_pendingDestroyStartFrame >= engine::Time::frameCount() || _pendingDestroy.IsAlive()) {
    return PendingDestroyState::Pending;
  }
  DecreaseTotalCount();
  ClearPending();
  return PendingDestroyState::Confirmed;
}

bool UiScenodePool::IsEligibleForDailyDestroy(double idleGraceSeconds) const {
  if (UseCount() > 0 || HasPendingDestroy()) return false;
  // With a grace of 15 seconds and a stamp of 40, the pool becomes eligible at 55.
  return Now() - _idleSinceRealtime >= idleGraceSeconds;
}

std::int64_t UiScenodePool::ShrinkPool() { return DestroyIdleInstances(); }

std::int64_t UiScenodePool::DestroyIdleInstances() {
  std::int64_t bytes = 0;
  for (auto& idle : _idleStack) {
    if (engine::Scenode* node = idle.Get()) {
      // Measured before the destruction is requested. Entries that already died add no bytes but
      // still leave the total count.
      bytes += engine::RuntimeMemory::SizeOf(node);
      engine::Object::Destroy(node);
    }
    DecreaseTotalCount();
  }
  _idleStack.clear();
  _idleSet.clear();
  if (HasPendingDestroy()) {
    if (engine::Scenode* node = _pendingDestroy.Get()) engine::Object::Destroy(node);
    // The scheduled instance was popped from the stack but is still in the total, so it is taken
    // off here, and clearing it prevents a later confirmation from counting it again.
    DecreaseTotalCount();
    ClearPending();
  }
  _idleSinceRealtime = kNever;
  return bytes;
}

void UiScenodePool::ClearPending() {
  _pendingDestroy.Reset();
  // HasPendingDestroy tests for a frame of zero or more, so -1 means nothing is pending.
  _pendingDestroyStartFrame = -1;
}

}  // namespace vg::assets
