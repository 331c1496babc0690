#pragma once
// The single static entry point for loading content by asset key (a location of the asset-bundle
// packages, such as "firstpkg/ui/hud/coin"). Main thread only.
//
// Calling sequence: Init once (the asset-package start-up procedure does it, before it
// initialises the packages); then loads. Pooled loads return a PoolAssetHandle whose get has
// started: when the pool has the asset or an idle instance, onGet runs before the call returns.
// Give every pooled handle back with Recycle. Unpooled loads return the loader's handle, which the
// caller releases.
//
// Pools are keyed by asset key plus the short type name ("ui/hud/coinScenode"); sprite atlases
// by address plus "sprite"; UI template pools have their own map keyed by the asset key alone.
// Keys are exact and passed to the loader unchanged.
//
// A failed load reaches only the failure callback, never as a thrown exception. Pooled loads
// (except raw files) then offer the download centre when the patch of the asset is missing:
// after the failure callback, or before it for UI pool loads.
//
// The state lives per engine runtime (AssetManagerState).

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "assets/loader/IAssetHandle.h"
#include "assets/manager/AssetManagerState.h"
#include "assets/manager/AssetPool.h"
#include "assets/manager/PoolAssetHandle.h"
#include "assets/manager/RawAssetPool.h"
#include "assets/manager/RawObject.h"
#include "assets/manager/ScenodePool.h"
#include "assets/manager/SpriteAtlasPool.h"
#include "assets/manager/UiScenodePool.h"
#include "assets/manager/UnmanagedScenodeHandle.h"
#include "engine/packages/PackageAssets.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenode.h"

namespace vg::engine {
class SkeletonDataAsset;
class SkeletonGraphic;
}  // namespace vg::engine

namespace vg::assets {

struct PoolTrimRequest;
struct PoolTrimResult;
using engine::SkeletonDataAsset;
using engine::SkeletonGraphic;

// "Addressable", "QexAsset" (other values as their number).
std::string AssetManagerLoaderTypeName(AssetManagerLoaderType type);

class AssetManager {
 public:
  // Error code of LoadAsynUIScenode.
  enum class ELoadErrorCode { PkgGroupNotFound = 0, Other = 1 };

  static constexpr const char* APP_PKG_FILE_NAME = "pkg_group.txt";
  static constexpr const char* LowQualityKey = "low";
  static constexpr const char* MidQualityKey = "mid";
  static constexpr std::array<const char*, 2> QualityTiers{LowQualityKey, MidQualityKey};

  template <class T>
  using GetCallback = typename PoolAssetHandle<T>::GetCallback;
  template <class T>
  using HandlePtr = std::shared_ptr<PoolAssetHandle<T>>;
  using UnmanagedCallback = std::function<void(const std::shared_ptr<IAssetHandle>&)>;
  using UiScenodeCallback = std::function<void(const engine::Ref<engine::Scenode>&, int)>;
  using UiErrorCallback = std::function<void(int, const std::string&, const std::string&)>;

  // ---- Hooks installed by higher layers ----
  // The canvas type of the window component on a node, nullopt without one. Installed by the
  // scripting library (where the window component lives). Returns the previous probe.
  using CanvasTypeProbe = std::function<std::optional<int>(engine::Scenode&)>;
  static CanvasTypeProbe SetCanvasTypeProbe(CanvasTypeProbe probe);
  // The sea's settings asset type and how loaded settings reach the live sea. Installed by the
  // island library. Without it LoadWaterSettingsAndSetupAsync fails through onError.
  struct WaterSettingsBinding {
    const engine::TypeInfo* type = nullptr;
    std::function<void(const engine::Ref<engine::Object>&)> apply;
  };
  static WaterSettingsBinding SetWaterSettingsBinding(WaterSettingsBinding binding);

