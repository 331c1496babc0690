/*
 * Loads a template outside the pools and makes a single instance of it. Create starts the load and
 * registers a completion callback, OnLoaded makes the instance and reports it, and Release undoes
 * both. The released flag ties them together: once set, a late completion creates nothing.
 */
#include "assets/manager/UnmanagedScenodeHandle.h"

#include "assets/manager/AssetManager.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {

// Token is a private type, so outside code goes through Create, while make_shared can still reach
// this public constructor.
UnmanagedScenodeHandle::UnmanagedScenodeHandle(Token, GetCallback onGet, FailedCallback onFailed)
    : _onGet(std::move(onGet)), _onFailed(std::move(onFailed)) {}

UnmanagedScenodeHandle::~UnmanagedScenodeHandle() {
  if (!_released && _assetHandle) _assetHandle->Release();
}

std::shared_ptr<UnmanagedScenodeHandle> UnmanagedScenodeHandle::Create(std::string assetKey,
                                                                       GetCallback onGet,
                                                                       FailedCallback onFailed) {
  auto handle =
      std::make_shared<UnmanagedScenodeHandle>(Token{}, std::move(onGet), std::move(onFailed));
  try {
    handle->_assetHandle = AssetManager::LoadAssetAsyncByUnmanaged<engine::Scenode>(assetKey);
  } catch (...) {
    // A loader that raises fails the load like any other failure.
    if (handle->_onFailed) handle->_onFailed(std::current_exception());
    // The caller still gets an object, but without a load behind it: IsDone stays false and
    // Release only sets the flag.
    return handle;
  }
  if (!handle->_assetHandle) return handle;
  // A strong capture would let the stored callback keep this object alive after the caller dropped
  // it.
  std::weak_ptr<UnmanagedScenodeHandle> weak = handle;
  handle->_assetHandle->RegistCompleteHandle([weak] {
    if (auto live = weak.lock()) live->OnLoaded();
  });
  return handle;
}

void UnmanagedScenodeHandle::OnLoaded() {
  if (_released || !_assetHandle) return;
  if (_assetHandle->Status() == AssetLoadStatus::Succeeded) {
    auto nodeTemplate = _assetHandle->GetAssetObject().As<engine::ScenodeTemplate>();
    if (nodeTemplate) _instance = nodeTemplate->Instantiate();
    // Runs with an empty reference when the asset is not a node template, so the callback has to
    // check what it gets.
    if (_onGet) _onGet(_instance);
    return;
  }
  if (_onFailed) _onFailed(_assetHandle->OperationException());
}

void UnmanagedScenodeHandle::Release() {
  if (_released) return;
  _released = true;
  if (engine::Scenode* instance = _instance.Get()) engine::Object::Destroy(instance);
  _instance.Reset();
  if (_assetHandle) {
    // The member is emptied before the load is released, so the destructor has nothing left to
    // give back.
    std::shared_ptr<IAssetHandle> handle = std::move(_assetHandle);
    _assetHandle.reset();
    handle->Release();
  }
}

}  // namespace vg::assets
