#include "scripting/lua/LuaManager.h"

#include "core/runtime/PerRuntime.h"
#include "scripting/lua/LuaSystem.h"

namespace vg::scripting {

// The current script system and its cached "vg.loadConfigRaw" belong to the runtime the system
// lives in. The cached function is released before the system's state closes (the system's
// OnDestroyed) and whenever another system becomes current.
class LuaManagerState final : public core::PerRuntime<LuaManagerState> {
 public:
  using PerRuntime::PerRuntime;
  ~LuaManagerState() override {
    if (LuaManager::s_LastFound.system == &luaSystem) LuaManager::s_LastFound = {};
  }
  void Clear() {
    luaSystem.Reset();
    loadConfigFunc.Reset();
  }

  engine::Ref<LuaSystem> luaSystem;
  LuaFunction<LuaTable(std::string)> loadConfigFunc;

  // TryGet for a runtime other than the last one found, remembered for the next look-ups.
  static LuaManagerState* FindIn(engine::Runtime* runtime) {
    if (runtime == nullptr) return TryGet();
    LuaManagerState* state = runtime->FindExtension<LuaManagerState>();
    if (state != nullptr) LuaManager::s_LastFound = {runtime, &state->luaSystem};
    return state;
  }
};

LuaSystem* LuaManager::FindCurrentLuaSystem(engine::Runtime* runtime) {
  LuaManagerState* state = LuaManagerState::FindIn(runtime);
  return state ? state->luaSystem.Get() : nullptr;
}

void LuaManager::SetLuaSystem(LuaSystem* value) {
  LuaManagerState& state = LuaManagerState::Get();
  LuaSystem* current = state.luaSystem.Get();
  if (value != nullptr && current == value) return;
  state.luaSystem = engine::Ref<LuaSystem>(value);
  state.loadConfigFunc.Reset();
  if (current != nullptr && current != value && !current->IsDestroyPending()) current->Dispose();
}

LuaTable LuaManager::global() {
  LuaSystem* system = CurrentLuaSystem();
  return system ? system->global() : LuaTable();
}

LuaTable LuaManager::NewTable() {
  LuaSystem* system = CurrentLuaSystem();
  return system ? system->NewTable() : LuaTable();
}

std::vector<LuaRef> LuaManager::DoString(std::string_view chunk, std::string_view chunkName,
                                         const LuaTable* env) {
  LuaSystem* system = CurrentLuaSystem();
  if (system == nullptr) return {};
  return system->DoString(chunk, chunkName, env);
}

LuaTable LuaManager::LoadConfig(const std::string& configName) {
  LuaManagerState& state = LuaManagerState::Get();
  if (!state.loadConfigFunc) {
    LuaTable globals = global();
    if (!globals) throw NullReferenceError("LuaManager.LoadConfig: there is no current script system");
    state.loadConfigFunc = globals.GetPath<LuaFunction<LuaTable(std::string)>>("vg.loadConfigRaw")
                               .value_or(LuaFunction<LuaTable(std::string)>());
  }
  if (!state.loadConfigFunc) return {};
  // A copy: the function may replace the current system (and with it the cached function).
  LuaFunction<LuaTable(std::string)> loadConfig = state.loadConfigFunc;
  return loadConfig(configName);
}

void LuaManager::ForgetLoadConfigFunction() {
  LuaManagerState* state = LuaManagerState::FindIn(engine::Runtime::TryCurrent());
  if (state != nullptr) state->loadConfigFunc.Reset();
}

void LuaManager::ClearStateWithoutRuntime() { LuaManagerState::ClearDetached(); }

}  // namespace vg::scripting
