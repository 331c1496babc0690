// The real services behind RuntimeMemorySystemMono::Services.

#include "assets/loaders/AssetLoaderMgr.h"
#include "assets/manager/AssetManager.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "core/messaging/Messenger.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/memory/GarbageCollector.h"
#include "engine/memory/UnusedAssetsUnloader.h"
#include "engine/packages/PackageSystem.h"

namespace vg::assets {

// Builds a new table on each call. No lambda captures anything, so the table holds no reference to
// a manager and a copy of it may outlive this call. The services are reached when an entry is
// invoked, not when the table is built.
RuntimeMemorySystemMono::Services RuntimeMemorySystemMono::DefaultServices() {
  Services services;
  services.triggerLuaGc = [](int sizeKb) { core::Messenger::Broadcast<int>(kLuaGcEvent, sizeKb); };
  services.shrinkImagePool = [] {
    // With no hook installed, shrinking the image pool does nothing.
    if (const auto& hook = ShrinkImagePoolHook()) hook();
  };
  services.trimPools = [](const PoolTrimRequest& request) { return AssetManager::TrimPools(request); };
  services.unloadLoaderMgrAssets = [] { AssetLoaderMgr::Ins().UnloadUnusedAssets(); };
  services.unloadUnusedUiPools = [] { AssetManager::UnloadUnusedUiPools(); };
  services.unloadUnusedAssets = [] { AssetManager::UnloadUnusedAssets(); };
  services.isAssetManagerInitialized = [] { return AssetManager::IsInitialized(); };
  services.packages = [] {
    engine::PackageSystem* system = engine::PackageSystem::TryGet();
    // Without a package system the caller gets an empty list, so a loop over the packages simply
    // runs zero times.
    return system ? system->Packages() : std::vector<std::shared_ptr<engine::AssetPackage>>{};
  };
  // The first argument is ignored here: the package reference alone decides what is unloaded, and
  // loopCount is passed on unchanged.
  services.unloadPackageUnusedAssets = [](std::string_view, engine::AssetPackage& package, int loopCount) {
    return package.UnloadUnusedAssetsAsync(loopCount);
  };
  services.unloadEngineUnusedAssets = [](std::string_view) { return engine::UnusedAssetsUnloader::UnloadUnusedAssets(); };
  // The caller picks the generation only; the collection mode is fixed to Optimized.
  services.collectGarbage = [](int generation) {
    engine::GarbageCollector::Collect(generation, engine::GCCollectionMode::Optimized);
  };
  services.waitForPendingFinalizers = [] { engine::GarbageCollector::WaitForPendingFinalizers(); };
  services.performanceLevel = [] {
    return static_cast<int>(device::PerformanceSuggestion::GetPerformanceLevel());
  };
  return services;
}

}  // namespace vg::assets
