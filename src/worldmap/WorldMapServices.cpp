#include "worldmap/WorldMapServices.h"

namespace vg::worldmap {

void RegisterWorldMapServices() {
  BindWorldMapTypes();
}

}  // namespace vg::worldmap
