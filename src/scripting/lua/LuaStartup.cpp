/*
 * Builds a script system carrying this asset's settings, without starting it.
 */
#include "scripting/lua/LuaStartup.h"

#include "scripting/lua/LuaSystem.h"

namespace vg::scripting {

engine::Ref<core::SystemBase> LuaStartup::CreateSystem(core::GameManager&) {
  engine::Ref<LuaSystem> system = engine::Object::Create<LuaSystem>();
  // Copied by value, so later changes to the asset don't reach this system.
  system->m_TickInterval = m_TickInterval;
  system->m_LuaEncrypt = m_LuaEncrypt;
  return system;
}

}  // namespace vg::scripting
