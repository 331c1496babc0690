/*
 * Gives the device layer two load functions that run on AssetManager. Each one makes a wrapper,
 * starts a pooled get and returns the wrapper holding the resulting handle, through which the
 * device code polls, reads and recycles.
 */
#include "assets/manager/DeviceAssetLoadsAdapter.h"

#include "assets/manager/AssetManager.h"
#include "device/DeviceAssetLoads.h"
#include "engine/render/ShaderVariantCollection.h"

namespace vg::assets {

namespace {

// One pooled handle behind the device's interface. The get callback can run before the load
// call returns, so the wrapper exists first and takes the handle from whichever comes first.
template <class T>
class PooledAsset final : public device::IPooledAsset {
 public:
  bool IsDone() const override { return handle && handle->IsDone(); }
  device::PooledLoadStatus Status() const override {
    // Cast by number, so both status enums must keep the same values in the same order.
    return handle ? static_cast<device::PooledLoadStatus>(handle->Status())
                  : device::PooledLoadStatus::None;
  }
  engine::Ref<engine::Object> Result() const override {
    return handle ? handle->ResultObject() : nullptr;
  }
  void Recycle() override {
    if (handle) handle->Recycle();
  }

  std::shared_ptr<PoolAssetHandle<T>> handle;
};

template <class T>
device::PooledAssetPtr Wrap(const std::shared_ptr<PooledAsset<T>>& wrapper,
                            std::shared_ptr<PoolAssetHandle<T>> handle) {
  // Null when no pool could be made, so the caller gets no wrapper rather than one that never
  // finishes.
  if (!handle) return nullptr;
  if (!wrapper->handle) wrapper->handle = std::move(handle);
  return wrapper;
}

FailedCallback Forward(device::PooledFailCallback onFailed) {
  // An empty callback has to stay empty: the handle tests _onFailed before calling it, and a
  // lambda around an empty callback would pass that test.
  if (!onFailed) return {};
  return [onFailed = std::move(onFailed)](std::exception_ptr error) { onFailed(error); };
}

}  // namespace

void InstallDeviceAssetLoads() {
  device::DeviceAssetLoads loads;
  loads.loadShaderVariants = [](std::string_view address, device::PooledGetCallback onGet,
                                device::PooledFailCallback onFailed) -> device::PooledAssetPtr {
    using Collection = engine::ShaderVariantCollection;
    auto wrapper = std::make_shared<PooledAsset<Collection>>();
    // Weak, because the wrapper owns the handle and the handle owns this callback; a strong
    // pointer would keep both alive in a cycle. A caller that drops the wrapper before the load
    // ends therefore gets no onGet.
    std::weak_ptr<PooledAsset<Collection>> weak = wrapper;
    AssetManager::GetCallback<Collection> get;
    if (onGet) {
      get = [weak, onGet = std::move(onGet)](const std::shared_ptr<PoolAssetHandle<Collection>>& h) {
        auto live = weak.lock();
        if (!live) return;
        // With the asset already loaded this runs inside LoadAssetAsync, before Wrap, and onGet
        // must already be able to read Result.
        if (!live->handle) live->handle = h;
        onGet(live);
      };
    }
    return Wrap(wrapper, AssetManager::LoadAssetAsync<Collection>(address, std::move(get),
                                                                  Forward(std::move(onFailed))));
  };
  loads.getPoolScenode = [](std::string_view assetKey, engine::Scenode* parent,
                            device::PooledFailCallback onFailed) -> device::PooledAssetPtr {
    // No get callback is set up here, so Wrap alone fills in the handle and the caller learns of
    // success by polling IsDone.
    auto wrapper = std::make_shared<PooledAsset<engine::Scenode>>();
    return Wrap(wrapper, AssetManager::GetPoolScenode(assetKey, parent, {},
                                                      Forward(std::move(onFailed)), false));
  };
  device::DeviceAssetLoads::Install(std::move(loads));
}

}  // namespace vg::assets
