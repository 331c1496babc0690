#include "worldmap/WorldMapServices.h"

#include "worldmap/core/MapSceneSettings.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  RegisterMapSceneSettingsTypes();
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
