#pragma once
// The mechanism behind every loader manager: it binds assets, loaded asynchronously by address
// through the asset manager's pooled handles, to one kind of target component.
//
//   class ImageLoaderMgr : public BaseResLoader<ImageLoaderMgr, engine::Image, engine::Sprite> {
//     ...  // says how a sprite is put on an image (TryApplyAsset) and read back (GetCurrentAsset)
//   };
//   ImageLoaderMgr::Ins().SetSprite(image, "ui/icons/coin", true);
//
// A binding is one slot of one target (most managers have one slot, the empty one). For each
// binding only the latest call takes effect: every call begins an operation with a new version,
// and a load result counts only while its request is still the binding's pending one. Loaded
// assets are cached per address with the set of bindings that show them; an entry's handle is
// recycled (the asset goes back to its pool) when its last binding goes: when the binding is
// given another asset, removed, or found stale by the sweep (CheckUnUsingRef), which
// AssetLoaderMgr::UnloadUnusedAssets runs for every manager.
//
// Targets are kept by reference identity, not liveness: a destroyed target is still found, so
// its bindings and pending loads can be dropped. Every handle the manager is given is recycled
// exactly once. Loads never throw to the caller: failures are logged through GLog.
//
// The instance (Ins) lives as long as the engine runtime. Main thread only; the asset manager's
// callbacks may arrive inside the request call.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "assets/loader/AssetLoadStatus.h"
#include "assets/loaders/IResLoader.h"
#include "assets/loaders/LoaderArgs.h"
#include "assets/loaders/ResLoaderSupport.h"
#include "assets/manager/AssetManager.h"
#include "assets/manager/PoolAssetHandle.h"
#include "assets/manager/RawObject.h"
#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets {

// Holds one manager per engine runtime.
template <class C>
class LoaderInstanceExtension final : public engine::RuntimeExtension {
 public:
  explicit LoaderInstanceExtension(engine::Runtime&) {}
  std::unique_ptr<C> instance;
};

template <class C, class T, class V>
class BaseResLoader : public IResLoader {
 public:
  using TargetRef = engine::Ref<T>;
  using AssetRef = engine::Ref<V>;
  using Handle = PoolAssetHandle<V>;
  using HandlePtr = std::shared_ptr<Handle>;

  // One binding: one slot of one target. Equal when the target reference is the same object
  // (dead or alive) and the slots are equal.
  struct BindingKey {
    BindingKey(TargetRef target, std::string slot)
        : Target(std::move(target)),
          Slot(std::move(slot)),
          _targetIdentityHash(Target.GetInstanceID()) {}

    TargetRef Target;
    std::string Slot;
    std::int32_t _targetIdentityHash;

    friend bool operator==(const BindingKey& a, const BindingKey& b) {
      return a._targetIdentityHash == b._targetIdentityHash && a.Slot == b.Slot;
    }
  };
  struct BindingKeyHash {
    std::size_t operator()(const BindingKey& key) const {
      return std::hash<std::string>{}(key.Slot) ^
             static_cast<std::size_t>(static_cast<std::uint32_t>(key._targetIdentityHash) * 397u);
    }
  };

  // One cached asset and the bindings that show it.
  struct LoaderRefInfo {
    std::string Address;
    std::unordered_set<BindingKey, BindingKeyHash> Bindings;
    HandlePtr PoolAssetHandle;
    std::int64_t RunTimeMemorySize = 0;

    int RefCount() const { return static_cast<int>(Bindings.size()); }
  };

  // One pending request.
  struct LoadContext {
    std::string Address;
    std::int64_t RequestId = 0;
    std::int64_t BindingVersion = 0;
    HandlePtr LoadHandle;
    LoaderArgs Args;
    bool CallbackCompleted = false;
    bool Failed = false;
  };

  ~BaseResLoader() override = default;
  BaseResLoader(const BaseResLoader&) = delete;
  BaseResLoader& operator=(const BaseResLoader&) = delete;

  // The manager of the current engine runtime, made on first use.
  static C& Ins() {
    auto& holder = engine::Runtime::Current().template Extension<LoaderInstanceExtension<C>>();
    if (!holder.instance) {
      std::lock_guard<std::mutex> lock(InstanceLock());
      if (!holder.instance) holder.instance = std::make_unique<C>();
    }
    return *holder.instance;
  }

