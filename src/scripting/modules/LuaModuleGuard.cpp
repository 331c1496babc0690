#include "scripting/modules/LuaModuleGuard.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace vg::scripting::modules {
namespace {

constexpr std::size_t kMaxErrorText = 480;

// Runs the body; on failure copies the message into `error` and returns -1. All owning C++
// objects live and die inside this frame.
int CallBody(lua_State* L, ModuleBody body, char* error, std::size_t capacity) {
  const int base = lua_gettop(L);
  try {
    const int results = body(L);
    if (lua_gettop(L) != base + results) {
      throw std::logic_error("stack unbalanced: " + std::to_string(lua_gettop(L) - base) +
                             " values left for " + std::to_string(results) + " results");
    }
    return results;
  } catch (const std::exception& e) {
    std::snprintf(error, capacity, "%s", e.what());
  } catch (...) {
    std::snprintf(error, capacity, "unknown exception");
  }
  lua_settop(L, base);
  return -1;
}

}  // namespace

int RunGuarded(lua_State* L, const char* name, ModuleBody body) {
  char error[kMaxErrorText];
  error[0] = '\0';
  const int results = CallBody(L, body, error, sizeof error);
  if (results >= 0) return results;
  return luaL_error(L, "%s: %s", name, error);
}

std::string_view StringArgument(lua_State* L, int index) {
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
