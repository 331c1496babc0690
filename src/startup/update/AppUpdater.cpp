#include "startup/update/AppUpdater.h"

namespace vg::startup {

engine::Routine AppUpdater::Update() { co_return; }

}  // namespace vg::startup
