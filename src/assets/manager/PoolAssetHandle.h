#pragma once
// The caller's token for one pooled get. Made through Create, which makes the shared handle and
// then starts the get, so the handle exists before any callback; when the pool has the asset or
// an idle instance, onGet runs before Create returns.
//
//   auto handle = AssetManager::GetPoolScenode("ui/hud/coin", [](const auto& h) {
//     Use(h->Result());
//   });
//   ...
//   handle->Recycle();  // gives the use back once; later calls do nothing
//
// A handle holds its pool's use from the get until the get fails or the handle is recycled,
// and gives it back exactly once. An object that arrives after the recycle goes back to its pool
// (a scene object is destroyed instead once the application quits). Main thread only.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "assets/manager/AssetPool.h"

namespace vg::assets {

// Whether a failed get offers the download centre (AssetManager::TryOpenDownloadCenter), and
// whether before or after the failure callback.
enum class DownloadCenterOffer { None, AfterFailure, BeforeFailure };

class PoolAssetHandleBase : public PoolGetRequest,
                            public std::enable_shared_from_this<PoolAssetHandleBase> {
 public:
  ~PoolAssetHandleBase() override;
  PoolAssetHandleBase(const PoolAssetHandleBase&) = delete;
  PoolAssetHandleBase& operator=(const PoolAssetHandleBase&) = delete;

  // The delivered object, kept after Recycle.
  const engine::Ref<engine::Object>& ResultObject() const { return _result; }
  // A result is present and not destroyed.
  bool IsDone() const;
  // The status of the pool's current operation (None when it has none, as after a failure).
  AssetLoadStatus Status() const;
  void Recycle();
  void Recycle(const ObjectCallback& onRecycled);

  bool IsRecycled() const { return _recycled; }
  // Delivered or failed.
  bool IsSettled() const { return _settled; }
  // The get's use has not been given back yet.
  bool HoldsUse() const { return _holdsUse; }
  const std::shared_ptr<AssetPoolBase>& Pool() const { return _assetPool; }

  // Public, as the scripts read and write them.
  FailedCallback _onFailed;
  std::string subAssetKey;

  // PoolGetRequest.
  void Deliver(const engine::Ref<engine::Object>& asset) override;
  void Fail(std::exception_ptr exception) override;
  const std::string& SubAssetKey() const override { return subAssetKey; }

 protected:
  PoolAssetHandleBase(std::shared_ptr<AssetPoolBase> assetPool, FailedCallback onFailed,
                      std::string subAssetKey, DownloadCenterOffer offer);

  // Starts the get on the pool.
  void Get();
  // Waits for the pool and keeps its object as the result (see AssetPoolBase::GetSync).
  engine::Ref<engine::Object> GetSyncObject();
  void RecycleResult(const ObjectCallback& onRecycled);
  // Calls the typed get callback with this handle.
  virtual void InvokeOnGet() = 0;

 private:
  std::shared_ptr<AssetPoolBase> _assetPool;
  bool _recycled = false;
  bool _settled = false;
  bool _holdsUse = false;
  DownloadCenterOffer _offer;
  engine::Ref<engine::Object> _result;
};

template <class T>
class PoolAssetHandle final : public PoolAssetHandleBase {
  struct Token {};

 public:
  using GetCallback = std::function<void(const std::shared_ptr<PoolAssetHandle>&)>;
  using RecycleCallback = std::function<void(const engine::Ref<T>&)>;

  // Null when there is no pool (the asset manager could not make one).
  static std::shared_ptr<PoolAssetHandle> Create(std::shared_ptr<AssetPoolBase> assetPool,
                                                 GetCallback onGet, FailedCallback onFailed,
                                                 std::string subAssetKey = {},
                                                 DownloadCenterOffer offer = {}) {
    if (!assetPool) return nullptr;
    auto handle = std::make_shared<PoolAssetHandle>(Token{}, std::move(assetPool),
                                                    std::move(onGet), std::move(onFailed),
                                                    std::move(subAssetKey), offer);
    handle->Get();
    return handle;
  }

  PoolAssetHandle(Token, std::shared_ptr<AssetPoolBase> assetPool, GetCallback onGet,
                  FailedCallback onFailed, std::string subAssetKey, DownloadCenterOffer offer)
      : PoolAssetHandleBase(std::move(assetPool), std::move(onFailed), std::move(subAssetKey),
                            offer),
        _onGet(std::move(onGet)) {}

  engine::Ref<T> Result() const { return ResultObject().template As<T>(); }
  // Blocks until the pool has the object (no caller in the client; kept for tools).
  engine::Ref<T> GetSync() { return GetSyncObject().template As<T>(); }

  using PoolAssetHandleBase::Recycle;
  void Recycle(const RecycleCallback& onRecycled) {
    if (!onRecycled) {
      Recycle();
      return;
    }
    PoolAssetHandleBase::Recycle(
        [&onRecycled](const engine::Ref<engine::Object>& obj) { onRecycled(obj.As<T>()); });
  }

 private:
  void InvokeOnGet() override {
    if (!_onGet) return;
    // The shared handle keeps this alive while the callback runs, even if the callback drops
    // the caller's last reference.
    const std::shared_ptr<PoolAssetHandle> self =
        std::static_pointer_cast<PoolAssetHandle>(shared_from_this());
    _onGet(self);
  }

  GetCallback _onGet;
};

}  // namespace vg::assets
