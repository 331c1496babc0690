#pragma once
// The static handle through which the application reaches the current script system: the
// global table, new tables, running chunks, the scripts' configuration tables and messages into
// Lua. The current system is the current runtime's (a runtime ended and made again starts with
// none). Main thread only.
//
//   LuaManager::DispatchMessage("ON_FOCUS_GAME", true);
//   LuaTable config = LuaManager::LoadConfig("hero");

#include <optional>
#include <stdexcept>
#include <string>

#include "engine/loop/Runtime.h"
#include "engine/object/Object.h"
#include "scripting/lua/ILuaCustomLoader.h"
#include "scripting/lua/ILuaSystem.h"
#include "scripting/lua/LuaSystem.h"

namespace vg::scripting {

class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LuaManager {
 public:
  // The script source; the preload store sets itself here when it is created.
  static inline ILuaCustomLoader* luaCustomLoader = nullptr;

  // Replaces the current system; the previous one (when another) is disposed, and the cached
  // "vg.loadConfigRaw" of the previous one is dropped.
  static void SetLuaSystem(LuaSystem* value);
  // Inline for the messages: nearly all of them go to the runtime asked for last.
  static LuaSystem* CurrentLuaSystem() {
    engine::Runtime* runtime = engine::Runtime::TryCurrent();
    if (runtime != nullptr && runtime == s_LastFound.runtime) return s_LastFound.system->Get();
    return FindCurrentLuaSystem(runtime);
  }

  // Nothing (an invalid handle) without a current system.
  static LuaTable global();
  static LuaTable NewTable();
  static std::vector<LuaRef> DoString(std::string_view chunk, std::string_view chunkName,
                                      const LuaTable* env = nullptr);

  // The table "vg.loadConfigRaw" returns for the name; nothing while the function is missing
  // (looked up again at the next call). Throws NullReferenceError without a current system and
  // LuaError for a Lua error inside the function.
  static LuaTable LoadConfig(const std::string& configName);

  template <class... Ts>
  static void DispatchMessage(LuaMessageName message, const Ts&... args) {
    if (LuaSystem* system = CurrentLuaSystem()) system->DispatchMessage(message, args...);
  }

  // The cached "vg.loadConfigRaw" is dropped with its runtime; the system calls this then.
  static void ForgetLoadConfigFunction();
  // The process reset: empties the copy used without a runtime.
  static void ClearStateWithoutRuntime();

 private:
  friend class LuaManagerState;
  // The current-system handle of the runtime whose state the last look-up found; the state
  // forgets itself here when it dies with its runtime (a runtime made later may have the same
  // address).
  struct LastFound {
    engine::Runtime* runtime;
    const engine::Ref<LuaSystem>* system;
  };
  static inline LastFound s_LastFound{nullptr, nullptr};
  static LuaSystem* FindCurrentLuaSystem(engine::Runtime* runtime);
};

}  // namespace vg::scripting
