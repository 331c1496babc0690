#include "home/HomeServices.h"

namespace vg::home {

void RegisterHomeServices() {
  BindHomeTypes();
}

}  // namespace vg::home