  // ---- Pooled loads ----
  template <class M>
  static HandlePtr<M> LoadAssetAsync(std::string_view assetKey, GetCallback<M> onGet = {},
                                     FailedCallback onFailed = {}) {
    return PoolAssetHandle<M>::Create(GetOrCreateAssetPool<M>(assetKey), std::move(onGet),
                                      std::move(onFailed), {},
                                      DownloadCenterOffer::AfterFailure);
  }
  static HandlePtr<engine::Scenode> GetPoolScenode(std::string_view assetKey,
                                                   GetCallback<engine::Scenode> onGet = {},
                                                   FailedCallback onFailed = {},
                                                   bool useQualityKey = false);
  // The delivered instance is moved under `parent` (local values kept) before onGet.
  static HandlePtr<engine::Scenode> GetPoolScenode(std::string_view assetKey,
                                                   engine::Scenode* parent,
                                                   GetCallback<engine::Scenode> onGet = {},
                                                   FailedCallback onFailed = {},
                                                   bool useQualityKey = false);
  // No download-centre offer.
  static HandlePtr<RawObject> LoadRawAssetAsync(std::string_view assetKey,
                                                GetCallback<RawObject> onGet = {},
                                                FailedCallback onFailed = {});
  template <class M>
  static HandlePtr<M> LoadSpriteAtlasAsync(std::string_view atlasAddress, std::string spriteName,
                                           GetCallback<M> onGet = {},
                                           FailedCallback onFailed = {}) {
    auto pool = GetOrCreateSpriteAtlasPool(atlasAddress, &MakeSpriteAtlasPool<M>);
    return PoolAssetHandle<M>::Create(std::move(pool), std::move(onGet), std::move(onFailed),
                                      std::move(spriteName), DownloadCenterOffer::AfterFailure);
  }
  // Null for an empty address.
  static HandlePtr<engine::Material> LoadMaterialAsync(std::string_view address,
                                                       GetCallback<engine::Material> onComplete,
                                                       FailedCallback onError = {});
  // Null for an empty address. No failure callback; the download centre is still offered.
  static HandlePtr<engine::TextAsset> LoadTextAssetAsync(
      std::string_view address, GetCallback<engine::TextAsset> onComplete);
  // Null for an empty address. A failed get recycles the handle and does nothing else; otherwise
  // onComplete(handle) runs, then the settings go to the live sea.
  static HandlePtr<engine::Object> LoadWaterSettingsAndSetupAsync(
      std::string_view address, GetCallback<engine::Object> onComplete,
      FailedCallback onError = {});
  // Null when the target is absent or destroyed.
  static HandlePtr<SkeletonDataAsset> LoadSkelvaneAsync(SkeletonGraphic* target,
                                                        std::string_view address, bool isReset,
                                                        std::function<void()> onComplete,
                                                        FailedCallback onError = {});
  // The UI template pool of the key; throws std::invalid_argument for an empty key.
  static HandlePtr<engine::Scenode> GetUiPoolScenode(std::string_view assetKey,
                                                     GetCallback<engine::Scenode> onGet = {},
                                                     FailedCallback onFailed = {});
  static HandlePtr<engine::Scenode> GetUiPoolScenode(std::string_view assetKey,
                                                     engine::Scenode* parent,
                                                     GetCallback<engine::Scenode> onGet = {},
                                                     FailedCallback onFailed = {});
  // Null (nothing loads) for an empty key or without callback. callback(instance, canvas type):
  // a window keeps its place and reports its canvas type; any other node moves under `parent`
  // and reports 1 (Auto). errorCallback(code, patch, asset key).
  static HandlePtr<engine::Scenode> LoadAsynUIScenode(std::string_view key,
                                                      engine::Scenode* parent,
                                                      UiScenodeCallback callback,
                                                      UiErrorCallback errorCallback = {});

  // ---- Unpooled loads (the caller releases the handle) ----
  template <class T>
  static std::shared_ptr<IAssetHandle> LoadAssetAsyncByUnmanaged(std::string_view assetKey) {
    return Loader().template LoadAssetAsync<T>(std::string(assetKey));
  }
  template <class T>
  static std::shared_ptr<IAssetHandle> LoadAllAssetsAsyncByTag(std::string_view key) {
    return Loader().template LoadAllAssetsAsyncByTag<T>(std::string(key));
  }
  // Each GetScenode of the handle makes a new instance under `parent`.
  static std::shared_ptr<IAssetHandle> InstantiateAsync(std::string_view assetKey,
                                                        engine::Scenode* parent,
                                                        UnmanagedCallback onSucceed = {},
                                                        std::function<void()> onFailed = {},
                                                        bool useQualityKey = false);
  static std::shared_ptr<IAssetHandle> LoadSceneAssetAsync(std::string_view scene,
                                                           engine::LoadSceneMode loadMode,
                                                           UnmanagedCallback onSucceed = {},
                                                           std::function<void()> onFailed = {});
  static std::shared_ptr<UnmanagedScenodeHandle> GetUnmanagedScenode(
      std::string_view assetKey, UnmanagedScenodeHandle::GetCallback onGet = {},
      FailedCallback onFailed = {}, bool useQualityKey = false);
  static std::shared_ptr<UnmanagedScenodeHandle> GetUnmanagedScenode(
      std::string_view assetKey, engine::Scenode* parent,
      UnmanagedScenodeHandle::GetCallback onGet = {}, FailedCallback onFailed = {},
      bool useQualityKey = false);
  // With at least one callback: onSucceed(handle) when the handle ends Succeeded, onFailed()
  // when Failed; at once for a finished handle.
  static void AttachLoadCallback(const std::shared_ptr<IAssetHandle>& handle,
                                 UnmanagedCallback onSucceed, std::function<void()> onFailed);

