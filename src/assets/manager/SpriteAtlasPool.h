#pragma once
// The sprites of one atlas location (the location's sub-assets). The atlas loads once; a get
// picks the sprite named by the handle's sub-asset key, falling back to the first sprite.
// SpriteAtlasPoolBase holds the logic; SpriteAtlasPool<T> names the sprite type. Main thread
// only.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "assets/manager/AssetPool.h"

namespace vg::assets {

class SpriteAtlasPoolBase : public AssetPoolBase {
 public:
  SpriteAtlasPoolBase(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
                      const engine::TypeInfo* spriteType);

  void Get(const std::shared_ptr<PoolGetRequest>& request) override;
  void Recycle(const engine::Ref<engine::Object>& asset, const ObjectCallback& onRecycle) override;
  // Only when unused: forgets the sprites and gives the atlas back.
  void Release() override;

  // Fills the name map once per load: sub-assets in order, the first of a name wins, the first
  // name added is the fallback.
  void CacheSubSprites(const std::shared_ptr<IAssetHandle>& handle);
  // The sprite of a non-empty known key; else (warning) the fallback sprite, or none.
  bool TryGetSprite(const std::string& key, engine::Ref<engine::Object>& sprite);
  void InvokeOnGet(const std::shared_ptr<IAssetHandle>& handle,
                   const std::shared_ptr<PoolGetRequest>& request);

 private:
  void CompleteAtlas(const std::shared_ptr<IAssetHandle>& operation,
                     const std::shared_ptr<PoolGetRequest>& request);

  std::map<std::string, engine::Ref<engine::Object>, std::less<>> m_subAssets;
  std::mutex obj;  // guards the creation of the load operation
  std::string m_firstKey;
  bool isCached = false;
};

template <class T>
class SpriteAtlasPool final : public SpriteAtlasPoolBase {
 public:
  SpriteAtlasPool(std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader)
      : SpriteAtlasPoolBase(std::move(assetKey), std::move(loader),
                            engine::TypeRegistry::Instance().Find<T>()) {}
};

}  // namespace vg::assets
