#pragma once
// The map's areas of interest: square areas of AOIGridSize tiles, a current centre area (the
// area of the tile under the screen centre) and the current list, the block of ViewSize x
// ViewSize areas around the centre that lie on the map. Area position (gx, gy) = (tile x / area
// width, tile y / area height); area id = gx * 1000 + gy; the area's first tile is (gx * area
// width, gy * area height). The list runs column by column from the left-bottom, bottom to top
// inside a column.
//
//   manager.Init();                          // sizes from MapSystem::Instance()
//   manager.UpdateCurrentAOIGrid(25025);     // MapEvents::AOIDataChg, then CenterPieceIdChg
//   manager.SetViewSize(5);                  // AOIDataChg only
//
// Ids turn into 64-bit hashes ((gx << 32) | gy) and back through a cache that GetAOIGridHash
// fills; an unknown hash is warned about and answers kNoGridId. Main thread only.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2Int.h"

namespace vg::worldmap {

class AOIDataManager {
 public:
  // The centre before the first update, and the answer for an unknown hash.
  static constexpr int kNoGridId = -2147483648;
  static constexpr int kGridCapacity = 9;

  AOIDataManager();

  // Copies the area and map sizes from the current map system (sizes below 1 tile count as 1,
  // logged); without a map system the defaults stay and an error is logged.
  void Init();
  // The same with the sizes given (what Init reads from the map system).
  void Init(engine::Vector2Int mapSize, engine::Vector2Int aoiGridSize);

  int TilePosition2GridId(int x, int y) const;
  int TilePosition2GridId(engine::Vector2Int tilePosition) const { return TilePosition2GridId(tilePosition.x, tilePosition.y); }
  engine::Vector2Int TilePosition2GridPosition(int x, int y) const;
  engine::Vector2Int TilePosition2GridPosition(engine::Vector2Int tilePosition) const {
    return TilePosition2GridPosition(tilePosition.x, tilePosition.y);
  }
  engine::Vector2Int GridPosition2TilePosition(engine::Vector2Int gridPosition) const;
  engine::Vector2Int GridId2TilePosition(int gridId) const;

  // Moves the centre to this area and rebuilds the list; false (and nothing raised) when it is
  // the centre already.
  bool UpdateCurrentAOIGrid(int centerGridId);

  std::int64_t GetAOIGridHash(int gridId);
  int GetAOIGridIdByHash(std::int64_t hash) const;

  const std::vector<int>& CurrentAOIGridIds() const { return _curAOIGridIds; }
  int CurrentCenterAOIGridId() const { return _curCenterAOIGridId; }
  int ViewSize() const { return _viewSize; }
  // An even size is raised by one, anything below 3 becomes 3; a new size rebuilds the list
  // around the current centre (AOIDataChg only).
  void SetViewSize(int viewSize);

  engine::Vector2Int AOIGridSize() const { return _AOIGridSize; }
  engine::Vector2Int MapSize() const { return _mapSize; }

 private:
  void RebuildList(int centerGridId);

  std::unordered_map<int, std::int64_t> _gridId2Hashes;
  std::unordered_map<std::int64_t, int> _hash2GridIds;
  std::vector<int> _curAOIGridIds;
  int _curCenterAOIGridId = kNoGridId;
  engine::Vector2Int _AOIGridSize{20, 20};
  int _viewSize = 3;
  engine::Vector2Int _mapSize{1000, 1000};
};

}  // namespace vg::worldmap
