/*
 * Serves assets and scene nodes by address through the loader that Init installs, with pools,
 * caches and roots kept in the shared AssetManagerState. Pooled requests find or create a pool
 * under the address plus a type name and wrap it in a handle. UI templates have separate pools
 * under the bare address, together with a list ordered by last use that picks what to destroy
 * first. Unpooled instances and scenes go past the pools. Init has to come first, because creating
 * a pool without a loader throws; Clear and the unload methods release pools and take them out of
 * the maps.
 */
#include "assets/manager/AssetManager.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets/loader/BundleDefine.h"
#include "assets/loader/PatchNotPreparedException.h"
#include "assets/loader/QexLoader.h"
#include "assets/manager/SkeletonGraphic.h"
#include "assets/patch/PatchGate.h"
#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"
#include "core/util/MemoryUnitConverter.h"
#include "core/util/PathUtility.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/storage/FileUtil.h"
#include "engine/storage/JsonText.h"

namespace vg::assets {
namespace {

// Bounds the read of "pkg_group.txt", which comes with downloaded content.
constexpr std::uintmax_t kMaxAppGroupFileBytes = 4u << 20;

// A function-local static is built on first use, so the hook can be set during start-up whatever
// the order of static initialisation. It starts empty, and LoadAsynUIScenode tests it before
// calling.
AssetManager::CanvasTypeProbe& CanvasProbe() {
  static AssetManager::CanvasTypeProbe probe;
  return probe;
}

AssetManager::WaterSettingsBinding& WaterBinding() {
  static AssetManager::WaterSettingsBinding binding;
  return binding;
}

// A named function rather than a lambda, so that Init can remove the same subscription by its
// address before adding it. CanRecycleScenodes reads the flag and refuses from then on.
void MarkScenodePoolShuttingDown() {
  if (AssetManagerState* state = AssetManagerState::TryGet()) {
    state->_isScenodePoolShuttingDown = true;
  }
}


// Moves a delivered node under `parent`, keeping its local values, before the caller's callback.
AssetManager::GetCallback<engine::Scenode> ReparentThen(
    engine::Scenode* parent, AssetManager::GetCallback<engine::Scenode> onGet) {
  // The parent is captured as a Ref because it may be destroyed while the load runs. Get() then
  // yields null instead of a dangling pointer, and the node is given a null parent.
  return [parentRef = engine::Ref<engine::Scenode>(parent),
          onGet = std::move(onGet)](const AssetManager::HandlePtr<engine::Scenode>& handle) {
    if (engine::Scenode* node = handle->Result().Get()) node->SetParent(parentRef.Get(), false);
    if (onGet) onGet(handle);
  };
}

// Reads an object of string arrays, such as {"chapter2": ["a", "b"]}, into _appGroups. A missing
// file is normal and leaves the present groups as they are. An oversized, unreadable or malformed
// file throws inside the try block, which turns it into a warning and no groups, so Init carries
// on.
void ReadAppGroups(AssetManagerState& state) {
  const std::string path = core::PathUtility::GetPersistentDataPath(AssetManager::APP_PKG_FILE_NAME);
  engine::ReadFileResult read = engine::FileUtil::ReadWholeFile(path, kMaxAppGroupFileBytes);
  if (read.status == engine::ReadFileStatus::NotFound || read.status == engine::ReadFileStatus::NotAFile) return;
  try {
    if (read.status == engine::ReadFileStatus::TooLarge) {
      throw std::runtime_error("file of more than " + std::to_string(kMaxAppGroupFileBytes) + " bytes is too large");
    }
    if (read.status != engine::ReadFileStatus::Ok) throw std::runtime_error("cannot open " + path + ": " + read.error);
    std::string problem;
    const std::optional<nlohmann::json> parsed = engine::ParseJsonText(read.content, problem);
    if (!parsed) throw std::runtime_error("not valid JSON: " + problem);
    const nlohmann::json& document = *parsed;
    if (!document.is_object()) throw std::runtime_error("not a JSON object");
    // Filled aside and moved into the state once the whole document has converted; a member list
    // that is not an array of strings makes get() throw before the state is touched. std::less<>
    // allows lookups by string_view without building a string.
    std::map<std::string, std::vector<std::string>, std::less<>> groups;
    for (const auto& [group, members] : document.items()) {
      groups.emplace(group, members.get<std::vector<std::string>>());
    }
    state._appGroups = std::move(groups);
  } catch (const std::exception& e) {
    core::GLog::Warning(std::string("AssetManager Init: failed to read/parse pkg_group.txt, error=") +
                        e.what());
    // Without groups, IsPatchBelongToApp accepts the first package alone.
    state._appGroups.reset();
  }
}

// Takes the pool out of the usage list through the iterator it stores. The reset matters as much
// as the erase: it keeps a second unlink, or a TouchUiPoolLru from someone who still holds the
// pool, from using an erased iterator.
void UnlinkUiPool(AssetManagerState& state, UiScenodePool& pool) {
  if (!pool.LruNode) return;
  state._uiPoolLru.erase(*pool.LruNode);
  pool.LruNode.reset();
}

}  // namespace

std::string AssetManagerLoaderTypeName(AssetManagerLoaderType type) {
  switch (type) {
    case AssetManagerLoaderType::Addressable: return "Addressable";
    case AssetManagerLoaderType::QexAsset: return "QexAsset";
  }
  // A value outside the enumerators is printed as its number, which lets Init name it in the error
  // for an unregistered type.
  return std::to_string(static_cast<int>(type));
}

// ---- Hooks ----

AssetManager::CanvasTypeProbe AssetManager::SetCanvasTypeProbe(CanvasTypeProbe probe) {
  // Hands back the previous probe, so a caller can install its own for a while and put the old one
  // back.
  return std::exchange(CanvasProbe(), std::move(probe));
}

AssetManager::WaterSettingsBinding AssetManager::SetWaterSettingsBinding(
    WaterSettingsBinding binding) {
  return std::exchange(WaterBinding(), std::move(binding));
}

// ---- Pools ----

IAssetManagerLoader& AssetManager::Loader() {
  // The checked way to the loader: callers get a reference and need no null test, but before Init
  // they get std::logic_error. Methods that should answer quietly at that stage look at the state
  // themselves.
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr || !state->_loader) {
    throw std::logic_error("AssetManager is not initialized: call AssetManager::Init first");
  }
  return *state->_loader;
}

