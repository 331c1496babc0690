/*
 * Lends out instances of one template and parks them between uses. Get and GetSync both take from
 * the top of the idle stack first and otherwise clone the loaded template, Get through the
 * CompleteInstance callback and GetSync by waiting for the load. Each new clone raises the total
 * count and records its scale and rotation, which Park writes back when an instance returns.
 * DestroyIdle lowers the total again, so the total minus the idle entries is the number in use.
 */
#include "assets/manager/ScenodePool.h"

#include "core/text/CompositeFormat.h"
#include "engine/log/Logger.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {
namespace {

const char* StatusName(AssetLoadStatus status) {
  switch (status) {
    case AssetLoadStatus::None: return "None";
    case AssetLoadStatus::Succeeded: return "Succeeded";
    case AssetLoadStatus::Failed: return "Failed";
  }
  return "None";
}

}  // namespace

using CompleteFn = void (AssetPoolBase::*)(const std::shared_ptr<IAssetHandle>&,
                                           const std::shared_ptr<PoolGetRequest>&);

ScenodePool::ScenodePool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
                         engine::Ref<engine::Scenode> root)
    : AssetPool<engine::Scenode>(std::move(assetKey), std::move(loader)), _root(std::move(root)) {}

ScenodePool::~ScenodePool() = default;

std::int32_t ScenodePool::ActiveCnt() const { return TotalCount() - IdleCount(); }

void ScenodePool::Get(const std::shared_ptr<PoolGetRequest>& request) {
  IncreaseUseCount();
  UpdateLastUseTime();
  if (!_caches.empty()) {
    engine::Ref<engine::Scenode> idle = std::move(_caches.back());
    _caches.pop_back();
    // Destroyed behind the pool's back: no longer one of its objects; delivered as none.
    if (!idle) DecreaseTotalCount();
    InvokeOnGet(idle, request);
    return;
  }
  try {
    EnsureOperation();
  } catch (...) {
    // EnsureOperation threw, so the use added above is undone before the request is told; its
    // failure callback then sees the corrected count.
    DecreaseUseCount();
    if (request) request->Fail(std::current_exception());
    return;
  }
  WhenDone(request, static_cast<CompleteFn>(&ScenodePool::CompleteInstance));
}

void ScenodePool::CompleteInstance(const std::shared_ptr<IAssetHandle>& operation,
                                   const std::shared_ptr<PoolGetRequest>& request) {
  if (operation->Status() != AssetLoadStatus::Succeeded) {
    HandleOnFailed(operation, request);
    return;
  }
  engine::Ref<engine::Scenode> clone = Clone(operation->GetAssetObject());
  // Recorded before delivery, while the clone still has the template's values and the requester
  // has not changed them.
  if (clone) RecordOriginalInfo(*clone);
  InvokeOnGet(clone, request);
}

engine::Ref<engine::Scenode> ScenodePool::Clone(const engine::Ref<engine::Object>& src) {
  engine::Ref<engine::ScenodeTemplate> nodeTemplate = src.As<engine::ScenodeTemplate>();
  // A source that is null or not a template gives no clone and ends in the same logged error as a
  // failed instantiation. The total count rises only once an instance exists.
  engine::Ref<engine::Scenode> clone = nodeTemplate ? nodeTemplate->Instantiate() : nullptr;
  if (!clone) {
    engine::Debug::LogError("[ScenodePool]-Clone: obj is null,cant not Instantiate");
    return nullptr;
  }
  IncreaseTotalCount();
  // Overwritten by each clone, so the pool's size per object is that of the latest one.
  _singleObjMemorySize = engine::RuntimeMemory::SizeOf(clone.Get());
  return clone;
}

void ScenodePool::RecordOriginalInfo(engine::Scenode& obj) {
  _originalScale = obj.localScale();
  _originalRotation = obj.localRotation();
}

void ScenodePool::InvokeOnGet(const engine::Ref<engine::Scenode>& obj,
                              const std::shared_ptr<PoolGetRequest>& request) {
  if (engine::Scenode* node = obj.Get()) {
    // Parked instances are usually inactive, so activation happens before Deliver and the receiver
    // gets a node already switched on.
    if (!node->activeSelf()) node->SetActive(true);
    if (request) request->Deliver(obj);
    return;
  }
  if (request) request->Deliver(nullptr);
}

void ScenodePool::Recycle(const engine::Ref<engine::Object>& asset,
                          const ObjectCallback& onRecycle) {
  DecreaseUseCount();
  engine::Ref<engine::Scenode> node = asset.As<engine::Scenode>();
  if (!node) return;
  Park(*node, onRecycle);
}

// Parks the instance the default way, with no callback, and leaves the use count as it is.
void ScenodePool::RecycleLateDelivered(const engine::Ref<engine::Object>& asset) {
  engine::Ref<engine::Scenode> node = asset.As<engine::Scenode>();
  if (node) Park(*node, {});
}

void ScenodePool::Park(engine::Scenode& obj, const ObjectCallback& onRecycle) {
  if (onRecycle) {
    onRecycle(engine::Ref<engine::Object>(&obj));
  } else {
    obj.SetParent(_root.Get(), false);
    if (obj.activeSelf()) obj.SetActive(false);
  }
  _caches.emplace_back(&obj);
  // Both paths reach this point, so changes a user made to scale or rotation do not carry over to
  // the next get.
  obj.SetLocalScale(_originalScale);
  obj.SetLocalRotation(_originalRotation);
}

// Unlike Get, it skips destroyed entries until a live one turns up. With a live A below a
// destroyed entry and a total of 2, the dead entry is popped, the total becomes 1 and A is
// returned.
engine::Ref<engine::Object> ScenodePool::GetSync() {
  while (!_caches.empty()) {
    engine::Ref<engine::Scenode> idle = std::move(_caches.back());
    _caches.pop_back();
    if (idle) return idle;
    DecreaseTotalCount();
  }
  // An exception from starting the load passes to the caller here, as there is no request to fail.
  std::shared_ptr<IAssetHandle> operation = EnsureOperation();
  if (!operation->IsDone()) operation->WaitForCompletion();
  if (operation->Status() != AssetLoadStatus::Succeeded) {
    engine::Debug::LogError(core::FormatText("[ScenodePool]-GetSync: key: {0} Status is {1}",
                                             _assetKey, StatusName(operation->Status())));
    return nullptr;
  }
  engine::Ref<engine::Scenode> clone = Clone(operation->GetAssetObject());
  if (clone) RecordOriginalInfo(*clone);
  return clone;
}

void ScenodePool::DestroyIdle(std::int64_t* bytes) {
  for (auto& idle : _caches) {
    if (engine::Scenode* node = idle.Get()) {
      if (bytes) *bytes += engine::RuntimeMemory::SizeOf(node);
      engine::Object::Destroy(node);
    }
    // Runs for destroyed entries as well, because Clone counted them when they were made.
    DecreaseTotalCount();
  }
  _caches.clear();
}

void ScenodePool::Release() {
  if (!CanRelease()) return;
  if (const std::int32_t active = ActiveCnt(); active > 0) {
    engine::Debug::Log("ScenodePool<" + _assetKey + "> has active count " +
                       std::to_string(active));
  }
  DestroyIdle(nullptr);
  ReleaseOperation();
}

std::int64_t ScenodePool::ShrinkPool() {
  std::int64_t bytes = 0;
  DestroyIdle(&bytes);
  return bytes;
}

}  // namespace vg::assets
