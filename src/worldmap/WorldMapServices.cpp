#include "worldmap/WorldMapServices.h"

#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSceneSettings.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  RegisterMapSceneSettingsTypes();
  RegisterMapSystemType();
  RegisterMapInteractableControllerType();
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
