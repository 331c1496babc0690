#pragma once
// The one place where a C++ exception becomes a Lua error. A Lua error is a longjmp, so it is
// raised only after every C++ object that owns something has gone: the guarded body has returned
// or unwound into the catch, its message is copied into a fixed buffer, and the error is raised
// where every local left is trivially destructible. The body must leave exactly its results
// above the arguments it was given; anything else is reported as an error, in every build for
// bodies that are handed the lua_State and in debug builds for the bound functions that are not
// (they push one value per result by construction).
//
//   int LuaDecode(lua_State* L) { return GuardedCall(L, "rapidjson.decode", &Decode); }
//
// Bound functions (LuaCall.h) come through here and carry their name in the closure.

#include <cstddef>
#include <exception>

#include <lua.hpp>

namespace vg::scripting {

using GuardedBody = int (*)(lua_State* L);

// Runs `body` and returns its result count; a C++ exception it threw, or a stack it left
// unbalanced, is raised as the Lua error "<where><name>: <message>" ("<where><message>" without
// a name).
int GuardedLuaCall(lua_State* L, const char* name, GuardedBody body);

// The name a bound closure carries in upvalue 1, or nullptr.
const char* BoundFunctionName(lua_State* L);

namespace detail {

inline constexpr std::size_t kMaxErrorText = 480;

void CopyErrorText(char* error, const char* text) noexcept;
void DescribeUnbalancedStack(char* error, int left, int results) noexcept;
// Raises the copied message as the Lua error; every frame below this one is trivially
// destructible.
int RaiseGuardedError(lua_State* L, const char* name, const char* error);

// Runs the body with the stack's height on entry (the number of arguments a script passed); on
// failure copies the message into `error` (kMaxErrorText bytes), puts the stack back to the
// arguments and returns -1. Every owning C++ object lives and dies inside the body. With
// `kCheckBalance` the results are checked against the stack's height afterwards; a body that
// cannot leave anything but its results (it never sees the lua_State) is checked in debug
// builds only.
// Without `kNeedsTop` a release build does not read the height at all (the body is given 0) and
// a failure empties the stack before raising, which is as good: the error leaves the call.
template <bool kCheckBalance, class Body, bool kNeedsTop = true>
int RunGuarded(lua_State* L, Body body, char* error) noexcept {
#ifdef NDEBUG
  constexpr bool kReadTop = kCheckBalance || kNeedsTop;
#else
  constexpr bool kReadTop = true;
#endif
  const int base = kReadTop ? lua_gettop(L) : 0;
  try {
    const int results = body(L, base);
#ifdef NDEBUG
    if constexpr (!kCheckBalance) return results;
#endif
    const int top = lua_gettop(L);
    if (results >= 0 && top == base + results) return results;
    DescribeUnbalancedStack(error, top - base, results);
  } catch (const std::exception& e) {
    CopyErrorText(error, e.what());
  } catch (...) {
    CopyErrorText(error, "unknown C++ exception");
  }
  lua_settop(L, base);
  return -1;
}

}  // namespace detail

// The body of a bound closure: given the stack's height on entry, returns its result count.
using BoundBody = int (*)(lua_State* L, int top);

// GuardedLuaCall for a bound closure: the body is known when compiling, and the closure's name
// (upvalue 1) is read only when an error is raised.
template <BoundBody Body, bool kCheckBalance = true, bool kNeedsTop = true>
int GuardedClosureCall(lua_State* L) {
  char error[detail::kMaxErrorText];
  const int results = detail::RunGuarded<kCheckBalance, BoundBody, kNeedsTop>(L, Body, error);
  if (results >= 0) return results;
  return detail::RaiseGuardedError(L, BoundFunctionName(L), error);
}

namespace detail {
template <GuardedBody Body>
int IgnoreTop(lua_State* L, int) { return Body(L); }
}  // namespace detail

}  // namespace vg::scripting
