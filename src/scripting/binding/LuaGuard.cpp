/*
 * Runs a C++ body for Lua and turns its exception or wrong result count into a Lua error.
 * RunGuarded fills a plain buffer in the caller's frame, and the error is raised from that buffer
 * only after it has returned.
 */
#include "scripting/binding/LuaGuard.h"

#include <cstdio>
#include <exception>
#include <string>

#include <lua.hpp>

#include "engine/log/Logger.h"
#include "scripting/binding/StackGuard.h"

namespace vg::scripting {
namespace detail {

void CopyErrorText(char* error, const char* text) noexcept {
  std::snprintf(error, kMaxErrorText, "%s", text);
}

void DescribeUnbalancedStack(char* error, int left, int results) noexcept {
  std::snprintf(error, kMaxErrorText, "stack unbalanced: %d values left for %d results", left, results);
}

int RaiseGuardedError(lua_State* L, const char* name, const char* error) {
  // The message is an argument to "%s", so a percent sign in it is not read as a format.
  if (name != nullptr && name[0] != '\0') return luaL_error(L, "%s: %s", name, error);
  return luaL_error(L, "%s", error);
}

}  // namespace detail

int GuardedLuaCall(lua_State* L, const char* name, GuardedBody body) {
  char error[detail::kMaxErrorText];
  const int results = detail::RunGuarded<true>(L, [body](lua_State* S, int) { return body(S); }, error);
  if (results >= 0) return results;
  return detail::RaiseGuardedError(L, name, error);
}

const char* BoundFunctionName(lua_State* L) {
  // The type is tested first because lua_tostring would also accept a number and convert it in
  // place.
  return lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING ? lua_tostring(L, lua_upvalueindex(1))
                                                         : nullptr;
}

void ReportUnbalancedStack(lua_State* L, int expectedTop, const char* where) {
  const int top = lua_gettop(L);
  engine::Debug::LogError("Lua stack unbalanced in " + std::string(where ? where : "?") + ": " +
                          std::to_string(top) + " values for " + std::to_string(expectedTop));
  // Only a surplus is cut; with too few values lua_settop would add nils.
  if (top > expectedTop) lua_settop(L, expectedTop);
}

}  // namespace vg::scripting
