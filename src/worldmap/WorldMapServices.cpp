#include "worldmap/WorldMapServices.h"

#include "worldmap/core/MapInteractableController.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  RegisterMapSystemType();
  RegisterMapInteractableControllerType();
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
