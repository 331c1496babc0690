#pragma once
// Errors that cross the Lua boundary. A Lua error raised inside a callable reaches C++ as
// LuaError; a C++ exception inside a bound function reaches Lua as a Lua error (see LuaCall.h).

#include <stdexcept>
#include <string>

namespace vg::scripting {

class LuaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A script passed an argument the bound function cannot take.
class LuaArgumentError : public LuaError {
 public:
  using LuaError::LuaError;
};

// Debug builds refuse Lua calls from any thread but the main thread.
void AssertMainThread();

}  // namespace vg::scripting

#ifdef NDEBUG
#define VG_LUA_ASSERT_MAIN_THREAD() ((void)0)
#else
#define VG_LUA_ASSERT_MAIN_THREAD() ::vg::scripting::AssertMainThread()
#endif