  // ---- Queries and policies ----
  static bool IsInitialized();
  // Quitting has not begun and the scene-object pool root still exists.
  static bool CanRecycleScenodes();
  static bool CheckLocationValid(std::string_view location);
  static bool IsPackageReady(std::string_view packageName);
  static bool CheckPatchPrepared(std::string_view assetKey);
  // The loader's group of the location, "firstpkg" when that is empty.
  static std::string QueryPkgGroupName(std::string_view assetKey);
  static bool IsPatchBelongToApp(std::string_view patchName);
  // Offers the download centre for a PatchNotPreparedException; ignores anything else.
  static void TryOpenDownloadCenter(const std::exception_ptr& exception);
  // The low or mid variant of a key on Low and Mid devices, cached per level and key.
  static std::string ResolveQualityKey(std::string_view highKey);
  // "ui/icons/a.png" + "low" -> "ui/icons/low/a.png"; "a.png" -> "low/a.png".
  static std::string InsertTierFolder(std::string_view key, std::string_view tier);
  static bool TryGetPoolCount(std::string_view poolKey, std::int32_t& useCount,
                              std::int32_t& totalCount);
  static std::int32_t GetScenodePoolCount(std::string_view assetKey);
  // The generic pool of asset key + type name, created when missing (scene objects: ScenodePool,
  // raw files: RawAssetPool, anything else: AssetPool<T>).
  template <class T>
  static std::shared_ptr<AssetPool<T>> GetOrCreateAssetPool(std::string_view assetKey) {
    return std::dynamic_pointer_cast<AssetPool<T>>(
        GetOrCreatePoolCore(assetKey, AssetTypeName<T>(), &MakePool<T>));
  }
  // The same for a type known at run time (AssetPool<engine::Object> over that type).
  static std::shared_ptr<AssetPoolBase> GetOrCreateAssetPool(std::string_view assetKey,
                                                             const engine::TypeInfo* type);

  // ---- Maintenance ----
  // Throws std::invalid_argument "Invalid loader type: {0}" for a type without loader class.
  static void Init(AssetManagerLoaderType type = AssetManagerLoaderType::QexAsset);
  // Releases every generic and UI pool and forgets them; pools still in use warn and keep
  // their assets for the handles that still hold them.
  static void Clear();
  // Releases the unused generic and UI pools; returns how many went.
  static int UnloadUnusedAssets();
  // Logs the pools' counters and sizes at Debug level and returns the text.
  static std::string DebugString();
  // Frees memory from the generic pools, least recently used first (AssetManagerTrim.cpp).
  static PoolTrimResult TrimPools(const PoolTrimRequest& request);
  static bool ShrinkPool(std::int64_t needFreeMemoSize);

  // ---- UI template pools ----
  // Throws std::invalid_argument "assetKey must not be null or empty" for an empty key.
  static std::shared_ptr<UiScenodePool> GetOrCreateUiPool(std::string_view assetKey);
  static void TouchUiPoolLru(UiScenodePool* pool);
  static int GetUiPoolCount();
  // UI pool keys that also have a generic scene-object pool.
  static int GetCrossDomainSameAssetKeyCount();
  static bool HasUiPool(std::string_view assetKey);
  static bool TryGetUiPoolDiagnostics(std::string_view assetKey, std::int32_t& useCount,
                                      std::int32_t& totalCount, std::int32_t& idleCount,
                                      std::int64_t& singleInstanceBytes);
  static const AssetManagerState::UiPoolMap& GetUiScenodePoolsInternal();
  // The least recently touched unused pool that has been idle for idleGraceSeconds; pools in
  // use are passed over and not counted; at most maxScan others are examined.
  static std::shared_ptr<UiScenodePool> SelectUiPoolCandidateForDestroy(float idleGraceSeconds,
                                                                        int maxScan);
  // Only an unused pool without idle or pending instances.
  static bool TryReleaseUiPool(std::string_view assetKey);
  static void ConfirmAnyUiPoolPendingDestroys();
  static int UnloadUnusedUiPools();
  static void ClearUiScenodePools();

  AssetManager() = delete;

 private:
  using PoolFactory = std::shared_ptr<AssetPoolBase> (*)(std::string assetKey,
                                                         std::shared_ptr<IAssetManagerLoader>,
                                                         engine::Ref<engine::Scenode> root);
  template <class T>
  static std::shared_ptr<AssetPoolBase> MakePool(std::string assetKey,
                                                 std::shared_ptr<IAssetManagerLoader> loader,
                                                 engine::Ref<engine::Scenode> root) {
    if constexpr (std::is_same_v<T, engine::Scenode>) {
      return std::make_shared<ScenodePool>(std::move(assetKey), std::move(loader),
                                           std::move(root));
    } else if constexpr (std::is_same_v<T, RawObject>) {
      return std::make_shared<RawAssetPool>(std::move(assetKey), std::move(loader));
    } else {
      return std::make_shared<AssetPool<T>>(std::move(assetKey), std::move(loader));
    }
  }
  template <class M>
  static std::shared_ptr<AssetPoolBase> MakeSpriteAtlasPool(
      std::string assetKey, std::shared_ptr<IAssetManagerLoader> loader,
      engine::Ref<engine::Scenode>) {
    return std::make_shared<SpriteAtlasPool<M>>(std::move(assetKey), std::move(loader));
  }

  static std::shared_ptr<AssetPoolBase> GetOrCreatePoolCore(std::string_view assetKey,
                                                            std::string_view typeName,
                                                            PoolFactory factory);
  static std::shared_ptr<AssetPoolBase> GetOrCreateSpriteAtlasPool(std::string_view atlasAddress,
                                                                   PoolFactory factory);
  // The loader; throws std::logic_error before Init.
  static IAssetManagerLoader& Loader();
};

}  // namespace vg::assets