  // Drops every pending request and operation of the target, all slots. Cached bindings stay.
  void CancelLoading(const TargetRef& targetObj) {
    if (IsAbsent(targetObj)) return;
    const std::int32_t id = targetObj.GetInstanceID();
    _bindingKeysToRemove.clear();
    for (const auto& [key, version] : _bindingVersions) {
      if (key._targetIdentityHash == id) _bindingKeysToRemove.push_back(key);
    }
    for (const auto& [key, context] : _loadingDict) {
      if (key._targetIdentityHash == id && _bindingVersions.count(key) == 0) {
        _bindingKeysToRemove.push_back(key);
      }
    }
    for (const BindingKey& key : _bindingKeysToRemove) {
      _bindingVersions.erase(key);
      CancelPendingRequest(key);
    }
    _bindingKeysToRemove.clear();
  }

  void CheckUnUsingRef() override {
    // Pending requests of dead targets.
    _bindingKeysToRemove.clear();
    for (const auto& [key, context] : _loadingDict) {
      if (!key.Target.IsAlive()) _bindingKeysToRemove.push_back(key);
    }
    for (const BindingKey& key : _bindingKeysToRemove) CancelPendingRequest(key);
    _bindingKeysToRemove.clear();

    for (auto it = _bindingVersions.begin(); it != _bindingVersions.end();) {
      it = it->first.Target.IsAlive() ? std::next(it) : _bindingVersions.erase(it);
    }

    for (auto& [address, entry] : _cachedRefInfos) {
      const AssetRef asset = AssetOf(*entry);
      _staleBindings.clear();
      for (const BindingKey& binding : entry->Bindings) {
        if (IsStale(*entry, binding, asset)) _staleBindings.push_back(binding);
      }
      for (const BindingKey& binding : _staleBindings) {
        entry->Bindings.erase(binding);
        if (_loadingDict.count(binding) == 0) _bindingVersions.erase(binding);
      }
      _staleBindings.clear();
      if (entry->Bindings.empty()) _cacheKeysToRemove.push_back(address);
    }
    ReleaseCollectedEntries();
  }

  std::int64_t GetTotalMemorySize() const override {
    std::int64_t total = 0;
    for (const auto& [address, entry] : _cachedRefInfos) total += entry->RunTimeMemorySize;
    return total;
  }

  // atlasAddress + "_" + subSpriteName, composed once per pair.
  static const std::string& GetAtlasSpriteAddress(const std::string& atlasAddress,
                                                  const std::string& subSpriteName) {
    auto& atlases = SpriteAtlasAddresses();
    auto atlas = atlases.find(atlasAddress);
    if (atlas == atlases.end()) {
      atlas = atlases.emplace(atlasAddress, std::unordered_map<std::string, std::string>()).first;
      atlas->second.reserve(20);
    }
    auto sprite = atlas->second.find(subSpriteName);
    if (sprite == atlas->second.end()) {
      sprite = atlas->second.emplace(subSpriteName, atlasAddress + "_" + subSpriteName).first;
    }
    return sprite->second;
  }

  // Inspection, for diagnostics and tests.
  const std::unordered_map<std::string, std::shared_ptr<LoaderRefInfo>>& CachedRefInfos() const {
    return _cachedRefInfos;
  }
  std::size_t PendingRequestCount() const { return _loadingDict.size(); }
  std::size_t BindingOperationCount() const { return _bindingVersions.size(); }

 protected:
  BaseResLoader() {
    _cachedRefInfos.reserve(1024);
    _loadingDict.reserve(50);
    _bindingVersions.reserve(128);
    _cacheKeysToRemove.reserve(32);
    _bindingKeysToRemove.reserve(32);
    _staleBindings.reserve(32);
  }

