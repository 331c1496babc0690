// Script-facing classes of the home base: each part binds its own classes.
#include "home/HomeServices.h"
#include "scripting/binding/Lua.h"

namespace vg::home {

void BindWayNodeTypes();
void BindHeightTypes();

void BindHomeTypes() {
  BindWayNodeTypes();
  BindHeightTypes();
}

}  // namespace vg::home
