#pragma once
// The asset manager's content source. Every load returns a started handle (see IAssetHandle);
// the caller gives it back with Release(handle). Main thread only.
//
// The typed loads are templates over a virtual that takes the engine type (null: any type).

#include <memory>
#include <string>
#include <string_view>

#include "assets/loader/IAssetHandle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scene.h"

namespace vg::assets {

class IAssetManagerLoader {
 public:
  virtual ~IAssetManagerLoader() = default;

  virtual void Initialize() = 0;

  template <class T>
  std::shared_ptr<IAssetHandle> LoadAssetAsync(std::string assetKey) {
    return LoadAssetAsync(std::move(assetKey), engine::TypeRegistry::Instance().Find<T>());
  }
  virtual std::shared_ptr<IAssetHandle> LoadAssetAsync(std::string assetKey,
                                                       const engine::TypeInfo* type) = 0;
  // Null when there is no package of raw files.
  virtual std::shared_ptr<IAssetHandle> LoadRawAssetAsync(std::string assetKey) = 0;
  virtual std::shared_ptr<IAssetHandle> LoadSpriteAtlasAsync(std::string assetKey) = 0;
  // Every asset of the type in the bundle that holds the location `assetKey`.
  template <class T>
  std::shared_ptr<IAssetHandle> LoadAllAssetsAsyncByTag(std::string assetKey) {
    return LoadAllAssetsAsyncByTag(std::move(assetKey), engine::TypeRegistry::Instance().Find<T>());
  }
  virtual std::shared_ptr<IAssetHandle> LoadAllAssetsAsyncByTag(std::string assetKey,
                                                                const engine::TypeInfo* type) = 0;
  virtual std::shared_ptr<IAssetHandle> InstantiateAsync(std::string assetPath,
                                                         engine::Scenode* parent) = 0;
  virtual std::shared_ptr<IAssetHandle> LoadSceneAsync(std::string scene,
                                                       engine::LoadSceneMode loadMode) = 0;
  // Releases the handle when one is given.
  virtual void Release(const std::shared_ptr<IAssetHandle>& handle) = 0;
  virtual bool CheckLocationValid(std::string_view location) = 0;
  // False when the location belongs to a patch group that is not downloaded.
  virtual bool CheckPatchPrepared(std::string_view location) = 0;
  // The patch group of the location; "" for base content and unknown locations.
  virtual std::string QueryPkgGroupName(std::string_view location) = 0;
};

}  // namespace vg::assets