  // ---- What a manager says about its target ----
  // The asset the target shows now in the slot. Only reads: the sweep calls it while it walks
  // the cache.
  virtual AssetRef GetCurrentAsset(const TargetRef& targetObj, const std::string& bindingSlot) = 0;
  // Runs before the asset changes (a manager stops playback here). False stops the apply.
  virtual bool TryPrepareAssetApply(const TargetRef& targetObj, const AssetRef& asset,
                                    const LoaderArgs& args) {
    return targetObj.IsAlive();
  }
  // Puts the asset on the target; false when it could not.
  virtual bool TryApplyAsset(const TargetRef& targetObj, const AssetRef& asset,
                             const LoaderArgs& args) = 0;
  // Runs after the binding was committed (native size, play, callback).
  virtual void OnAssetCommitted(const TargetRef& targetObj, const AssetRef& asset,
                                const LoaderArgs& args) {}
  // The slot a request addresses.
  virtual std::string GetBindingSlot(const LoaderArgs& args) { return {}; }

  // ---- Loads (the managers' public methods call these) ----
  virtual void LoadAsset(const TargetRef& targetObj, const std::string& address, LoaderArgs args) {
    if (!targetObj.IsAlive() || address.empty()) return;
    LoadInto(targetObj, address, std::move(args),
             [address](typename Handle::GetCallback onGet, FailedCallback onFailed) {
               return AssetManager::LoadAssetAsync<V>(address, std::move(onGet),
                                                      std::move(onFailed));
             });
  }

  virtual void LoadSpriteAtlas(const TargetRef& targetObj, const std::string& atlasAddress,
                               const std::string& subSpriteName, LoaderArgs args) {
    if (!targetObj.IsAlive() || atlasAddress.empty() || subSpriteName.empty()) return;
    LoadInto(
        targetObj, GetAtlasSpriteAddress(atlasAddress, subSpriteName), std::move(args),
        [atlasAddress, subSpriteName](typename Handle::GetCallback onGet, FailedCallback onFailed) {
          return AssetManager::LoadSpriteAtlasAsync<V>(atlasAddress, subSpriteName,
                                                       std::move(onGet), std::move(onFailed));
        });
  }

  virtual void LoadRawAsset(const TargetRef& targetObj, const std::string& address,
                            LoaderArgs args) {
    if constexpr (!std::is_same_v<V, RawObject>) {
      loaders::LogLoadRawAssetTypeMismatch(loaders::TypeNameOf<V>());
    } else {
      if (!targetObj.IsAlive() || address.empty()) return;
      LoadInto(targetObj, address, std::move(args),
               [address](typename Handle::GetCallback onGet, FailedCallback onFailed) {
                 return AssetManager::LoadRawAssetAsync(address, std::move(onGet),
                                                        std::move(onFailed));
               });
    }
  }

  // ---- Unbinding ----
  void CancelLoading(const TargetRef& targetObj, const std::string& bindingSlot) {
    if (IsAbsent(targetObj)) return;
    const BindingKey key(targetObj, bindingSlot);
    _bindingVersions.erase(key);
    CancelPendingRequest(key);
  }

  // Unbinds one slot and releases the cache entries left without bindings.
  void RemoveBinding(const TargetRef& targetObj, const std::string& bindingSlot) {
    if (IsAbsent(targetObj)) return;
    const BindingKey key(targetObj, bindingSlot);
    _bindingVersions.erase(key);
    CancelPendingRequest(key);
    for (auto& [address, entry] : _cachedRefInfos) {
      if (entry->Bindings.erase(key) != 0 && entry->Bindings.empty()) {
        _cacheKeysToRemove.push_back(address);
      }
    }
    ReleaseCollectedEntries();
  }

  // Never set to an object (as opposed to dead: destroyed since).
  static bool IsAbsent(const TargetRef& targetObj) { return targetObj.GetInstanceID() == 0; }

 private:
  using EntryPtr = std::shared_ptr<LoaderRefInfo>;
  using ContextPtr = std::shared_ptr<LoadContext>;

  static std::mutex& InstanceLock() {
    static std::mutex lock;
    return lock;
  }
  static std::unordered_map<std::string, std::unordered_map<std::string, std::string>>&
  SpriteAtlasAddresses() {
    static std::unordered_map<std::string, std::unordered_map<std::string, std::string>> memo;
    return memo;
  }

