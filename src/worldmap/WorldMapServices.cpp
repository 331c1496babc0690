/*
 * Registers the world map in one fixed sequence of calls: the scene types first, then the script
 * bindings through BindWorldMapTypes; it keeps no state of its own.
 */
#include "worldmap/WorldMapServices.h"

#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSceneSettings.h"
#include "worldmap/core/MapSystem.h"
#include "worldmap/march/MapTroopMovement.h"
#include "worldmap/zoom/InfiniteZoomUnit.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  RegisterMapSceneSettingsTypes();
  RegisterMapSystemType();
  RegisterMapInteractableControllerType();
  RegisterInfiniteZoomUnitType();
  RegisterMapTroopMovementType();
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
