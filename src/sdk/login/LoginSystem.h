#pragma once
// The start-up asset of the login and the system it creates: the system starts the facade's
// implementation and drives it every frame.

#include "core/startup/SystemStartup.h"

namespace vg::sdk {

class LoginSystem final : public core::SystemBase {
 public:
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
};

class LoginStarup final : public core::SystemStartup {
 public:
  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

}  // namespace vg::sdk
