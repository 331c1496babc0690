#pragma once
// The one place where the native modules turn a C++ exception into a Lua error. A Lua error is
// a longjmp, so it is raised only after every C++ frame that owns something has been left: the
// guarded body runs in its own frame, the message is copied into a fixed buffer, and the error is
// raised from a frame whose locals are trivially destructible.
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

// Runs `body`, checks that it left exactly its results above the arguments, and raises any
// exception it threw as a Lua error "<name>: <message>".
int RunGuarded(lua_State* L, const char* name, ModuleBody body);

// The string argument at `index`, or ModuleError "bad argument #<index> (string expected)".
std::string_view StringArgument(lua_State* L, int index);

// Makes sure `extra` more slots fit on the Lua stack; ModuleError otherwise.
void EnsureStack(lua_State* L, int extra);

// Registers `open` in package.preload under `name` and requires it once, so that the module is
// in package.loaded too. Leaves the stack as found.
void RegisterPreloaded(lua_State* L, const char* name, int (*open)(lua_State* L));

}  // namespace vg::scripting::modules