  static AssetRef AssetOf(const LoaderRefInfo& entry) {
    return entry.PoolAssetHandle ? entry.PoolAssetHandle->Result() : AssetRef();
  }

  // Every load once its names are checked: begin the operation, then apply a live cached asset
  // at once or request it.
  template <class RequestFn>
  void LoadInto(const TargetRef& targetObj, const std::string& cacheKey, LoaderArgs args,
                RequestFn request) {
    const BindingKey key(targetObj, GetBindingSlot(args));
    const std::int64_t version = BeginBindingOperation(key);
    if (auto found = _cachedRefInfos.find(cacheKey); found != _cachedRefInfos.end()) {
      EntryPtr entry = found->second;
      if (AssetOf(*entry).IsAlive()) {
        CancelPendingRequest(key);
        ApplyAndCommit(key, version, entry, args);
        return;
      }
      // The asset went away under the cache (its bundle was unloaded): forget the entry.
      _cachedRefInfos.erase(found);
      entry->Bindings.clear();
      if (entry->PoolAssetHandle) entry->PoolAssetHandle->Recycle();
    }
    StartLoad(key, version, cacheKey, std::move(args), std::move(request));
  }

  template <class RequestFn>
  void StartLoad(const BindingKey& key, std::int64_t version, const std::string& address,
                 LoaderArgs args, RequestFn request) {
    if (auto pending = _loadingDict.find(key);
        pending != _loadingDict.end() && pending->second->Address == address) {
      // The load in flight serves the newer call.
      pending->second->Args = std::move(args);
      pending->second->BindingVersion = version;
      return;
    }
    CancelPendingRequest(key);
    auto context = std::make_shared<LoadContext>();
    context->Address = address;
    context->RequestId = ++_nextRequestId;
    context->BindingVersion = version;
    context->Args = std::move(args);
    _loadingDict.insert_or_assign(key, context);

    struct CallState {
      bool ran = false;
      bool failed = false;
    };
    auto state = std::make_shared<CallState>();
    const std::int64_t requestId = context->RequestId;
    std::weak_ptr<int> alive = m_Alive;
    auto onGet = [this, alive, state, address, key, requestId](const HandlePtr& handle) {
      state->ran = true;
      if (alive.expired()) return;
      HandleResult(address, key, requestId, handle);
    };
    auto onFailed = [this, alive, state, key, requestId](std::exception_ptr exception) {
      state->ran = true;
      state->failed = true;
      if (alive.expired()) return;
      HandleFailure(key, requestId, exception);
    };

    HandlePtr handle;
    try {
      handle = request(std::move(onGet), std::move(onFailed));
    } catch (...) {
      const std::exception_ptr exception = std::current_exception();
      HandleFailure(key, requestId, exception);
      loaders::LogStepFailed("Load request creation",
                             {{"address", address}, {"assetType", loaders::TypeNameOf<V>()}}, exception);
      return;
    }
    if (state->ran) {
      // A failure inside the call: its handle gives nothing, give it back.
      if (state->failed && handle) handle->Recycle();
      return;
    }
    if (IsPendingRequest(key, requestId)) {
      context->LoadHandle = handle;
      if (!handle) HandleFailure(key, requestId, loaders::NullRequestError(address));
    } else if (handle) {
      handle->Recycle();
    }
  }

  void HandleResult(const std::string& address, const BindingKey& key, std::int64_t requestId,
                    const HandlePtr& handle) {
    auto pending = _loadingDict.find(key);
    if (pending == _loadingDict.end() || pending->second->RequestId != requestId) {
      if (handle) handle->Recycle();  // superseded or cancelled
      return;
    }
    const ContextPtr context = pending->second;
    context->CallbackCompleted = true;
    _loadingDict.erase(pending);

    if (!handle || handle->Status() != AssetLoadStatus::Succeeded || !handle->Result().IsAlive() ||
        !key.Target.IsAlive()) {
      if (handle) handle->Recycle();
      CompleteBindingOperation(key, context->BindingVersion);
      return;
    }

    EntryPtr entry;
    if (auto found = _cachedRefInfos.find(address); found != _cachedRefInfos.end()) {
      entry = found->second;
      if (AssetOf(*entry).IsAlive()) {
        handle->Recycle();  // another binding's load brought the same asset first
      } else {
        if (entry->PoolAssetHandle) entry->PoolAssetHandle->Recycle();
        entry->PoolAssetHandle = handle;
        entry->RunTimeMemorySize = engine::RuntimeMemory::SizeOf(handle->Result().Get());
      }
    } else {
      entry = std::make_shared<LoaderRefInfo>();
      entry->Address = address;
      entry->PoolAssetHandle = handle;
      entry->RunTimeMemorySize = engine::RuntimeMemory::SizeOf(handle->Result().Get());
      _cachedRefInfos.emplace(address, entry);
    }
    ApplyAndCommit(key, context->BindingVersion, entry, context->Args);
  }

