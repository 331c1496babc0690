/*
 * Evaluates Lua expressions in the fixture's script system and returns their text, which is also
 * how the recorded messages are read.
 */
#include "worldmap/WorldMapTest.h"

#include <vector>

#include "scripting/binding/Lua.h"

namespace vg::test {

std::string WorldMapTest::Received() { return EvalText("table.concat(received, ';')"); }

std::string WorldMapTest::EvalText(const std::string& expression) {
  // Before StartScripts there is no system, and the text is empty.
  if (!system) return {};
  scripting::LuaState& lua = *system->luaEnv();
  std::vector<scripting::LuaRef> results = lua.DoString("return tostring(" + expression + ")", "eval");
  if (results.empty()) return {};
  results[0].Push(lua.L());
  std::string text = lua_tostring(lua.L(), -1) ? lua_tostring(lua.L(), -1) : "";
  lua_pop(lua.L(), 1);
  return text;
}

}  // namespace vg::test
