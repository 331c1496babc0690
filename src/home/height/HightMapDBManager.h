#pragma once
// The home ground's height service: loads the scene's height map once (a pooled load kept for the
// life of the runtime) and answers the ground height under a world position, 0 until the map has
// arrived. One instance per runtime, made by the first GetInstance. Main thread.
//
//   float y = HightMapDBManager::GetInstance().GetHeightMapYPadding(unit->position());

#include <functional>
#include <memory>

#include "assets/manager/PoolAssetHandle.h"
#include "engine/math/Vector3.h"
#include "engine/object/Object.h"
#include "home/height/HeightMapData.h"

namespace vg::home {

class HightMapDBManager {
 public:
  static constexpr const char* kHeightMapKey = "firstpkg/sceneres/home/so/heightmapdata.asset";

  // The runtime's instance; the first call starts the load.
  static HightMapDBManager& GetInstance();

  // Starts the load once. Once loaded, the callback runs at once; while the load is pending it
  // replaces the waiting callback (an earlier one is dropped uncalled).
  void initHeightMapData(std::function<void()> loadCompleteCall);

  // The ground height (absolute world y) under p: 0 while nothing is loaded.
  float GetHeightMapYPadding(const engine::Vector3& p) const {
    const HeightMapData* map = _heightMapRaw;
    return map != nullptr && !map->IsDestroyedOnMainThread() ? map->GetHeightEnhanced(p) : 0.0f;
  }

  bool isLoaded() const { return _isLoaded; }
  bool isRequested() const { return _isReqLoad; }
  HeightMapData* heightMap() const { return _heightMap.Get(); }

  // The completion of the load (the asset manager's handler).
  void OnDataLoadCompleted(const engine::Ref<HeightMapData>& asset);

 private:
  engine::Ref<HeightMapData> _heightMap;
  // The loaded map, its memory pinned, read by every query without the weak handle's look-up.
  HeightMapData* _heightMapRaw = nullptr;
  std::shared_ptr<const engine::Object> _heightMapPin;
  bool _isReqLoad = false;
  bool _isLoaded = false;
  std::shared_ptr<assets::PoolAssetHandle<HeightMapData>> _dataHandle;  // never given back
  std::function<void()> _loadCompleteInitCall;
};

}  // namespace vg::home
