/*
 * Helpers for native module bodies: argument and stack checks that throw ModuleError, the guarded
 * call that runs a body, and module registration.
 */
#include "scripting/modules/LuaModuleGuard.h"

#include <lua.hpp>

#include "scripting/binding/LuaGuard.h"

namespace vg::scripting::modules {

int RunGuarded(lua_State* L, const char* name, ModuleBody body) { return GuardedLuaCall(L, name, body); }

std::string_view StringArgument(lua_State* L, int index) {
  // Numbers are refused too, as lua_tolstring would convert them in place on the stack. The
  // returned view points into Lua's string, so the value must stay reachable while it is read.
  if (lua_type(L, index) != LUA_TSTRING) {
    throw ModuleError("bad argument #" + std::to_string(index) + " (string expected, got " +
                      luaL_typename(L, index) + ")");
  }
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return {text, length};
}

void EnsureStack(lua_State* L, int extra) {
  if (!lua_checkstack(L, extra)) throw ModuleError("Lua stack overflow");
}

// An entry already in package.loaded keeps open from being called here.
void RegisterPreloaded(lua_State* L, const char* name, int (*open)(lua_State* L)) {
  const int top = lua_gettop(L);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushcfunction(L, open);
  lua_setfield(L, -2, name);
  lua_settop(L, top);
  // requiref stores the module in package.loaded unless it is there already.
  luaL_requiref(L, name, open, 0);
  lua_settop(L, top);
}

}  // namespace vg::scripting::modules
