#include "assets/manager/PoolAssetHandle.h"

#include "assets/manager/AssetManager.h"
#include "engine/scene/Scenode.h"

namespace vg::assets {

PoolAssetHandleBase::PoolAssetHandleBase(std::shared_ptr<AssetPoolBase> assetPool,
                                         FailedCallback onFailed, std::string subAssetKey,
                                         DownloadCenterOffer offer)
    : _onFailed(std::move(onFailed)),
      subAssetKey(std::move(subAssetKey)),
      _assetPool(std::move(assetPool)),
      _offer(offer) {}

PoolAssetHandleBase::~PoolAssetHandleBase() = default;

void PoolAssetHandleBase::Get() {
  _holdsUse = true;
  _assetPool->Get(shared_from_this());
}

bool PoolAssetHandleBase::IsDone() const { return static_cast<bool>(_result); }

AssetLoadStatus PoolAssetHandleBase::Status() const { return _assetPool->Status(); }

void PoolAssetHandleBase::Deliver(const engine::Ref<engine::Object>& asset) {
  _settled = true;
  if (!_recycled) {
    _result = asset;
    InvokeOnGet();
    return;
  }
  // Recycled before the load finished: the recycle already gave the use back.
  if (engine::Scenode* node = dynamic_cast<engine::Scenode*>(asset.Get())) {
    if (!AssetManager::CanRecycleScenodes()) {
      engine::Object::Destroy(node);
      return;
    }
  }
  _assetPool->RecycleLateDelivered(asset);
}

void PoolAssetHandleBase::Fail(std::exception_ptr exception) {
  _settled = true;
  if (_holdsUse) {
    _holdsUse = false;
  } else {
    // The pool gave back the use of this get, which the recycle had already given back.
    _assetPool->IncreaseUseCount();
  }
  if (_offer == DownloadCenterOffer::BeforeFailure) AssetManager::TryOpenDownloadCenter(exception);
  if (_onFailed) _onFailed(exception);
  if (_offer == DownloadCenterOffer::AfterFailure) AssetManager::TryOpenDownloadCenter(exception);
}

void PoolAssetHandleBase::Recycle() { Recycle(ObjectCallback()); }

void PoolAssetHandleBase::Recycle(const ObjectCallback& onRecycled) {
  if (_recycled) return;
  _recycled = true;
  RecycleResult(onRecycled);
}

void PoolAssetHandleBase::RecycleResult(const ObjectCallback& onRecycled) {
  // A failed get has given its use back already.
  if (!_holdsUse) return;
  _holdsUse = false;
  engine::Scenode* node = dynamic_cast<engine::Scenode*>(_result.Get());
  if (node != nullptr && !AssetManager::CanRecycleScenodes()) {
    _assetPool->Recycle(nullptr, {});
    engine::Object::Destroy(node);
    return;
  }
  _assetPool->Recycle(_result, onRecycled);
}

engine::Ref<engine::Object> PoolAssetHandleBase::GetSyncObject() {
  // The get started at construction; finish its operation so that it delivers now.
  if (!_settled) {
    if (const auto& operation = _assetPool->CurrentOperation()) {
      if (!operation->IsDone()) operation->WaitForCompletion();
    }
  }
  return _result;
}

}  // namespace vg::assets
