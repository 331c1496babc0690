#pragma once
// The pool of one asset key and type, and the base of every pool of the asset manager.
//
// A pool owns the loader's operation for its key and counts the outstanding gets of its handles
// (UseCount: +1 when a get starts, -1 when it fails or its handle is recycled). This base keeps
// one shared asset loaded while anyone uses it; ScenodePool, RawAssetPool, SpriteAtlasPool and
// UiScenodePool add what they reuse. The logic works on engine::Ref<engine::Object>;
// AssetPool<T> only names the type. Main thread only.
//
// A get is asked for by a PoolGetRequest (in practice a PoolAssetHandle): the pool calls its
// Deliver with the object, or its Fail with the exception after the use was given back. When
// the asset or an idle object is at hand this happens before Get returns; otherwise when the
// operation completes (the pool keeps the request alive until then).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "assets/loader/IAssetManagerLoader.h"
#include "assets/manager/IAssetPool.h"
#include "engine/object/TypeRegistry.h"

namespace vg::assets {

using FailedCallback = std::function<void(std::exception_ptr)>;
using ObjectCallback = std::function<void(const engine::Ref<engine::Object>&)>;

// The receiving end of one get.
class PoolGetRequest {
 public:
  virtual ~PoolGetRequest() = default;
  // The object of the get; none when the pool had nothing to give (a destroyed idle instance, a
  // template that made no instance, a sprite missing from an empty atlas).
  virtual void Deliver(const engine::Ref<engine::Object>& asset) = 0;
  // The get failed; its use has already been given back.
  virtual void Fail(std::exception_ptr exception) = 0;
  // The sprite name of an atlas get; empty otherwise.
  virtual const std::string& SubAssetKey() const = 0;
};

class AssetPoolBase : public IAssetPool, public std::enable_shared_from_this<AssetPoolBase> {
 public:
  // `assetType` is what the loader is asked for (null: any type).
  AssetPoolBase(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
                const engine::TypeInfo* assetType);
  ~AssetPoolBase() override;
  AssetPoolBase(const AssetPoolBase&) = delete;
  AssetPoolBase& operator=(const AssetPoolBase&) = delete;

  std::int32_t UseCount() const override { return _useCount; }
  std::int32_t TotalCount() const override { return _totalCount; }
  std::int64_t TotalMemorySize() const override { return _singleObjMemorySize * _totalCount; }
  std::int64_t LastUseTime() const override { return _lastUseTime; }

  // Shared asset: +1 use, loads on the first get (or after a failure or a release), delivers the
  // loaded asset.
  virtual void Get(const std::shared_ptr<PoolGetRequest>& request);
  virtual void UpdateLastUseTime();
  // Shared asset: -1 use; the asset stays loaded. `onRecycle` is for the instance pools.
  virtual void Recycle(const engine::Ref<engine::Object>& asset, const ObjectCallback& onRecycle);
  // An object that arrived after its handle was recycled (the use is already back). A shared
  // asset needs nothing; the instance pools keep it as idle.
  virtual void RecycleLateDelivered(const engine::Ref<engine::Object>& asset) {}
  // Waits for the operation and returns the asset, adding a use (no handle gives it back: the
  // caller recycles through Recycle). None when the load failed.
  virtual engine::Ref<engine::Object> GetSync();
  // Unused: gives the operation back to the loader and forgets it. In use: warns and keeps all.
  void Release() override;

  // The status of the current operation; None without one.
  AssetLoadStatus Status() const;
  bool CanRelease() const { return _useCount <= 0; }
  // -1 use; releases the failed operation (forgotten when it is the pool's own, so the next get
  // loads again) and fails the request with the operation's exception, or with "Load asset
  // failed, assetKey: <key>" when it gives none.
  void HandleOnFailed(const std::shared_ptr<IAssetHandle>& failedHandle,
                      const std::shared_ptr<PoolGetRequest>& request);
  void IncreaseUseCount() { ++_useCount; }
  void DecreaseUseCount() { --_useCount; }
  void IncreaseTotalCount() { ++_totalCount; }
  void DecreaseTotalCount() { --_totalCount; }

  const std::string& AssetKey() const { return _assetKey; }
  const engine::TypeInfo* AssetType() const { return _assetType; }
  const std::shared_ptr<IAssetHandle>& CurrentOperation() const { return _handle; }

  // Gives the operation back without any of the release rules, so that no completion waits on it
  // any more. For the end of the runtime.
  void AbandonOperation();

 protected:
  // The pool's operation, loaded when there is none or it is no longer valid.
  const std::shared_ptr<IAssetHandle>& EnsureOperation();
  // Runs `complete(operation)` at once when the operation has finished, else on completion;
  // the request stays alive until then.
  void WhenDone(const std::shared_ptr<PoolGetRequest>& request,
                void (AssetPoolBase::*complete)(const std::shared_ptr<IAssetHandle>&,
                                                const std::shared_ptr<PoolGetRequest>&));
  void ReleaseOperation();
  std::exception_ptr FailureOf(const std::shared_ptr<IAssetHandle>& failedHandle) const;

  std::shared_ptr<IAssetHandle> _handle;
  std::shared_ptr<IAssetManagerLoader> _loader;
  std::int32_t _useCount = 0;
  std::int32_t _totalCount = 0;
  std::int64_t _singleObjMemorySize = 0;
  std::int64_t _lastUseTime = 0;
  std::string _assetKey;
  const engine::TypeInfo* _assetType;

 private:
  void CompleteShared(const std::shared_ptr<IAssetHandle>& operation,
                      const std::shared_ptr<PoolGetRequest>& request);
};

// The short type name pools are keyed by: the registered name, else the class name without its
// namespaces ("Scenode", "RawObject", "TextAsset").
std::string AssetTypeNameOf(const std::type_info& type);
template <class T>
const std::string& AssetTypeName() {
  static const std::string name = AssetTypeNameOf(typeid(T));
  return name;
}

// The shared-asset pool of type T.
template <class T>
class AssetPool : public AssetPoolBase {
 public:
  AssetPool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader)
      : AssetPoolBase(std::move(assetKey), std::move(loader),
                      engine::TypeRegistry::Instance().Find<T>()) {}
  // For a type known only at run time (a type of a higher layer).
  AssetPool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
            const engine::TypeInfo* assetType)
      : AssetPoolBase(std::move(assetKey), std::move(loader), assetType) {}
};

}  // namespace vg::assets
