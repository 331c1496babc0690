#pragma once
// What the rest of the application reaches of the script system through LuaManager.

#include <string_view>
#include <vector>

#include "scripting/binding/Lua.h"
#include "scripting/lua/LuaDispatchAction.h"

namespace vg::scripting {

class ILuaSystem {
 public:
  virtual ~ILuaSystem() = default;

  virtual LuaTable global() const = 0;
  virtual LuaTable NewTable() = 0;
  // Runs the bytes as one chunk, in env when given; a Lua error becomes LuaError.
  virtual std::vector<LuaRef> DoString(std::string_view chunk, std::string_view chunkName,
                                       const LuaTable* env) = 0;
  virtual void Dispose() = 0;

  // Sends a message to "Event.dispatch", synchronously; never raises (see LuaDispatchAction).
  template <class... Ts>
  void DispatchMessage(LuaMessageName message, const Ts&... args) {
    DispatchTo(luaEnvOrNull(), dispatchList(), message, args...);
  }

 protected:
  // The dispatch itself, for a system that hands over its runtime and its list of bindings
  // directly (the concrete system does, so the hot path makes no virtual call).
  template <class... Ts>
  static void DispatchTo(LuaState* env, LuaDispatchList* dispatches, LuaMessageName message,
                         const Ts&... args) {
    try {
      if (env == nullptr) throw std::runtime_error("DispatchMessage: the Lua runtime does not exist");
      LuaDispatchAction<Ts...>::Get(*env, dispatches).Invoke(message, args...);
    } catch (const std::exception& error) {
      engine::Logger::Log(engine::LogType::Error, error.what());
    }
  }

  virtual LuaState* luaEnvOrNull() = 0;
  virtual LuaDispatchList* dispatchList() = 0;
};

}  // namespace vg::scripting
