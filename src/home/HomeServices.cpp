#include "home/HomeServices.h"

#include "home/grid/DebugGrid.h"

namespace vg::home {

void RegisterHomeServices() {
  grid::RegisterGridOverlayTypes();
  BindHomeTypes();
}

}  // namespace vg::home
