#include "scripting/binding/LuaGuard.h"

#include <cstdio>
#include <exception>
#include <string>

#include <lua.hpp>

#include "engine/log/Logger.h"
#include "scripting/binding/StackGuard.h"

namespace vg::scripting {
namespace {

constexpr std::size_t kMaxErrorText = 480;

// Runs the body; on failure copies the message into `error`, puts the stack back to the
// arguments and returns -1. Every owning C++ object lives and dies inside this frame.
int CallBody(lua_State* L, GuardedBody body, char* error, std::size_t capacity) noexcept {
  const int base = lua_gettop(L);
  try {
    const int results = body(L);
    const int top = lua_gettop(L);
    if (results < 0 || top != base + results) {
      std::snprintf(error, capacity, "stack unbalanced: %d values left for %d results", top - base,
                    results);
    } else {
      return results;
    }
  } catch (const std::exception& e) {
    std::snprintf(error, capacity, "%s", e.what());
  } catch (...) {
    std::snprintf(error, capacity, "unknown C++ exception");
  }
  lua_settop(L, base);
  return -1;
}

// Raises the copied message as the Lua error; every frame below this one is trivially
// destructible.
int RaiseGuardedError(lua_State* L, const char* name, const char* error) {
  if (name != nullptr && name[0] != '\0') return luaL_error(L, "%s: %s", name, error);
  return luaL_error(L, "%s", error);
}

}  // namespace

int GuardedLuaCall(lua_State* L, const char* name, GuardedBody body) {
  char error[kMaxErrorText];
  error[0] = '\0';
  const int results = CallBody(L, body, error, sizeof error);
  if (results >= 0) return results;
  return RaiseGuardedError(L, name, error);
}

int GuardedClosureCall(lua_State* L, GuardedBody body) {
  char error[kMaxErrorText];
  error[0] = '\0';
  const int results = CallBody(L, body, error, sizeof error);
  if (results >= 0) return results;
  return RaiseGuardedError(L, BoundFunctionName(L), error);
}

const char* BoundFunctionName(lua_State* L) {
  return lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING ? lua_tostring(L, lua_upvalueindex(1))
                                                         : nullptr;
}

void ReportUnbalancedStack(lua_State* L, int expectedTop, const char* where) {
  const int top = lua_gettop(L);
  engine::Debug::LogError("Lua stack unbalanced in " + std::string(where ? where : "?") + ": " +
                          std::to_string(top) + " values for " + std::to_string(expectedTop));
  if (top > expectedTop) lua_settop(L, expectedTop);
}

}  // namespace vg::scripting
