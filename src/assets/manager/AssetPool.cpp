/*
 * Keeps one loader operation per pool and counts the gets that share it. Get and GetSync add a
 * use, make sure an operation exists, then read its asset; a load that ends in failure passes
 * through HandleOnFailed, which takes the use back and drops the operation so that a later get
 * loads again. Recycle lowers only the use count, and the asset stays loaded until Release runs
 * with no uses left.
 */
#include "assets/manager/AssetPool.h"

#include <stdexcept>

#include "core/text/CompositeFormat.h"
#include "engine/log/Logger.h"
#include "engine/loop/Time.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {

// Without a registered name, everything up to the last "::" is cut: in "vg::assets::RawObject" it
// is found at index 10, 12 characters go and "RawObject" remains.
std::string AssetTypeNameOf(const std::type_info& type) {
  if (const engine::TypeInfo* info = engine::TypeRegistry::Instance().FindByType(type)) {
    return info->Name();
  }
  std::string name = engine::DemangledName(type);
  const auto colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

AssetPoolBase::AssetPoolBase(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
                             const engine::TypeInfo* assetType)
    : _loader(std::move(loader)), _assetKey(std::move(assetKey)), _assetType(assetType) {}

AssetPoolBase::~AssetPoolBase() {
  // A pool forgotten while in use (Clear) lives on with its handles; the last one gives the
  // operation back.
  if (_handle && _loader) _loader->Release(_handle);
}

// Counted in frames, not in time, so pools used in the same frame tie when trimming sorts by this
// value.
void AssetPoolBase::UpdateLastUseTime() { _lastUseTime = engine::Time::frameCount(); }

const std::shared_ptr<IAssetHandle>& AssetPoolBase::EnsureOperation() {
  // A handle that is no longer valid is replaced like a missing one. If the loader throws, _handle
  // keeps its former value.
  if (!_handle || !_handle->IsValid()) {
    _handle = _loader->LoadAssetAsync(_assetKey, _assetType);
  }
  return _handle;
}

void AssetPoolBase::WhenDone(const std::shared_ptr<PoolGetRequest>& request,
                             void (AssetPoolBase::*complete)(const std::shared_ptr<IAssetHandle>&,
                                                             const std::shared_ptr<PoolGetRequest>&)) {
  // A copy, because a failing completion clears _handle through ReleaseOperation while the
  // operation is still being read.
  std::shared_ptr<IAssetHandle> operation = _handle;
  if (!operation) return;
  if (operation->IsDone()) {
    (this->*complete)(operation, request);
    return;
  }
  // Weak on the pool and the operation: the operation holds this callback, and the request
  // already keeps the pool alive.
  std::weak_ptr<AssetPoolBase> weakPool = weak_from_this();
  std::weak_ptr<IAssetHandle> weakOperation = operation;
  operation->RegistCompleteHandle([weakPool, weakOperation, request, complete] {
    std::shared_ptr<AssetPoolBase> pool = weakPool.lock();
    std::shared_ptr<IAssetHandle> finished = weakOperation.lock();
    if (pool && finished) (pool.get()->*complete)(finished, request);
  });
}

void AssetPoolBase::Get(const std::shared_ptr<PoolGetRequest>& request) {
  // Counted before the load starts, so Release refuses while the get is pending and each failure
  // path has exactly one use to take back.
  IncreaseUseCount();
  UpdateLastUseTime();
  try {
    EnsureOperation();
  } catch (...) {
    // A loader that raises fails this get like a failed load.
    DecreaseUseCount();
    if (request) request->Fail(std::current_exception());
    return;
  }
  WhenDone(request, &AssetPoolBase::CompleteShared);
}

void AssetPoolBase::CompleteShared(const std::shared_ptr<IAssetHandle>& operation,
                                   const std::shared_ptr<PoolGetRequest>& request) {
  if (operation->Status() != AssetLoadStatus::Succeeded) {
    HandleOnFailed(operation, request);
    return;
  }
  engine::Ref<engine::Object> asset = operation->GetAssetObject();
  // Set, not incremented: three gets completing on the same operation still leave one shared
  // object, so TotalMemorySize counts it once.
  _totalCount = 1;
  _singleObjMemorySize = engine::RuntimeMemory::SizeOf(asset.Get());
  if (request) request->Deliver(asset);
}

std::exception_ptr AssetPoolBase::FailureOf(const std::shared_ptr<IAssetHandle>& failedHandle) const {
  std::exception_ptr exception = failedHandle ? failedHandle->OperationException() : nullptr;
  if (!exception) {
    exception = std::make_exception_ptr(
        std::runtime_error("Load asset failed, assetKey: " + _assetKey));
  }
  return exception;
}

void AssetPoolBase::HandleOnFailed(const std::shared_ptr<IAssetHandle>& failedHandle,
                                   const std::shared_ptr<PoolGetRequest>& request) {
  DecreaseUseCount();
  // The exception is read before the operation goes back to the loader. With two gets waiting on
  // one failed load, the first takes the uses from 2 to 1 and releases the operation; the second
  // takes them to 0 and finds _handle empty or newer, so it leaves it alone.
  std::exception_ptr exception = FailureOf(failedHandle);
  // Every get that waited on the operation fails here; only the first gives it back.
  if (failedHandle && failedHandle == _handle) ReleaseOperation();
  // Last, since the failure callback may start a new get on this pool, which must find the count
  // corrected and the failed operation gone.
  if (request) request->Fail(exception);
}

void AssetPoolBase::ReleaseOperation() {
  if (!_handle) return;
  // The member is emptied before the loader is called, so code reached from there sees a pool
  // without an operation and cannot release it twice.
  std::shared_ptr<IAssetHandle> handle = std::move(_handle);
  _handle.reset();
  _loader->Release(handle);
}

void AssetPoolBase::Recycle(const engine::Ref<engine::Object>& asset,
                            const ObjectCallback& onRecycle) {
  DecreaseUseCount();
}

engine::Ref<engine::Object> AssetPoolBase::GetSync() {
  IncreaseUseCount();
  UpdateLastUseTime();
  std::shared_ptr<IAssetHandle> operation;
  try {
    operation = EnsureOperation();
  } catch (...) {
    DecreaseUseCount();
    throw;
  }
  if (!operation->IsDone()) operation->WaitForCompletion();
  // A load that ends in failure gives null, whereas an exception thrown by the loader itself
  // reaches the caller; in both cases the use is already back.
  if (operation->Status() != AssetLoadStatus::Succeeded) {
    HandleOnFailed(operation, nullptr);
    return nullptr;
  }
  engine::Ref<engine::Object> asset = operation->GetAssetObject();
  _totalCount = 1;
  _singleObjMemorySize = engine::RuntimeMemory::SizeOf(asset.Get());
  return asset;
}

void AssetPoolBase::Release() {
  if (!CanRelease()) {
    engine::Debug::LogWarning(core::FormatText("useCount: {0} is greater than 0", _useCount));
    return;
  }
  if (_handle) ReleaseOperation();
  // A pool whose asset never loaded has nothing to count off.
  if (_totalCount > 0) DecreaseTotalCount();
}

AssetLoadStatus AssetPoolBase::Status() const {
  return _handle ? _handle->Status() : AssetLoadStatus::None;
}

// Leaves both counts as they are, so handles recycled afterwards still balance.
void AssetPoolBase::AbandonOperation() { ReleaseOperation(); }

}  // namespace vg::assets