std::shared_ptr<AssetPoolBase> AssetManager::GetOrCreatePoolCore(std::string_view assetKey,
                                                                 std::string_view typeName,
                                                                 PoolFactory factory) {
  AssetManagerState& state = AssetManagerState::Get();
  // The key is put together in a buffer shared through the state, so that repeated lookups can
  // reuse its memory. Address "ui/a" with type name "Sprite" gives "ui/aSprite".
  std::string& key = state.keyScratch;
  key.assign(assetKey).append(typeName);
  if (auto it = state._assetPools.find(key); it != state._assetPools.end()) return it->second;
  // Called for its exception alone. It comes after the lookup, so a pool that already exists is
  // returned without asking for a loader.
  if (!state._loader) Loader();  // throws: not initialised
  // The key still refers to the shared buffer while the factory runs. A factory must therefore not
  // call anything that rewrites keyScratch, such as another pool lookup, or the pool would be
  // stored under the wrong key.
  std::shared_ptr<AssetPoolBase> pool =
      factory(std::string(assetKey), state._loader, state._scenodePoolRoot);
  state._assetPools.emplace(key, pool);
  state.Track(pool);
  return pool;
}

// The variant for a type known only at run time. The pool is an AssetPool of engine::Object
// whatever the type, and the TypeInfo passed to it carries the real one; a null type uses the name
// of engine::Object in the key. The key is a local string here, so it can be moved into the map.
std::shared_ptr<AssetPoolBase> AssetManager::GetOrCreateAssetPool(std::string_view assetKey,
                                                                  const engine::TypeInfo* type) {
  AssetManagerState& state = AssetManagerState::Get();
  std::string key(assetKey);
  key.append(type ? type->Name() : AssetTypeName<engine::Object>());
  if (auto it = state._assetPools.find(key); it != state._assetPools.end()) return it->second;
  if (!state._loader) Loader();
  auto pool = std::make_shared<AssetPool<engine::Object>>(std::string(assetKey), state._loader,
                                                          type);
  state._assetPools.emplace(std::move(key), pool);
  state.Track(pool);
  return pool;
}

// The fixed suffix "sprite" takes the place of a type name, so an atlas address has one pool
// however it is requested. The factory is used only when that pool does not exist yet.
std::shared_ptr<AssetPoolBase> AssetManager::GetOrCreateSpriteAtlasPool(
    std::string_view atlasAddress, PoolFactory factory) {
  return GetOrCreatePoolCore(atlasAddress, "sprite", factory);
}

// ---- Pooled loads ----

AssetManager::HandlePtr<engine::Scenode> AssetManager::GetPoolScenode(
    std::string_view assetKey, GetCallback<engine::Scenode> onGet, FailedCallback onFailed,
    bool useQualityKey) {
  // The pool is chosen by the resolved address, so a tier variant and the original are pooled
  // apart. A change of performance level affects later requests, not handles that already have
  // their pool.
  std::shared_ptr<AssetPool<engine::Scenode>> pool;
  if (useQualityKey) {
    pool = GetOrCreateAssetPool<engine::Scenode>(ResolveQualityKey(assetKey));
  } else {
    pool = GetOrCreateAssetPool<engine::Scenode>(assetKey);
  }
  return PoolAssetHandle<engine::Scenode>::Create(std::move(pool), std::move(onGet),
                                                  std::move(onFailed), {},
                                                  DownloadCenterOffer::AfterFailure);
}

AssetManager::HandlePtr<engine::Scenode> AssetManager::GetPoolScenode(
    std::string_view assetKey, engine::Scenode* parent, GetCallback<engine::Scenode> onGet,
    FailedCallback onFailed, bool useQualityKey) {
  return GetPoolScenode(assetKey, ReparentThen(parent, std::move(onGet)), std::move(onFailed),
                        useQualityKey);
}