  void HandleFailure(const BindingKey& key, std::int64_t requestId, std::exception_ptr exception) {
    auto pending = _loadingDict.find(key);
    if (pending == _loadingDict.end() || pending->second->RequestId != requestId) return;
    const ContextPtr context = pending->second;
    context->CallbackCompleted = true;
    context->Failed = true;
    _loadingDict.erase(pending);
    if (context->LoadHandle) context->LoadHandle->Recycle();
    CompleteBindingOperation(key, context->BindingVersion);
    loaders::LogStepFailed("Asset load",
                           {{"address", context->Address},
                            {"targetType", loaders::TypeNameOf<T>()},
                            {"assetType", loaders::TypeNameOf<V>()}},
                           exception);
  }

  bool ApplyAndCommit(const BindingKey& key, std::int64_t version, const EntryPtr& entry,
                      const LoaderArgs& args) {
    const AssetRef asset = AssetOf(*entry);
    if (!key.Target.IsAlive() || !asset.IsAlive()) {
      CompleteBindingOperation(key, version);
      ReleaseIfUnbound(entry);
      return false;
    }

    bool prepared = false;
    try {
      prepared = TryPrepareAssetApply(key.Target, asset, args);
    } catch (...) {
      loaders::LogStepFailed("Prepare asset apply",
                             {{"address", entry->Address},
                              {"targetType", loaders::TypeNameOf<T>()},
                              {"assetType", loaders::TypeNameOf<V>()}},
                             std::current_exception());
    }
    if (!prepared) {
      CompleteBindingOperation(key, version);
      ReleaseIfUnbound(entry);
      return false;
    }
    if (!IsCurrentOperation(key, version)) {
      ReleaseIfUnbound(entry);  // a newer call owns the version now
      return false;
    }

    bool applied = false;
    try {
      applied = TryApplyAsset(key.Target, asset, args);
    } catch (...) {
      loaders::LogStepFailed("Apply asset",
                             {{"address", entry->Address},
                              {"targetType", loaders::TypeNameOf<T>()},
                              {"assetType", loaders::TypeNameOf<V>()}},
                             std::current_exception());
    }
    if (!applied && !ShowsAsset(key, asset)) {
      CompleteBindingOperation(key, version);
      ReleaseIfUnbound(entry);
      return false;
    }
    if (!IsCached(entry)) {
      // A sweep run from inside the apply released the entry and its handle: the asset is no
      // longer held, so it cannot be bound.
      CompleteBindingOperation(key, version);
      return false;
    }

    if (IsCurrentOperation(key, version)) {
      CommitBinding(key, entry);
      try {
        OnAssetCommitted(key.Target, asset, args);
      } catch (...) {
        loaders::LogStepFailed("Post-commit callback",
                               {{"address", entry->Address},
                                {"targetType", loaders::TypeNameOf<T>()},
                                {"assetType", loaders::TypeNameOf<V>()}},
                               std::current_exception());
      }
      CompleteBindingOperation(key, version);
      return true;
    }
    // The apply let a newer call in: keep the binding only if the target still shows this asset.
    if (ShowsAsset(key, asset)) {
      CommitBinding(key, entry);
      return true;
    }
    ReleaseIfUnbound(entry);
    return false;
  }

