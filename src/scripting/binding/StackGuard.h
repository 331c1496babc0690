#pragma once
// Debug check that a piece of binding code leaves the Lua stack as it found it (plus `expected`
// results). Only for code that cannot raise a Lua error: a longjmp would skip the check.

#include <cassert>

#include <lua.hpp>

namespace vg::scripting {

class StackGuard {
 public:
  explicit StackGuard(lua_State* L, int expected = 0) : m_L(L), m_Top(lua_gettop(L) + expected) {}
  ~StackGuard() { assert(lua_gettop(m_L) == m_Top && "Lua stack unbalanced"); }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* m_L;
  int m_Top;
};

}  // namespace vg::scripting
