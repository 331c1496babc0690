#include "startup/update/HotfixUpdater.h"

namespace vg::startup {

engine::Routine HotfixUpdater::Update() { co_return; }

}  // namespace vg::startup
