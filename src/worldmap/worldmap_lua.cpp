// Script-facing classes of the world map.
#include "scripting/binding/Lua.h"
#include "worldmap/WorldMapServices.h"

namespace vg::worldmap {

void BindWorldMapTypes() {
  BindMapHelperTypes();
  BindMapSystemTypes();
  BindMapGestureTypes();  // extends the map system
  BindMapZoomTypes();     // extends the map system
}

}  // namespace vg::worldmap
