/*
 * Builds the keys by which a Lua function is found again as an event handler, and wraps
 * argumentless Lua functions so that their exceptions end in the log.
 */
#include "scripting/binding/LuaEventBinding.h"

#include "engine/log/Logger.h"

namespace vg::scripting {

engine::DelegateKey LuaHandlerKey(lua_State* L, int index, const void* eventTag) {
  LuaState* state = LuaState::From(L);
  // Without a LuaState the first word is 0, and only the function's address and the event tag tell
  // keys apart.
  return engine::DelegateKey::Custom(static_cast<std::uintptr_t>(state ? state->Id() : 0),
                                     reinterpret_cast<std::uintptr_t>(lua_topointer(L, index)),
                                     reinterpret_cast<std::uintptr_t>(eventTag));
}

void LogHandlerFailure(const std::exception& error) { engine::Logger::LogException(error); }

std::function<void()> StoredCallback(LuaFunction<void()> fn) {
  if (!fn) return {};
  return [fn = std::move(fn)] {
    try {
      fn();
    } catch (const std::exception& error) {
      LogHandlerFailure(error);
    }
  };
}

}  // namespace vg::scripting
