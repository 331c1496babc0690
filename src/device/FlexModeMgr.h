#pragma once
// The foldable-display manager. On a device without a folding display it tracks nothing; the
// root object obtains it and calls Initialize at the end of start-up.

#include "core/singleton/BriselSingleton.h"

namespace vg::device {

class FlexModeMgr final : public core::BriselSingleton<FlexModeMgr> {
 public:
  // The creation hook: the singleton's registration.
  void Awake() override { BriselSingleton::Awake(); }
};

// Registers the device services with the application core: the foldable-display manager is
// obtained and initialised when the root object finishes its start-up. Idempotent.
void RegisterDeviceServices();

}  // namespace vg::device
