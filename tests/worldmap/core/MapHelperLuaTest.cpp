// Every member of MapHelper that scripts reach, called from a script with its expected answer
// (tests/worldmap/lua/map_helper.lua), errors included with their texts.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scripting/binding/Lua.h"
#include "worldmap/WorldMapTest.h"

namespace vg::test {
namespace {

class MapHelperLuaTest : public WorldMapTest {};

TEST_F(MapHelperLuaTest, EveryMemberAnswersItsCallTable) {
  const auto script = std::filesystem::path(VG_TEST_SOURCE_DIR) / "worldmap" / "lua" / "map_helper.lua";
  std::ifstream in(script, std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  ASSERT_FALSE(source.str().empty()) << script;
  scripting::LuaState state;
  std::vector<scripting::LuaRef> results = state.DoString(source.str(), "@map_helper.lua");
  ASSERT_EQ(results.size(), 1u);
  results[0].Push(state.L());
  const std::string failures = lua_tostring(state.L(), -1);
  lua_pop(state.L(), 1);
  EXPECT_EQ(failures, "") << failures;
  EXPECT_EQ(lua_gettop(state.L()), 0);
}

}  // namespace
}  // namespace vg::test
