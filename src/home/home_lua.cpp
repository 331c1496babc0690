// Script-facing classes of the home base: each part binds its own classes.
#include "home/HomeServices.h"
#include "scripting/binding/Lua.h"

namespace vg::home {

void BindWayNodeTypes();
void BindBuoyancyTypes();
void BindHeightTypes();

void BindHomeTypes() {
  BindWayNodeTypes();
  BindHeightTypes();
  BindBuoyancyTypes();
  BindGridTypes();
}

}  // namespace vg::home