  // Whether the target shows the asset in the key's slot (a failing check counts as no).
  bool ShowsAsset(const BindingKey& key, const AssetRef& asset) {
    try {
      return key.Target.IsAlive() &&
             loaders::SameEngineObject(GetCurrentAsset(key.Target, key.Slot), asset);
    } catch (...) {
      loaders::LogStepFailed("Verify applied asset",
                             {{"targetType", loaders::TypeNameOf<T>()},
                              {"assetType", loaders::TypeNameOf<V>()},
                              {"slot", key.Slot}},
                             std::current_exception());
      return false;
    }
  }

  bool IsStale(const LoaderRefInfo& entry, const BindingKey& binding, const AssetRef& asset) {
    if (!binding.Target.IsAlive() || !asset.IsAlive()) return true;
    try {
      return !loaders::SameEngineObject(GetCurrentAsset(binding.Target, binding.Slot), asset);
    } catch (...) {
      loaders::LogStepFailed("Check binding",
                             {{"address", entry.Address}, {"targetType", loaders::TypeNameOf<T>()}},
                             std::current_exception());
      return true;
    }
  }

  // A binding refers to at most one entry: joining this one leaves every other.
  void CommitBinding(const BindingKey& key, const EntryPtr& entry) {
    entry->Bindings.insert(key);
    for (auto& [address, other] : _cachedRefInfos) {
      if (other != entry && other->Bindings.erase(key) != 0 && other->Bindings.empty()) {
        _cacheKeysToRemove.push_back(address);
      }
    }
    ReleaseCollectedEntries();
  }

  std::int64_t BeginBindingOperation(const BindingKey& key) {
    const std::int64_t version = ++_nextBindingVersion;
    _bindingVersions.insert_or_assign(key, version);
    return version;
  }
  bool IsCurrentOperation(const BindingKey& key, std::int64_t version) const {
    auto found = _bindingVersions.find(key);
    return found != _bindingVersions.end() && found->second == version;
  }
  void CompleteBindingOperation(const BindingKey& key, std::int64_t version) {
    if (IsCurrentOperation(key, version)) _bindingVersions.erase(key);
  }

  bool IsPendingRequest(const BindingKey& key, std::int64_t requestId) const {
    auto pending = _loadingDict.find(key);
    return pending != _loadingDict.end() && pending->second->RequestId == requestId;
  }
  // Removes the key's pending request and gives its handle back.
  void CancelPendingRequest(const BindingKey& key) {
    auto pending = _loadingDict.find(key);
    if (pending == _loadingDict.end()) return;
    const ContextPtr context = pending->second;
    _loadingDict.erase(pending);
    if (context->LoadHandle) context->LoadHandle->Recycle();
  }

  bool IsCached(const EntryPtr& entry) const {
    auto found = _cachedRefInfos.find(entry->Address);
    return found != _cachedRefInfos.end() && found->second == entry;
  }
  void ReleaseIfUnbound(const EntryPtr& entry) {
    if (!entry->Bindings.empty() || !IsCached(entry)) return;
    _cacheKeysToRemove.push_back(entry->Address);
    ReleaseCollectedEntries();
  }
  void ReleaseCollectedEntries() {
    for (const std::string& address : _cacheKeysToRemove) {
      auto found = _cachedRefInfos.find(address);
      if (found == _cachedRefInfos.end() || !found->second->Bindings.empty()) continue;
      const EntryPtr entry = found->second;
      _cachedRefInfos.erase(found);
      if (entry->PoolAssetHandle) entry->PoolAssetHandle->Recycle();
    }
    _cacheKeysToRemove.clear();
  }

  std::unordered_map<std::string, EntryPtr> _cachedRefInfos;
  std::unordered_map<BindingKey, ContextPtr, BindingKeyHash> _loadingDict;
  std::unordered_map<BindingKey, std::int64_t, BindingKeyHash> _bindingVersions;
  std::vector<std::string> _cacheKeysToRemove;
  std::vector<BindingKey> _bindingKeysToRemove;
  std::vector<BindingKey> _staleBindings;
  std::int64_t _nextRequestId = 0;
  std::int64_t _nextBindingVersion = 0;
  // Callbacks still held by pools check it, so a manager that is gone is never called.
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};

}  // namespace vg::assets
