#pragma once
// The device area's registration; the foldable-display manager itself is in info/FlexModeMgr.h.

#include "device/info/FlexModeMgr.h"

namespace vg::device {

// Registers the device services with the application core: the foldable-display manager is
// obtained and initialised when the root object finishes its start-up. Idempotent.
void RegisterDeviceServices();

}  // namespace vg::device
