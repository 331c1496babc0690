/*
 * Wraps an expression in a Lua chunk and copies its text result into a std::string.
 */
#include "support/LuaEval.h"

#include <vector>

#include "scripting/binding/Lua.h"

namespace vg::test {

std::string EvalText(scripting::LuaState& lua, const std::string& expression) {
  std::vector<scripting::LuaRef> results = lua.DoString("return tostring(" + expression + ")", "eval");
  if (results.empty()) return "nil";
  lua_State* L = lua.L();
  results[0].Push(L);
  std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
  // Popped only after the copy, because lua_tostring's pointer belongs to the value on the stack.
  lua_pop(L, 1);
  return text;
}

}  // namespace vg::test
