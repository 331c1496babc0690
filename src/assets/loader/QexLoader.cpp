/*
 * Routes each load to a package and wraps the returned operation in the matching handle. Gated
 * loads first call RefuseUnprepared, which asks the default package for the location's group and
 * PatchGate for its state, and return early if it gives a handle. Packages are looked up by name
 * on every call and the loader keeps no state of its own, so a package created later is found by
 * the next call.
 */
#include "assets/loader/QexLoader.h"

#include <stdexcept>

#include "assets/loader/BundleDefine.h"
#include "assets/loader/PatchNotPreparedHandle.h"
#include "assets/loader/QexLoadHandles.h"
#include "assets/patch/PatchGate.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageAssets.h"
#include "engine/packages/PackageSystem.h"

namespace vg::assets {
namespace {

// The engine has no node cloning: a prefab is stored as a node template.
const engine::TypeInfo* PackageTypeOf(const engine::TypeInfo* type) {
  auto& types = engine::TypeRegistry::Instance();
  // Only an exact match is swapped. Null stays null, which means any type, and other types pass
  // through unchanged.
  if (type != nullptr && type == types.Find<engine::Scenode>()) {
    return types.Find<engine::ScenodeTemplate>();
  }
  return type;
}

}  // namespace

// The result is dropped and no package is checked here: a missing default package shows up at the
// first load or query, as the throw in DefaultPackage().
void QexLoader::Initialize() { engine::PackageSystem::Get(); }

std::shared_ptr<engine::AssetPackage> QexLoader::DefaultPackage() {
  auto package = engine::PackageSystem::Get().GetPackage(BundleDefine::DEF_PKG_NAME);
  if (!package) {
    throw std::logic_error(std::string("Package ") + BundleDefine::DEF_PKG_NAME +
                           " does not exist");
  }
  return package;
}

// Unlike DefaultPackage(), a missing package is an ordinary result here, and LoadRawAssetAsync
// tests for it.
std::shared_ptr<engine::AssetPackage> QexLoader::RawPackage() const {
  return engine::PackageSystem::Get().GetPackage(BundleDefine::RAW_PKG_NAME);
}

bool QexLoader::IsPackageReady(std::string_view packageName) const {
  if (packageName.empty()) return false;
  auto package = engine::PackageSystem::Get().GetPackage(packageName);
  return package && package->IsValid();
}

std::string QexLoader::QueryPkgGroupName(std::string_view location) {
  return DefaultPackage()->GetGroupName(location);
}

bool QexLoader::CheckPatchPrepared(std::string_view location, std::string& patchName) {
  // Written before the gate is asked, so the caller has the group name whether the answer is true
  // or false.
  patchName = QueryPkgGroupName(location);
  if (patchName.empty()) return true;
  return PatchGate::Current().IsPatchPrepared(patchName);
}

bool QexLoader::CheckPatchPrepared(std::string_view location) {
  std::string patchName;
  return CheckPatchPrepared(location, patchName);
}

bool QexLoader::CheckLocationValid(std::string_view location) {
  return DefaultPackage()->CheckLocationValid(location);
}

// For a key in group "p1" that is not downloaded, the check returns false with patchName "p1", and
// the handle carries the error "Patch p1 Not Prepared!!". An empty group name gives null and the
// load goes on.
std::shared_ptr<IAssetHandle> QexLoader::RefuseUnprepared(const std::string& key) {
  std::string patchName;
  if (CheckPatchPrepared(key, patchName)) return nullptr;
  return std::make_shared<PatchNotPreparedHandle>(std::move(patchName), key);
}

std::shared_ptr<IAssetHandle> QexLoader::LoadAssetAsync(std::string assetKey,
                                                        const engine::TypeInfo* type) {
  // The gate must run before the key is moved into the package call; afterwards the string's
  // content is unspecified.
  if (auto refused = RefuseUnprepared(assetKey)) return refused;
  return std::make_shared<QexNormalLoadHandle>(
      DefaultPackage()->LoadAssetAsync(std::move(assetKey), PackageTypeOf(type), kLoadPriority));
}

std::shared_ptr<IAssetHandle> QexLoader::LoadRawAssetAsync(std::string assetKey) {
  auto raw = RawPackage();
  // Callers must be ready for a null handle, which no other load here returns. Raw keys are not
  // checked against the patch gate.
  if (!raw) {
    core::GLog::Error("Raw Package Not Found!!");
    return nullptr;
  }
  return std::make_shared<QexRawLoadHandle>(
      raw->LoadRawFileAsync(std::move(assetKey), kLoadPriority));
}

std::shared_ptr<IAssetHandle> QexLoader::LoadSpriteAtlasAsync(std::string assetKey) {
  if (auto refused = RefuseUnprepared(assetKey)) return refused;
  return std::make_shared<SpriteAtlasHandle>(DefaultPackage()->LoadSubAssetsAsync(
      std::move(assetKey), engine::TypeRegistry::Instance().Find<engine::Sprite>(), kLoadPriority));
}

std::shared_ptr<IAssetHandle> QexLoader::LoadAllAssetsAsyncByTag(std::string assetKey,
                                                                 const engine::TypeInfo* type) {
  // No gate on this path: the request goes straight to the package whatever the state of the
  // location's group.
  return std::make_shared<QexTagLoadHandle>(DefaultPackage()->LoadAllAssetsAsync(
      std::move(assetKey), PackageTypeOf(type), kLoadPriority));
}

std::shared_ptr<IAssetHandle> QexLoader::InstantiateAsync(std::string assetPath,
                                                          engine::Scenode* parent) {
  // The default pose is still a world pose, so instances are not placed relative to `parent`.
  return InstantiateAsync(std::move(assetPath), engine::Vector3(), engine::Quaternion::identity,
                          parent);
}

std::shared_ptr<IAssetHandle> QexLoader::InstantiateAsync(std::string key,
                                                          const engine::Vector3& position,
                                                          const engine::Quaternion& rotation,
                                                          engine::Scenode* parent) {
  if (auto refused = RefuseUnprepared(key)) return refused;
  // No node is made here. The null type accepts any asset, and the handle checks for a node
  // template each time GetScenode() is called.
  return std::make_shared<QexInstantiateLoadHandle>(
      DefaultPackage()->LoadAssetAsync(std::move(key), nullptr, kLoadPriority), parent, position,
      rotation);
}

std::shared_ptr<IAssetHandle> QexLoader::LoadSceneAsync(std::string scene,
                                                        engine::LoadSceneMode loadMode) {
  if (auto refused = RefuseUnprepared(scene)) return refused;
  // Scenes are the one kind of load that passes kScenePriority (100) instead of kLoadPriority (0).
  return std::make_shared<QexSceneLoadHandle>(
      DefaultPackage()->LoadSceneAsync(std::move(scene), loadMode, kScenePriority));
}

void QexLoader::Release(const std::shared_ptr<IAssetHandle>& handle) {
  // Accepting null lets a caller pass back the result of LoadRawAssetAsync without testing it.
  if (handle) handle->Release();
}

}  // namespace vg::assets
