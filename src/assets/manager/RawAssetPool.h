#pragma once
// The raw files of one key of the raw package: one load, and a holder object per get, reused
// from an idle stack. Holder sizes are not measured, so trimming sees the pool's size as
// unknown. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/manager/AssetPool.h"
#include "assets/manager/RawObject.h"

namespace vg::assets {

class RawAssetPool : public AssetPool<RawObject> {
 public:
  RawAssetPool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader);
  ~RawAssetPool() override;

  std::int32_t ActiveCnt() const;
  std::int32_t IdleCount() const { return static_cast<std::int32_t>(_caches.size()); }

  // Without a raw package the loader gives no operation: the get is then neither delivered nor
  // failed (the loader has logged "Raw Package Not Found!!").
  void Get(const std::shared_ptr<PoolGetRequest>& request) override;
  void Recycle(const engine::Ref<engine::Object>& asset, const ObjectCallback& onRecycle) override;
  void RecycleLateDelivered(const engine::Ref<engine::Object>& asset) override;
  void Release() override;
  // Destroys every idle holder; returns their runtime memory in bytes (0: never measured).
  std::int64_t ShrinkPool();

  // A new holder; TotalCount +1.
  engine::Ref<RawObject> Create(std::string path, std::shared_ptr<const std::string> text,
                                std::shared_ptr<const RawObject::Bytes> bytes);
  void InvokeOnGet(const engine::Ref<RawObject>& obj,
                   const std::shared_ptr<PoolGetRequest>& request);

 private:
  void CompleteRaw(const std::shared_ptr<IAssetHandle>& operation,
                   const std::shared_ptr<PoolGetRequest>& request);
  void DestroyIdle(std::int64_t* bytes);

  std::vector<engine::Ref<RawObject>> _caches;
  // The loaded file, shared by the holders of the current operation.
  std::shared_ptr<const std::string> _text;
  std::shared_ptr<const RawObject::Bytes> _bytes;
};

}  // namespace vg::assets
