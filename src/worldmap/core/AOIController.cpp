/*
 * Turns a tile into its area id and asks the data manager to recentre only when that id differs
 * from the current centre.
 */
#include "worldmap/core/AOIController.h"

namespace vg::worldmap {

void AOIController::UpdateCurrentAOIGridIdByTilePos(engine::Vector2Int tilePosition) {
  const int centre = _aoiDataManager.TilePosition2GridId(tilePosition);
  if (centre != _aoiDataManager.CurrentCenterAOIGridId()) _aoiDataManager.UpdateCurrentAOIGrid(centre);
}

}  // namespace vg::worldmap
