#pragma once
// The native modules' entry to the binding layer's exception funnel (binding/LuaGuard.h): a
// C++ exception in a module body becomes a Lua error once every owning frame has been left.
//
// Module bodies check their arguments by throwing ModuleError, never with luaL_check* (which
// would jump over the body's destructors).

#include <stdexcept>
#include <string>
#include <string_view>

struct lua_State;

namespace vg::scripting::modules {

class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using ModuleBody = int (*)(lua_State* L);

// GuardedLuaCall under the modules' name: runs `body`, checks that it left exactly its results
// above the arguments, and raises any exception it threw as a Lua error "<name>: <message>".
int RunGuarded(lua_State* L, const char* name, ModuleBody body);

// The string argument at `index`, or ModuleError "bad argument #<index> (string expected)".
std::string_view StringArgument(lua_State* L, int index);

// Makes sure `extra` more slots fit on the Lua stack; ModuleError otherwise.
void EnsureStack(lua_State* L, int extra);

// Registers `open` in package.preload under `name` and requires it once, so that the module is
// in package.loaded too. Leaves the stack as found.
void RegisterPreloaded(lua_State* L, const char* name, int (*open)(lua_State* L));

}  // namespace vg::scripting::modules

