#pragma once
// The map system's facade over its areas of interest (AOIDataManager): made anew by every
// MapSystem::Init, initialised once, centred from the map's frame work.

#include <cstdint>

#include "engine/math/Vector2Int.h"
#include "worldmap/core/AOIDataManager.h"

namespace vg::worldmap {

class AOIController {
 public:
  virtual ~AOIController() = default;

  void Init() { _aoiDataManager.Init(); }
  // Nothing to release: the map system clears the map events itself.
  virtual void Release() {}

  // Centres the areas on the area of this tile; nothing when that is the centre already.
  void OnViewportCellChanged(engine::Vector2Int tilePosition) { UpdateCurrentAOIGridIdByTilePos(tilePosition); }
  void UpdateCurrentAOIGridIdByTilePos(engine::Vector2Int tilePosition);

  int GetAOIGridId(int x, int y) const { return _aoiDataManager.TilePosition2GridId(x, y); }
  engine::Vector2Int GridId2TilePosition(int gridId) const { return _aoiDataManager.GridId2TilePosition(gridId); }
  std::int64_t GetAOIGridHash(int gridId) { return _aoiDataManager.GetAOIGridHash(gridId); }
  int GetAOIGridIdByHash(std::int64_t hash) const { return _aoiDataManager.GetAOIGridIdByHash(hash); }

  AOIDataManager& DataManager() { return _aoiDataManager; }
  const AOIDataManager& DataManager() const { return _aoiDataManager; }

 private:
  AOIDataManager _aoiDataManager;
};

}  // namespace vg::worldmap
