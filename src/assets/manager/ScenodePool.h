#pragma once
// The instances of one scene-object template. The template loads once; each get reuses the most
// recently recycled idle instance or makes a new one from the template, and a recycle parks the
// instance, inactive, under the asset manager's pool root. Main thread only.

#include <cstdint>
#include <vector>

#include "assets/manager/AssetPool.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Scenode.h"

namespace vg::assets {

class ScenodePool : public AssetPool<engine::Scenode> {
 public:
  ScenodePool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
              engine::Ref<engine::Scenode> root);
  ~ScenodePool() override;

  // TotalCount minus the idle instances.
  std::int32_t ActiveCnt() const;
  std::int32_t IdleCount() const { return static_cast<std::int32_t>(_caches.size()); }

  void Get(const std::shared_ptr<PoolGetRequest>& request) override;
  // -1 use. With `onRecycle` the callback decides where the instance goes; without, it moves
  // under the root (local values kept) and is deactivated. Either way it becomes idle with the
  // local scale and rotation of the latest new instance.
  void Recycle(const engine::Ref<engine::Object>& asset, const ObjectCallback& onRecycle) override;
  void RecycleLateDelivered(const engine::Ref<engine::Object>& asset) override;
  // An idle instance (not activated) or a new one; none when the load failed. No use is added.
  engine::Ref<engine::Object> GetSync() override;
  // Only when unused: destroys the idle instances and gives the template back.
  void Release() override;
  // Destroys every idle instance; returns their runtime memory in bytes. The template stays.
  std::int64_t ShrinkPool();

  // A new instance of the template; none (error logged) without a template.
  engine::Ref<engine::Scenode> Clone(const engine::Ref<engine::Object>& src);
  void RecordOriginalInfo(engine::Scenode& obj);
  // Activates a live instance and delivers it; a missing or destroyed one is delivered as none.
  void InvokeOnGet(const engine::Ref<engine::Scenode>& obj,
                   const std::shared_ptr<PoolGetRequest>& request);

 private:
  void CompleteInstance(const std::shared_ptr<IAssetHandle>& operation,
                        const std::shared_ptr<PoolGetRequest>& request);
  void Park(engine::Scenode& obj, const ObjectCallback& onRecycle);
  void DestroyIdle(std::int64_t* bytes);

  std::vector<engine::Ref<engine::Scenode>> _caches;  // idle, last recycled on top
  engine::Ref<engine::Scenode> _root;
  engine::Vector3 _originalScale{1, 1, 1};
  engine::Quaternion _originalRotation = engine::Quaternion::identity;
};

}  // namespace vg::assets