AssetManager::HandlePtr<RawObject> AssetManager::LoadRawAssetAsync(std::string_view assetKey,
                                                                   GetCallback<RawObject> onGet,
                                                                   FailedCallback onFailed) {
  return PoolAssetHandle<RawObject>::Create(GetOrCreateAssetPool<RawObject>(assetKey),
                                            std::move(onGet), std::move(onFailed), {},
                                            DownloadCenterOffer::None);
}

AssetManager::HandlePtr<engine::Material> AssetManager::LoadMaterialAsync(
    std::string_view address, GetCallback<engine::Material> onComplete, FailedCallback onError) {
  // An empty address yields a null handle, and neither callback is called; callers must test the
  // result.
  if (address.empty()) return nullptr;
  return LoadAssetAsync<engine::Material>(address, std::move(onComplete), std::move(onError));
}

AssetManager::HandlePtr<engine::TextAsset> AssetManager::LoadTextAssetAsync(
    std::string_view address, GetCallback<engine::TextAsset> onComplete) {
  if (address.empty()) return nullptr;
  return LoadAssetAsync<engine::TextAsset>(address, std::move(onComplete), {});
}

AssetManager::HandlePtr<engine::Object> AssetManager::LoadWaterSettingsAndSetupAsync(
    std::string_view address, GetCallback<engine::Object> onComplete, FailedCallback onError) {
  if (address.empty()) return nullptr;
  // The type is needed before the load to choose the pool, so a missing binding is reported at
  // once: through the log, through onError before this method returns, and by a null handle.
  const WaterSettingsBinding& binding = WaterBinding();
  if (binding.type == nullptr || !binding.apply) {
    const std::string message =
        "[AssetManager] LoadWaterSettingsAndSetupAsync: no water settings binding installed, "
        "address: " + std::string(address);
    core::GLog::Error(message);
    if (onError) onError(std::make_exception_ptr(std::logic_error(message)));
    return nullptr;
  }
  auto onGet = [onComplete = std::move(onComplete)](const HandlePtr<engine::Object>& handle) {
    // The get callback can meet a handle whose status is Failed; it gives the handle back and
    // calls neither onComplete nor the binding.
    if (handle->Status() == AssetLoadStatus::Failed) {
      handle->Recycle();
      return;
    }
    // onComplete runs before the settings are applied, so it must not recycle the handle: its
    // result is still read below.
    if (onComplete) onComplete(handle);
    // Read now: the binding may have changed while the settings loaded.
    const WaterSettingsBinding& current = WaterBinding();
    if (current.apply) {
      current.apply(handle->ResultObject());
    } else {
      core::GLog::Error("[AssetManager] LoadWaterSettingsAndSetupAsync: no water settings binding "
                        "installed, the settings do not reach the sea");
    }
  };
  return PoolAssetHandle<engine::Object>::Create(GetOrCreateAssetPool(address, binding.type),
                                                 std::move(onGet), std::move(onError), {},
                                                 DownloadCenterOffer::AfterFailure);
}

AssetManager::HandlePtr<SkeletonDataAsset> AssetManager::LoadSkelvaneAsync(
    SkeletonGraphic* target, std::string_view address, bool isReset,
    std::function<void()> onComplete, FailedCallback onError) {
  // A null or dead target gives a null handle without a callback. The Ref is what the callback
  // captures, since the graphic may be destroyed before the data arrives.
  engine::Ref<SkeletonGraphic> targetRef(target);
  if (!targetRef) return nullptr;
  // With isReset the old skeleton disappears at once, and the node stays inactive until the get
  // callback turns it on again. Without it the old skeleton remains visible during the load.
  if (isReset) {
    target->skeletonDataAsset.Reset();
    target->node()->SetActive(false);
  }
  auto onGet = [targetRef, isReset,
                onComplete = std::move(onComplete)](const HandlePtr<SkeletonDataAsset>& handle) {
    SkeletonGraphic* graphic = targetRef.Get();
    // When the graphic is gone, onComplete is not called either.
    if (graphic == nullptr) return;
    graphic->skeletonDataAsset = handle->Result();
    SkeletonDataAsset* asset = graphic->skeletonDataAsset.Get();
    // Missing skeleton data skips the skin and mesh steps, but the node is still shown and
    // onComplete still runs. Completion therefore does not prove that a skeleton is visible.
    if (const SkeletonData* data = asset ? asset->GetSkeletonData(true) : nullptr) {
      graphic->SetSkin(data->defaultSkinName);
      graphic->initialSkinName = data->defaultSkinName;
      graphic->Initialize(true);
      graphic->UpdateWorldTransform(false);
      graphic->UpdateMesh();
    }
    if (isReset) graphic->node()->SetActive(true);
    if (onComplete) onComplete();
  };
  return LoadAssetAsync<SkeletonDataAsset>(address, std::move(onGet), std::move(onError));
}

AssetManager::HandlePtr<engine::Scenode> AssetManager::GetUiPoolScenode(
    std::string_view assetKey, GetCallback<engine::Scenode> onGet, FailedCallback onFailed) {
  // An empty key makes GetOrCreateUiPool throw std::invalid_argument, so this method does not
  // answer it with a null handle as LoadAsynUIScenode does.
  return PoolAssetHandle<engine::Scenode>::Create(GetOrCreateUiPool(assetKey), std::move(onGet),
                                                  std::move(onFailed), {},
                                                  DownloadCenterOffer::BeforeFailure);
}

