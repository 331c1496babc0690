#pragma once
// Checks, in every build, that a piece of binding code leaves the Lua stack as it found it (plus
// `expected` results). An imbalance is logged as an error naming the place; values left over are
// dropped so the caller's stack stays usable. Only for code that cannot raise a Lua error: a
// longjmp would skip the check (GuardedLuaCall checks the bound functions that can).

#include <lua.hpp>

namespace vg::scripting {

// Logs "Lua stack unbalanced in <where>: ..." and drops values above `expectedTop`.
void ReportUnbalancedStack(lua_State* L, int expectedTop, const char* where);

class StackGuard {
 public:
  explicit StackGuard(lua_State* L, int expected = 0, const char* where = __builtin_FUNCTION())
      : m_L(L), m_Top(lua_gettop(L) + expected), m_Where(where) {}
  ~StackGuard() {
    if (lua_gettop(m_L) != m_Top) ReportUnbalancedStack(m_L, m_Top, m_Where);
  }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* m_L;
  int m_Top;
  const char* m_Where;
};

}  // namespace vg::scripting
