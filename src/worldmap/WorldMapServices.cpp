#include "worldmap/WorldMapServices.h"

#include "worldmap/core/MapSceneSettings.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  RegisterMapSceneSettingsTypes();
  RegisterMapSystemType();
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
