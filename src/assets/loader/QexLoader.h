#pragma once
// The asset manager's loader over the engine's asset-bundle packages: loads come from the
// default package (raw files from the raw package), each wrapped in the handle of its kind.
// Asset, instantiate, sprite-atlas and scene loads pass the patch-group gate first: a location
// whose group is not downloaded gives a finished, failed PatchNotPreparedHandle and the package
// is not touched. Main thread only.
//
// Loads and group queries need the default package to exist; without it they throw
// std::logic_error (creating packages is the start-up procedure's job).

#include <memory>
#include <string>
#include <string_view>

#include "assets/loader/IAssetManagerLoader.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/packages/AssetPackage.h"

namespace vg::assets {

class QexLoader : public IAssetManagerLoader {
 public:
  QexLoader() = default;

  void Initialize() override;

  using IAssetManagerLoader::LoadAssetAsync;
  // A load of scene nodes asks the package for their node templates.
  std::shared_ptr<IAssetHandle> LoadAssetAsync(std::string assetKey,
                                               const engine::TypeInfo* type) override;
  // Null, with the error "Raw Package Not Found!!", when there is no raw package.
  std::shared_ptr<IAssetHandle> LoadRawAssetAsync(std::string assetKey) override;
  std::shared_ptr<IAssetHandle> LoadSpriteAtlasAsync(std::string assetKey) override;
  using IAssetManagerLoader::LoadAllAssetsAsyncByTag;
  std::shared_ptr<IAssetHandle> LoadAllAssetsAsyncByTag(std::string assetKey,
                                                        const engine::TypeInfo* type) override;
  std::shared_ptr<IAssetHandle> InstantiateAsync(std::string assetPath,
                                                 engine::Scenode* parent) override;
  std::shared_ptr<IAssetHandle> LoadSceneAsync(std::string scene,
                                               engine::LoadSceneMode loadMode) override;
  void Release(const std::shared_ptr<IAssetHandle>& handle) override;
  bool CheckLocationValid(std::string_view location) override;
  bool CheckPatchPrepared(std::string_view location) override;
  std::string QueryPkgGroupName(std::string_view location) override;

  // Instances at this world position and rotation.
  virtual std::shared_ptr<IAssetHandle> InstantiateAsync(std::string key,
                                                         const engine::Vector3& position,
                                                         const engine::Quaternion& rotation,
                                                         engine::Scenode* parent);
  // Assets and instances go back with their handles: these do nothing.
  virtual void Release(engine::Object* asset) {}
  virtual void ReleaseInstance(engine::Scenode* instance) {}

  // The package named "RawPackage", or null.
  std::shared_ptr<engine::AssetPackage> RawPackage() const;
  // False for an empty name and an unknown package; else whether the package is initialised.
  bool IsPackageReady(std::string_view packageName) const;
  // The gate: `patchName` receives the location's group ("" for base content and unknown
  // locations, which are always prepared).
  bool CheckPatchPrepared(std::string_view location, std::string& patchName);

  static constexpr int kLoadPriority = 0;
  static constexpr int kScenePriority = 100;

 private:
  static std::shared_ptr<engine::AssetPackage> DefaultPackage();
  // A refusal handle when the location's group is not prepared, else null.
  std::shared_ptr<IAssetHandle> RefuseUnprepared(const std::string& key);
};

}  // namespace vg::assets
