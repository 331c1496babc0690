#pragma once
// The publisher SDK's start-up system: registers the event hub and the host strategy when it is
// created, sets the host environment and starts the SDK's root pull when it starts, and every
// frame pumps the hub's events (so they are handled in the frame after they arrived) before it
// ticks the root pull. While it runs, the analytics hear the start-up's bus events
// (AnalyticsBusListener).

#include "core/startup/SystemStartup.h"

namespace vg::sdk {

class PreSdkSystem final : public core::SystemBase {
 public:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;
};

class PreSdkStartup final : public core::SystemStartup {
 public:
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

}  // namespace vg::sdk