AssetManager::HandlePtr<engine::Scenode> AssetManager::GetUiPoolScenode(
    std::string_view assetKey, engine::Scenode* parent, GetCallback<engine::Scenode> onGet,
    FailedCallback onFailed) {
  return GetUiPoolScenode(assetKey, ReparentThen(parent, std::move(onGet)), std::move(onFailed));
}

AssetManager::HandlePtr<engine::Scenode> AssetManager::LoadAsynUIScenode(
    std::string_view key, engine::Scenode* parent, UiScenodeCallback callback,
    UiErrorCallback errorCallback) {
  // Returns null for an empty key or a missing callback without calling errorCallback, so the
  // caller has to check the handle.
  if (key.empty() || !callback) return nullptr;
  auto onGet = [parentRef = engine::Ref<engine::Scenode>(parent),
                callback = std::move(callback)](const HandlePtr<engine::Scenode>& handle) {
    engine::Ref<engine::Scenode> node = handle->Result();
    std::optional<int> canvasType;
    // The probe may recognise the node and return its canvas type. Such a node is passed on with
    // that type and is not moved under the parent. With no probe, no answer or a null node, the
    // code goes on to the default type below.
    if (node && CanvasProbe()) canvasType = CanvasProbe()(*node);
    if (canvasType) {
      callback(node, *canvasType);
      return;
    }
    if (node) {
      // Unlike ReparentThen, a null or destroyed parent leaves the node where it is instead of
      // setting a null parent.
      if (engine::Scenode* target = parentRef.Get()) node->SetParent(target, false);
    }
    callback(node, 1);  // UICanvasType.Auto
  };
  auto onFailed = [key = std::string(key),
                   errorCallback = std::move(errorCallback)](std::exception_ptr exception) {
    // Rethrowing recovers the concrete type from the exception_ptr, which must not be null. A
    // patch that is not prepared is reported with its patch name and asset key and is not logged
    // here. Other exceptions drop through the empty catch to the log line and the code Other with
    // two empty strings.
    try {
      std::rethrow_exception(exception);
    } catch (const PatchNotPreparedException& e) {
      if (errorCallback) {
        errorCallback(static_cast<int>(ELoadErrorCode::PkgGroupNotFound), e.PatchName(),
                      e.AssetKey());
      }
      return;
    } catch (...) {
    }
    core::GLog::ErrorFormat("Load UI Scenode Failed!! key: {0}, exp: {1}", key, engine::DescribeException(exception));
    if (errorCallback) errorCallback(static_cast<int>(ELoadErrorCode::Other), "", "");
  };
  return GetUiPoolScenode(key, std::move(onGet), std::move(onFailed));
}

// ---- Unpooled loads ----

std::shared_ptr<IAssetHandle> AssetManager::InstantiateAsync(std::string_view assetKey,
                                                             engine::Scenode* parent,
                                                             UnmanagedCallback onSucceed,
                                                             std::function<void()> onFailed,
                                                             bool useQualityKey) {
  // Goes to the loader without a pool, so a repeated request is not served from an earlier
  // instance. Before Init this throws rather than calling onFailed.
  std::string key = useQualityKey ? ResolveQualityKey(assetKey) : std::string(assetKey);
  std::shared_ptr<IAssetHandle> handle = Loader().InstantiateAsync(std::move(key), parent);
  AttachLoadCallback(handle, std::move(onSucceed), std::move(onFailed));
  return handle;
}

std::shared_ptr<IAssetHandle> AssetManager::LoadSceneAssetAsync(std::string_view scene,
                                                                engine::LoadSceneMode loadMode,
                                                                UnmanagedCallback onSucceed,
                                                                std::function<void()> onFailed) {
  std::shared_ptr<IAssetHandle> handle = Loader().LoadSceneAsync(std::string(scene), loadMode);
  AttachLoadCallback(handle, std::move(onSucceed), std::move(onFailed));
  return handle;
}

std::shared_ptr<UnmanagedScenodeHandle> AssetManager::GetUnmanagedScenode(
    std::string_view assetKey, UnmanagedScenodeHandle::GetCallback onGet, FailedCallback onFailed,
    bool useQualityKey) {
  // The address is resolved before the handle is created, so the handle keeps the tier variant
  // found at this moment and does not follow a later change of level.
  std::string key = useQualityKey ? ResolveQualityKey(assetKey) : std::string(assetKey);
  return UnmanagedScenodeHandle::Create(std::move(key), std::move(onGet), std::move(onFailed));
}

std::shared_ptr<UnmanagedScenodeHandle> AssetManager::GetUnmanagedScenode(
    std::string_view assetKey, engine::Scenode* parent, UnmanagedScenodeHandle::GetCallback onGet,
    FailedCallback onFailed, bool useQualityKey) {
  // The counterpart of ReparentThen for callbacks that receive the instance itself. The node is
  // moved first, so onGet already sees it under its parent.
  auto reparent = [parentRef = engine::Ref<engine::Scenode>(parent),
                   onGet = std::move(onGet)](const engine::Ref<engine::Scenode>& instance) {
    if (engine::Scenode* node = instance.Get()) node->SetParent(parentRef.Get(), false);
    if (onGet) onGet(instance);
  };
  return GetUnmanagedScenode(assetKey, std::move(reparent), std::move(onFailed), useQualityKey);
}

