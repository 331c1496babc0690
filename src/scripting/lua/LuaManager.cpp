#include "scripting/lua/LuaManager.h"

#include "scripting/lua/LuaSystem.h"

namespace vg::scripting {

namespace {
engine::Ref<LuaSystem> s_LuaSystem;
LuaFunction<LuaTable(std::string)> s_LoadConfigFunc;
}  // namespace

void LuaManager::SetLuaSystem(LuaSystem* value) {
  LuaSystem* current = s_LuaSystem.Get();
  if (value != nullptr && current == value) return;
  s_LuaSystem = engine::Ref<LuaSystem>(value);
  if (current != nullptr && current != value && !current->IsDestroyPending()) current->Dispose();
}

LuaSystem* LuaManager::CurrentLuaSystem() { return s_LuaSystem.Get(); }

ILuaSystem* LuaManager::CurrentSystemInterface() { return s_LuaSystem.Get(); }

LuaTable LuaManager::global() {
  LuaSystem* system = s_LuaSystem.Get();
  return system ? system->global() : LuaTable();
}

LuaTable LuaManager::NewTable() {
  LuaSystem* system = s_LuaSystem.Get();
  return system ? system->NewTable() : LuaTable();
}

std::vector<LuaRef> LuaManager::DoString(std::string_view chunk, std::string_view chunkName,
                                         const LuaTable* env) {
  LuaSystem* system = s_LuaSystem.Get();
  if (system == nullptr) return {};
  return system->DoString(chunk, chunkName, env);
}

LuaTable LuaManager::LoadConfig(const std::string& configName) {
  if (!s_LoadConfigFunc) {
    LuaTable globals = global();
    if (!globals) throw NullReferenceError("LuaManager.LoadConfig: there is no current script system");
    s_LoadConfigFunc = globals.GetPath<LuaFunction<LuaTable(std::string)>>("vg.loadConfigRaw")
                           .value_or(LuaFunction<LuaTable(std::string)>());
  }
  if (!s_LoadConfigFunc) return {};
  return s_LoadConfigFunc(configName);
}

void LuaManager::ForgetLoadConfigFunction() { s_LoadConfigFunc.Reset(); }

void LuaManager::ResetForTests() {
  s_LuaSystem.Reset();
  s_LoadConfigFunc.Reset();
}

}  // namespace vg::scripting
