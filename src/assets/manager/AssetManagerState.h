#pragma once
// What the asset manager keeps, per engine runtime: the loader, the pools by key, the pool roots,
// the quitting flag, the quality-key cache and the UI pools with their recency list. Reached
// through AssetManager; pool maintenance code (trimming) reads and edits the generic pool map
// directly. Created on first use; the package system is created first, so it outlives the pools'
// load operations. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/loader/IAssetManagerLoader.h"
#include "assets/manager/AssetPool.h"
#include "assets/manager/UiScenodePool.h"
#include "engine/loop/Runtime.h"

namespace vg::assets {

enum class AssetManagerLoaderType { Addressable = 0, QexAsset = 1 };

class AssetManagerState final : public engine::RuntimeExtension {
 public:
  using PoolMap = std::map<std::string, std::shared_ptr<AssetPoolBase>, std::less<>>;
  using UiPoolMap = std::map<std::string, std::shared_ptr<UiScenodePool>, std::less<>>;
  using LoaderFactory = std::function<std::shared_ptr<IAssetManagerLoader>()>;

  explicit AssetManagerState(engine::Runtime& runtime);
  ~AssetManagerState() override;

  // The current runtime's state.
  static AssetManagerState& Get();
  // Null when nothing has used the asset manager in the current runtime (or there is none).
  static AssetManagerState* TryGet();

  // A pool made by this runtime's asset manager; its operation is abandoned when the runtime
  // ends, so no completion keeps a handle (and through it the pool) alive.
  void Track(const std::shared_ptr<AssetPoolBase>& pool);

  std::shared_ptr<IAssetManagerLoader> _loader;
  // Registered loader classes; one entry, QexAsset -> QexLoader. Tests may wrap it.
  std::map<AssetManagerLoaderType, LoaderFactory> _loaderTypes;
  PoolMap _assetPools;
  engine::Ref<engine::Scenode> _scenodePoolRoot;
  bool _isScenodePoolShuttingDown = false;
  std::vector<std::string> _toRemovedKeys;
  std::optional<std::map<std::string, std::vector<std::string>, std::less<>>> _appGroups;
  std::unordered_map<std::string, std::string> _qualityKeyCache;
  UiPoolMap _uiScenodePools;
  UiPoolLruList _uiPoolLru;
  engine::Ref<engine::Scenode> _uiScenodePoolRoot;

  // Reused for building pool and cache keys, so a warm get allocates no key.
  std::string keyScratch;

 private:
  std::vector<std::weak_ptr<AssetPoolBase>> m_Tracked;
  std::size_t m_PruneAt = 64;
};

}  // namespace vg::assets