void AssetManager::AttachLoadCallback(const std::shared_ptr<IAssetHandle>& handle,
                                      UnmanagedCallback onSucceed,
                                      std::function<void()> onFailed) {
  // With neither callback nothing is registered, and so the handle does not come to hold itself.
  if (!handle || (!onSucceed && !onFailed)) return;
  // The callback holds the handle, so a caller that keeps no handle (a fire-and-forget
  // instantiate) still hears of the end. The cycle ends when the operation finishes or is
  // released: either way it drops its subscribers.
  handle->RegistCompleteHandle(
      [finished = handle, onSucceed = std::move(onSucceed), onFailed = std::move(onFailed)] {
        // The status is read when the operation ends, not when the callback is attached. A handle
        // that ends with None calls neither callback.
        switch (finished->Status()) {
          case AssetLoadStatus::Succeeded:
            if (onSucceed) onSucceed(finished);
            break;
          case AssetLoadStatus::Failed:
            if (onFailed) onFailed();
            break;
          case AssetLoadStatus::None: break;
        }
      });
}

// ---- Queries and policies ----

bool AssetManager::IsInitialized() {
  AssetManagerState* state = AssetManagerState::TryGet();
  return state != nullptr && state->_loader != nullptr;
}

bool AssetManager::CanRecycleScenodes() {
  // Three things must hold: the state exists, the application is not quitting, and the pool root
  // is alive. Without the root there is no node to keep returned instances under.
  AssetManagerState* state = AssetManagerState::TryGet();
  return state != nullptr && !state->_isScenodePoolShuttingDown &&
         state->_scenodePoolRoot.IsAlive();
}

bool AssetManager::CheckLocationValid(std::string_view location) {
  return Loader().CheckLocationValid(location);
}

bool AssetManager::IsPackageReady(std::string_view packageName) {
  // Asks the state directly, so that a query before Init answers false instead of throwing as
  // Loader() would.
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr || !state->_loader) return false;
  // Package readiness is a question for QexLoader alone; with another loader the cast gives null
  // and the answer is false.
  auto* loader = dynamic_cast<QexLoader*>(state->_loader.get());
  return loader != nullptr && loader->IsPackageReady(packageName);
}

bool AssetManager::CheckPatchPrepared(std::string_view assetKey) {
  return Loader().CheckPatchPrepared(assetKey);
}

std::string AssetManager::QueryPkgGroupName(std::string_view assetKey) {
  std::string group = Loader().QueryPkgGroupName(assetKey);
  // An asset without a group counts as part of the first package, the one that IsPatchBelongToApp
  // accepts without consulting the group file.
  if (group.empty()) return BundleDefine::FIRST_PKG_NAME;
  return group;
}

bool AssetManager::IsPatchBelongToApp(std::string_view patchName) {
  if (patchName.empty()) return false;
  if (patchName == BundleDefine::FIRST_PKG_NAME) return true;
  AssetManagerState* state = AssetManagerState::TryGet();
  // The name is compared with the group names, the keys of the map; the members listed under them
  // are not searched.
  return state != nullptr && state->_appGroups && state->_appGroups->contains(patchName);
}

void AssetManager::TryOpenDownloadCenter(const std::exception_ptr& exception) {
  if (!exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const PatchNotPreparedException& e) {
    // The handlers beside this one do not cover exceptions thrown inside it, so the request needs
    // its own try. A std::exception from it is logged and does not reach the caller, who is
    // already dealing with a failed load.
    try {
      PatchGate::Current().RequestPatch(e.PatchName());
    } catch (const std::exception& inner) {
      core::GLog::Error(std::string("[AssetManager] TryOpenDownloadCenter: ") + inner.what());
    }
  } catch (...) {
    // Any other failure has no download to offer.
  }
}

// Puts the tier in front of the last path component: "ui/hero/icon.png" with "low" gives
// "ui/hero/low/icon.png", and "icon.png" without a slash gives "low/icon.png". The reserved size
// is exact, 16 + 3 + 1 = 20 characters in the first case.
std::string AssetManager::InsertTierFolder(std::string_view key, std::string_view tier) {
  std::string result;
  result.reserve(key.size() + tier.size() + 1);
  const auto slash = key.rfind('/');
  if (slash == std::string_view::npos) {
    result.append(tier).append("/").append(key);
  } else {
    result.append(key.substr(0, slash + 1)).append(tier).append("/").append(key.substr(slash + 1));
  }
  return result;
}

