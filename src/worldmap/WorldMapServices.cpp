#include "worldmap/WorldMapServices.h"

#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  RegisterMapSystemType();
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
