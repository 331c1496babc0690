#pragma once
// The one place where a C++ exception becomes a Lua error. A Lua error is a longjmp, so it is
// raised only after every C++ frame that owns something has been left: the guarded body runs in
// its own frame, its message is copied into a fixed buffer, and the error is raised from a frame
// whose locals are trivially destructible. The body must leave exactly its results above the
// arguments it was given; anything else is reported as an error, in every build.
//
//   int LuaDecode(lua_State* L) { return GuardedCall(L, "rapidjson.decode", &Decode); }
//
// Bound functions (LuaCall.h) come through here and carry their name in the closure.

struct lua_State;

namespace vg::scripting {

using GuardedBody = int (*)(lua_State* L);

// Runs `body` and returns its result count; a C++ exception it threw, or a stack it left
// unbalanced, is raised as the Lua error "<where><name>: <message>" ("<where><message>" without
// a name).
int GuardedLuaCall(lua_State* L, const char* name, GuardedBody body);

// GuardedLuaCall for a bound closure: its name (upvalue 1) is read only when an error is raised.
int GuardedClosureCall(lua_State* L, GuardedBody body);

// The name a bound closure carries in upvalue 1, or nullptr.
const char* BoundFunctionName(lua_State* L);

}  // namespace vg::scripting