// Finds the variant of an address that suits the device. Levels other than Low and Mid use the
// address as it is. For these two, the tier folders are tried in the order of QualityTiers and the
// first location the loader knows wins; if there is none, the original address is used. A lookup
// that is not cached yet needs the loader.
std::string AssetManager::ResolveQualityKey(std::string_view highKey) {
  using Level = device::PerformanceSuggestion::PerformanceLevel;
  if (highKey.empty()) return std::string(highKey);
  const Level level = device::PerformanceSuggestion::GetPerformanceLevel();
  if (level != Level::Low && level != Level::Mid) return std::string(highKey);
  AssetManagerState& state = AssetManagerState::Get();
  // The level is part of the cache key, so answers found at one level are not reused after a
  // switch to the other.
  std::string cacheKey(device::PerformanceLevelName(level));
  cacheKey.append(":").append(highKey);
  if (auto it = state._qualityKeyCache.find(cacheKey); it != state._qualityKeyCache.end()) {
    return it->second;
  }
  std::string result(highKey);
  // Low starts at index 0 and Mid at index 1, so Mid never tries the first tier, while Low can
  // move on to the later ones. The order of QualityTiers is therefore part of the rule.
  for (std::size_t tier = level == Level::Low ? 0 : 1; tier < QualityTiers.size(); ++tier) {
    std::string candidate = InsertTierFolder(highKey, QualityTiers[tier]);
    if (CheckLocationValid(candidate)) {
      result = std::move(candidate);
      break;
    }
  }
  // The fallback to the original address is cached as well, which spares an address without
  // variants from being probed on every request.
  state._qualityKeyCache.emplace(std::move(cacheKey), result);
  return result;
}

bool AssetManager::TryGetPoolCount(std::string_view poolKey, std::int32_t& useCount,
                                   std::int32_t& totalCount) {
  // Both outputs are set before the first return, so after false the caller reads zeros and not
  // old values.
  useCount = 0;
  totalCount = 0;
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return false;
  // The key here is the full one, address plus type name, as the maps store it; a bare address
  // finds nothing unless it happens to equal such a key. GetScenodePoolCount adds the type name
  // itself.
  auto it = state->_assetPools.find(poolKey);
  if (it == state->_assetPools.end()) return false;
  useCount = it->second->UseCount();
  totalCount = it->second->TotalCount();
  return true;
}

std::int32_t AssetManager::GetScenodePoolCount(std::string_view assetKey) {
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return 0;
  std::string& key = state->keyScratch;
  key.assign(assetKey).append(AssetTypeName<engine::Scenode>());
  auto it = state->_assetPools.find(key);
  return it == state->_assetPools.end() ? 0 : it->second->TotalCount();
}

// ---- Maintenance ----

void AssetManager::Init(AssetManagerLoaderType type) {
  // Sets things up in order: loader, application groups, pool root, quit hook, UI root. The type
  // must have been registered with a factory beforehand, otherwise std::invalid_argument is thrown
  // before the state changes.
  AssetManagerState& state = AssetManagerState::Get();
  auto registered = state._loaderTypes.find(type);
  if (registered == state._loaderTypes.end() || !registered->second) {
    throw std::invalid_argument(
        core::FormatText("Invalid loader type: {0}", AssetManagerLoaderTypeName(type)));
  }
  std::shared_ptr<IAssetManagerLoader> loader = registered->second();
  // Initialised while still a local, so that if this throws, the state keeps the loader it had, or
  // none, and IsInitialized does not report a half-ready one.
  loader->Initialize();
  state._loader = std::move(loader);
  core::GLog::DebugFormat("AssetManager Init, asset loader type: {0}",
                          AssetManagerLoaderTypeName(type));

  ReadAppGroups(state);

  engine::Ref<engine::Scenode> root = engine::Scenode::Create("ScenodePoolRoot");
  // Instances waiting in the pools must outlive scene changes, so their root must not be unloaded
  // with a scene.
  root->DontDestroyOnLoad();
  state._scenodePoolRoot = root;

  // ObserveScenodePoolLifetime: subscribed exactly once.
  state._isScenodePoolShuttingDown = false;
  engine::Application::quitting().Remove(&MarkScenodePoolShuttingDown);
  engine::Application::quitting().Add(&MarkScenodePoolShuttingDown);

  // InitUiScenodePoolRoot.
  if (state._uiScenodePoolRoot) return;
  engine::Ref<engine::Scenode> uiRoot = engine::Scenode::Create("UiScenodePoolRoot");
  // As a child of the pool root, the UI root persists along with it and needs no DontDestroyOnLoad
  // of its own. Only without such a parent is it marked directly.
  if (engine::Scenode* parent = state._scenodePoolRoot.Get()) {
    uiRoot->SetParent(parent, false);
  } else {
    uiRoot->DontDestroyOnLoad();
  }
  state._uiScenodePoolRoot = uiRoot;
}

// Releases every pool, including those whose assets are still in use; these are merely named in a
// warning, as handles to them may still be out. The map is emptied after the loop, since erasing
// inside it would upset the iteration.
void AssetManager::Clear() {
  AssetManagerState& state = AssetManagerState::Get();
  for (auto& [key, pool] : state._assetPools) {
    if (pool->UseCount() > 0) {
      core::GLog::WarningFormat("[AssetManager] Clear: pool {0} UseCount={1} not recycled yet",
                                key, pool->UseCount());
    }
    pool->Release();
  }
  state._assetPools.clear();
  ClearUiScenodePools();
}

