/*
 * Keeps the block of areas around a centre area, clipped to the map, and announces its changes
 * through MapEvents. Init sets the map and area sizes that the conversions and the clipping use;
 * it rebuilds nothing, so new sizes reach the list at the next change of centre or view size. Both
 * of those go through RebuildList, which refills one vector in place. The hash caches depend on
 * ids alone and so stay valid when the sizes change.
 */
#include "worldmap/core/AOIDataManager.h"

#include <algorithm>
#include <string>

#include "engine/log/Logger.h"
#include "worldmap/core/MapEvents.h"
#include "worldmap/core/MapHelper.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

using engine::Vector2Int;

namespace {

// A size from the scene below one tile would divide by zero.
Vector2Int AtLeastOneTile(Vector2Int size, const char* what) {
  if (size.x >= 1 && size.y >= 1) return size;
  engine::Debug::LogError(std::string("[AOIDataManager] ") + what + " (" + std::to_string(size.x) + ", " +
                          std::to_string(size.y) + ") is below one tile; 1 is used");
  return {std::max(size.x, 1), std::max(size.y, 1)};
}

// The number of areas along one axis whose first tile lies on the map.
std::int64_t AreasAlong(int mapTiles, int areaTiles) {
  if (mapTiles <= 0) return 0;
  // Rounds up, so a partly covered last area counts: 1000 tiles in areas of 20 give 999 / 20 + 1 =
  // 50, and 1001 tiles give 51.
  return (static_cast<std::int64_t>(mapTiles) - 1) / areaTiles + 1;
}

}  // namespace

AOIDataManager::AOIDataManager() { _curAOIGridIds.reserve(kGridCapacity); }

void AOIDataManager::Init() {
  MapSystem* map = MapSystem::Instance();
  if (map == nullptr) {
    engine::Debug::LogError("[AOIDataManager] Init without a map system; the default sizes stay");
    return;
  }
  Init(map->MapSize(), map->AOIGridSize());
}

void AOIDataManager::Init(Vector2Int mapSize, Vector2Int aoiGridSize) {
  _AOIGridSize = AtLeastOneTile(aoiGridSize, "the area size");
  _mapSize = mapSize;
}

Vector2Int AOIDataManager::TilePosition2GridPosition(int x, int y) const {
  // Init keeps both divisors at 1 or more. With areas of 20 x 20, tile (45, 60) is in area (2, 3),
  // whose id is 2003.
  return {x / _AOIGridSize.x, y / _AOIGridSize.y};
}

int AOIDataManager::TilePosition2GridId(int x, int y) const {
  const Vector2Int grid = TilePosition2GridPosition(x, y);
  return MapHelper::BuildAOIGridId(grid);
}

Vector2Int AOIDataManager::GridPosition2TilePosition(Vector2Int gridPosition) const {
  return {gridPosition.x * _AOIGridSize.x, gridPosition.y * _AOIGridSize.y};
}

Vector2Int AOIDataManager::GridId2TilePosition(int gridId) const {
  return GridPosition2TilePosition(MapHelper::ExplainAOIGridId(gridId));
}

bool AOIDataManager::UpdateCurrentAOIGrid(int centerGridId) {
  if (centerGridId == _curCenterAOIGridId) return false;
  // RebuildList stores the centre and raises the list event first, so the centre event follows
  // once the list is in place.
  RebuildList(centerGridId);
  MapEvents::RaiseCenterPieceIdChg(centerGridId);
  return true;
}

void AOIDataManager::SetViewSize(int viewSize) {
  if (viewSize == _viewSize) return;
  // Only an odd size has a middle area, so that the block reaches equally far on both sides of the
  // centre: 4 becomes 5, two areas each way.
  if (viewSize % 2 == 0) ++viewSize;
  _viewSize = std::max(viewSize, 3);
  RebuildList(_curCenterAOIGridId);
}

void AOIDataManager::RebuildList(int centerGridId) {
  _curCenterAOIGridId = centerGridId;
  _curAOIGridIds.clear();
  // The block of n x n candidates, cut to the areas of the map first: a huge view size visits
  // only those, in the same order.
  const Vector2Int centre = MapHelper::ExplainAOIGridId(centerGridId);
  const std::int64_t half = _viewSize / 2;
  // On a map of 50 x 50 areas with view size 3, id 25025 spans 24 to 26 on both axes, nine ids; id
  // 0 keeps only 0 and 1 on each, four ids.
  const std::int64_t firstX = std::max<std::int64_t>(centre.x - half, 0);
  const std::int64_t firstY = std::max<std::int64_t>(centre.y - half, 0);
  const std::int64_t endX = std::min<std::int64_t>(centre.x - half + _viewSize, AreasAlong(_mapSize.x, _AOIGridSize.x));
  const std::int64_t endY = std::min<std::int64_t>(centre.y - half + _viewSize, AreasAlong(_mapSize.y, _AOIGridSize.y));
  for (std::int64_t gx = firstX; gx < endX; ++gx) {
    for (std::int64_t gy = firstY; gy < endY; ++gy) {
      _curAOIGridIds.push_back(MapHelper::BuildAOIGridId(static_cast<int>(gx), static_cast<int>(gy)));
    }
  }
  MapEvents::RaiseAOIDataChg(_curAOIGridIds);
}

std::int64_t AOIDataManager::GetAOIGridHash(int gridId) {
  if (const auto found = _gridId2Hashes.find(gridId); found != _gridId2Hashes.end()) return found->second;
  const Vector2Int grid = MapHelper::ExplainAOIGridId(gridId);
  // Area x fills the upper 32 bits and y the lower: id 25025 is (25, 25) and hashes to 25 * 2^32 +
  // 25 = 107374182425.
  const std::int64_t hash = static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(grid.x)) << 32) |
                            static_cast<std::int64_t>(grid.y);
  _gridId2Hashes.emplace(gridId, hash);
  _hash2GridIds.emplace(hash, gridId);
  return hash;
}

int AOIDataManager::GetAOIGridIdByHash(std::int64_t hash) const {
  // Only hashes that GetAOIGridHash has already produced resolve; nothing is computed back from
  // the bits.
  if (const auto found = _hash2GridIds.find(hash); found != _hash2GridIds.end()) return found->second;
  engine::Debug::LogWarning("not found grid id by hash " + std::to_string(hash));
  return kNoGridId;
}

}  // namespace vg::worldmap
