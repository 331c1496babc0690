// Script-facing classes of the home base.
#include "home/HomeServices.h"
#include "scripting/binding/Lua.h"

namespace vg::home {

void BindHomeTypes() { BindGridTypes(); }

}  // namespace vg::home