// Releases the pools without users and returns how many went, generic and UI pools together: with
// five generic pools of which two are in use, and one unused UI pool, the result is 4. Idle
// instances do not keep a pool.
int AssetManager::UnloadUnusedAssets() {
  AssetManagerState& state = AssetManagerState::Get();
  // The keys are collected first and erased in a second loop, because erasing the current entry
  // would break the range-for. The list lives in the state, so its memory serves the next call.
  state._toRemovedKeys.clear();
  for (auto& [key, pool] : state._assetPools) {
    if (pool->UseCount() > 0) continue;
    pool->Release();
    state._toRemovedKeys.push_back(key);
  }
  const int released = static_cast<int>(state._toRemovedKeys.size());
  for (const std::string& key : state._toRemovedKeys) state._assetPools.erase(key);
  state._toRemovedKeys.clear();
  return released + UnloadUnusedUiPools();
}

std::string AssetManager::DebugString() {
  AssetManagerState& state = AssetManagerState::Get();
  // The lines per pool are written first into their own string, because the totals that stand
  // above them are known only after both loops. The finished text is logged as well as returned.
  std::string lines;
  std::int64_t genericSize = 0;
  for (const auto& [key, pool] : state._assetPools) {
    core::Format(lines, "\r\n{0}: \tUse/Total: {1}/{2}\t TotalMemorySize: {3}",
                 std::array<core::FormatArg, 4>{
                     key, pool->UseCount(), pool->TotalCount(),
                     core::MemoryUnitConverter::FormatSize(pool->TotalMemorySize())});
    genericSize += pool->TotalMemorySize();
  }
  std::int64_t uiSize = 0;
  for (const auto& [key, pool] : state._uiScenodePools) {
    core::Format(lines, "\r\n[UI] {0}: \tUse/Total: {1}/{2}\t Idle: {3}\t TotalMemorySize: {4}",
                 std::array<core::FormatArg, 5>{
                     key, pool->UseCount(), pool->TotalCount(), pool->IdleCount(),
                     core::MemoryUnitConverter::FormatSize(pool->TotalMemorySize())});
    uiSize += pool->TotalMemorySize();
  }
  std::string text = "TotalSize:" + core::MemoryUnitConverter::FormatSize(genericSize + uiSize) +
                     " (Generic=" + core::MemoryUnitConverter::FormatSize(genericSize) +
                     ", UI=" + core::MemoryUnitConverter::FormatSize(uiSize) + ", " +
                     core::FormatText("UIPoolCount={0}, ", GetUiPoolCount()) +
                     core::FormatText("CrossDomainSameKey={0})\r\n",
                                      GetCrossDomainSameAssetKeyCount()) +
                     lines;
  core::GLog::Debug(text);
  return text;
}

// ---- UI template pools ----

std::shared_ptr<UiScenodePool> AssetManager::GetOrCreateUiPool(std::string_view assetKey) {
  // UI pools are keyed by the address alone, so an empty one has no meaning as a key and is
  // refused with an exception.
  if (assetKey.empty()) {
    throw std::invalid_argument("assetKey must not be null or empty (Parameter 'assetKey')");
  }
  AssetManagerState& state = AssetManagerState::Get();
  if (auto it = state._uiScenodePools.find(assetKey); it != state._uiScenodePools.end()) {
    return it->second;
  }
  if (!state._loader) Loader();
  auto pool = std::make_shared<UiScenodePool>(std::string(assetKey), state._loader,
                                              state._uiScenodePoolRoot);
  state._uiScenodePools.emplace(std::string(assetKey), pool);
  // The map owns the pool; the list entry is a weak reference that does not keep it alive. The
  // pool stores its own position, which lets it be moved or unlinked without a search. A new pool
  // enters at the end, the most recently used place.
  pool->LruNode = state._uiPoolLru.insert(state._uiPoolLru.end(), pool);
  state.Track(pool);
  return pool;
}

// Marks a pool as just used by moving its entry to the end: A, B, C becomes B, C, A after touching
// A. splice relinks the entry without copying it, so the iterator stored in the pool stays valid.
// An unlinked pool is ignored.
void AssetManager::TouchUiPoolLru(UiScenodePool* pool) {
  if (pool == nullptr || !pool->LruNode) return;
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr || state->_uiPoolLru.empty()) return;
  auto node = *pool->LruNode;
  if (std::next(node) == state->_uiPoolLru.end()) return;
  state->_uiPoolLru.splice(state->_uiPoolLru.end(), state->_uiPoolLru, node);
}

int AssetManager::GetUiPoolCount() {
  AssetManagerState* state = AssetManagerState::TryGet();
  return state ? static_cast<int>(state->_uiScenodePools.size()) : 0;
}

// Counts the addresses that have both a UI pool and a generic scene node pool, which means their
// instances are kept twice. The type name is added to the UI key because the generic map uses it
// in its keys. This overwrites keyScratch.
int AssetManager::GetCrossDomainSameAssetKeyCount() {
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return 0;
  int count = 0;
  std::string& key = state->keyScratch;
  for (const auto& [assetKey, pool] : state->_uiScenodePools) {
    key.assign(assetKey).append(AssetTypeName<engine::Scenode>());
    if (state->_assetPools.contains(key)) ++count;
  }
  return count;
}

