#include "scripting/lua/LuaManager.h"

#include "core/runtime/PerRuntime.h"
#include "scripting/lua/LuaSystem.h"

namespace vg::scripting {

namespace {

// The current script system and its cached "vg.loadConfigRaw" belong to the runtime the system
// lives in. The cached function is released before the system's state closes (the system's
// OnDestroyed) and whenever another system becomes current.
class LuaManagerState final : public core::PerRuntime<LuaManagerState> {
 public:
  using PerRuntime::PerRuntime;
  ~LuaManagerState() override;
  void Clear() {
    luaSystem.Reset();
    loadConfigFunc.Reset();
  }

  engine::Ref<LuaSystem> luaSystem;
  LuaFunction<LuaTable(std::string)> loadConfigFunc;
};

// Every message asks for the current system: the state the last look-up found in a runtime is
// remembered, so the runtime's extensions are not searched each time. The state forgets itself
// when it dies with its runtime (a runtime made later may have the same address).
struct LastFound {
  engine::Runtime* runtime = nullptr;
  LuaManagerState* state = nullptr;
};
LastFound s_LastFound;

LuaManagerState::~LuaManagerState() {
  if (s_LastFound.state == this) s_LastFound = {};
}

// The look-up behind FindState, for a runtime other than the last one.
[[gnu::noinline]] LuaManagerState* FindStateIn(engine::Runtime* runtime) {
  LuaManagerState* state = runtime->FindExtension<LuaManagerState>();
  if (state != nullptr) s_LastFound = {runtime, state};
  return state;
}

// LuaManagerState::TryGet, remembered per runtime.
LuaManagerState* FindState() {
  engine::Runtime* runtime = engine::Runtime::TryCurrent();
  if (runtime == nullptr) return LuaManagerState::TryGet();
  if (s_LastFound.runtime == runtime) return s_LastFound.state;
  return FindStateIn(runtime);
}

LuaSystem* Current() {
  LuaManagerState* state = FindState();
  return state ? state->luaSystem.Get() : nullptr;
}

}  // namespace

void LuaManager::SetLuaSystem(LuaSystem* value) {
  LuaManagerState& state = LuaManagerState::Get();
  LuaSystem* current = state.luaSystem.Get();
  if (value != nullptr && current == value) return;
  state.luaSystem = engine::Ref<LuaSystem>(value);
  state.loadConfigFunc.Reset();
  if (current != nullptr && current != value && !current->IsDestroyPending()) current->Dispose();
}

LuaSystem* LuaManager::CurrentLuaSystem() { return Current(); }

LuaTable LuaManager::global() {
  LuaSystem* system = Current();
  return system ? system->global() : LuaTable();
}

LuaTable LuaManager::NewTable() {
  LuaSystem* system = Current();
  return system ? system->NewTable() : LuaTable();
}

std::vector<LuaRef> LuaManager::DoString(std::string_view chunk, std::string_view chunkName,
                                         const LuaTable* env) {
  LuaSystem* system = Current();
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
  if (LuaManagerState* state = FindState()) state->loadConfigFunc.Reset();
}

void LuaManager::ClearStateWithoutRuntime() { LuaManagerState::ClearDetached(); }

}  // namespace vg::scripting
