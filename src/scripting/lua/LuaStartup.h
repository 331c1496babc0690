#pragma once
// Start-up asset of the script system (Game phase, order 10): the scripts' loader reads the
// preload store, which the start-up procedures fill before that phase.

#include "core/startup/SystemStartup.h"

namespace vg::scripting {

class LuaStartup final : public core::SystemStartup {
 public:
  float m_TickInterval = 1.0f;
  bool m_LuaEncrypt = false;

  float tickInterval() const { return m_TickInterval; }
  bool luaEncrypt() const { return m_LuaEncrypt; }

  engine::Ref<core::SystemBase> CreateSystem(core::GameManager& manager) override;
};

}  // namespace vg::scripting