bool AssetManager::HasUiPool(std::string_view assetKey) {
  if (assetKey.empty()) return false;
  AssetManagerState* state = AssetManagerState::TryGet();
  return state != nullptr && state->_uiScenodePools.contains(assetKey);
}

bool AssetManager::TryGetUiPoolDiagnostics(std::string_view assetKey, std::int32_t& useCount,
                                           std::int32_t& totalCount, std::int32_t& idleCount,
                                           std::int64_t& singleInstanceBytes) {
  // Zeroed before the first check, so a caller that ignores the result still reads defined values.
  useCount = totalCount = idleCount = 0;
  singleInstanceBytes = 0;
  if (assetKey.empty()) return false;
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return false;
  auto it = state->_uiScenodePools.find(assetKey);
  if (it == state->_uiScenodePools.end()) return false;
  const UiScenodePool& pool = *it->second;
  useCount = pool.UseCount();
  totalCount = pool.TotalCount();
  idleCount = pool.IdleCount();
  // The average is computed only for a pool with instances and a known size, which also rules out
  // division by zero. Integer division rounds down: 1000 bytes over 3 instances give 333.
  if (pool.TotalMemorySize() >= 1 && pool.TotalCount() >= 1) {
    singleInstanceBytes = pool.TotalMemorySize() / pool.TotalCount();
  }
  return true;
}

const AssetManagerState::UiPoolMap& AssetManager::GetUiScenodePoolsInternal() {
  // This is the live map, not a copy. A caller must not keep iterators into it across calls that
  // release UI pools.
  return AssetManagerState::Get()._uiScenodePools;
}

// Walks from the least recently used end and returns the first unused pool that is eligible after
// the grace time, or null. It releases nothing itself.
std::shared_ptr<UiScenodePool> AssetManager::SelectUiPoolCandidateForDestroy(
    float idleGraceSeconds, int maxScan) {
  if (maxScan <= 0) return nullptr;
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return nullptr;
  int scanned = 0;
  for (const auto& entry : state->_uiPoolLru) {
    std::shared_ptr<UiScenodePool> pool = entry.lock();
    // Expired entries and pools in use are passed over without counting against maxScan. With
    // maxScan 2 and the order in use, not eligible, not eligible, three entries are visited before
    // the search gives up.
    if (!pool || pool->UseCount() > 0) continue;
    if (pool->IsEligibleForDailyDestroy(idleGraceSeconds)) return pool;
    if (++scanned >= maxScan) break;
  }
  return nullptr;
}

bool AssetManager::TryReleaseUiPool(std::string_view assetKey) {
  if (assetKey.empty()) return false;
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return false;
  auto it = state->_uiScenodePools.find(assetKey);
  if (it == state->_uiScenodePools.end()) return false;
  std::shared_ptr<UiScenodePool> pool = it->second;
  // Stricter than UnloadUnusedUiPools: idle instances or a pending destroy also block the release,
  // so this removes only a pool that has nothing left to give up.
  if (pool->UseCount() >= 1 || pool->IdleCount() >= 1 || pool->HasPendingDestroy()) return false;
  pool->Release();
  // Unlinking must come before the erase, while the pool is still at hand to supply its position;
  // otherwise an expired entry would stay in the usage list.
  UnlinkUiPool(*state, *pool);
  state->_uiScenodePools.erase(it);
  return true;
}

void AssetManager::ConfirmAnyUiPoolPendingDestroys() {
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return;
  for (auto& [key, pool] : state->_uiScenodePools) {
    // This runs while the map is being iterated, so confirming a destroy must not remove the pool
    // from _uiScenodePools.
    if (pool->HasPendingDestroy()) pool->TryConfirmPendingDestroy();
  }
}

int AssetManager::UnloadUnusedUiPools() {
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return 0;
  // Released pools are remembered by key and dropped in a second pass, so the map does not change
  // under the first loop. The lookup in that pass tolerates a key that has gone in the meantime,
  // and the returned count still includes it.
  std::vector<std::string> released;
  for (auto& [key, pool] : state->_uiScenodePools) {
    if (pool->UseCount() > 0) continue;
    pool->Release();
    released.push_back(key);
  }
  for (const std::string& key : released) {
    auto it = state->_uiScenodePools.find(key);
    if (it == state->_uiScenodePools.end()) continue;
    UnlinkUiPool(*state, *it->second);
    state->_uiScenodePools.erase(it);
  }
  return static_cast<int>(released.size());
}

void AssetManager::ClearUiScenodePools() {
  AssetManagerState* state = AssetManagerState::TryGet();
  if (state == nullptr) return;
  for (auto& [key, pool] : state->_uiScenodePools) {
    if (pool->UseCount() > 0) {
      core::GLog::WarningFormat("[AssetManager] Clear: UI pool {0} UseCount={1} not recycled yet",
                                key, pool->UseCount());
    }
    pool->Release();
  }
  // Clearing the list invalidates the positions stored in the pools. They are reset first because
  // a pool may live on through a handle, and a later TouchUiPoolLru would otherwise follow a
  // dangling iterator.
  for (auto& [key, pool] : state->_uiScenodePools) pool->LruNode.reset();
  state->_uiScenodePools.clear();
  state->_uiPoolLru.clear();
}

}  // namespace vg::assets
