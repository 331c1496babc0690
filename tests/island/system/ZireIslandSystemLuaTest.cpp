// The island system from a real script (tests/island/lua/island_system.lua): the instance, the
// chunk events, the tap callback reading the markers, the chunk list and the grid data.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "island/grid/ZireIslandGridGizmos.h"
#include "island/system/IslandSystemFixture.h"
#include "scripting/binding/Lua.h"
#include "support/LuaEval.h"

namespace vg::island {
namespace {

// Builds an island, loads the Lua script, then drives both with camera moves, frames and a tap.
// The script reports back through its global IslandLog and helper functions, which the test reads
// as text by evaluating expressions. It has to be loaded before the first frame, or it would miss
// the first chunk entries.
class ZireIslandSystemLuaTest : public test::IslandSystemFixture {
 protected:
  static std::string Eval(scripting::LuaState& lua, const std::string& expression) {
    return vg::test::EvalText(lua, expression);
  }
  // A missing file is not reported here: the stream inserts nothing and the result is an empty
  // string, so the caller has to check for that.
  static std::string Script() {
    std::ifstream in(std::filesystem::path(VG_TEST_SOURCE_DIR) / "island" / "lua" / "island_system.lua",
                     std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    return source.str();
  }
};

TEST_F(ZireIslandSystemLuaTest, AScriptFollowsTheChunksAndReadsTheMarkersOfATap) {
  scripting::LuaState lua;
  EXPECT_EQ(Eval(lua, "ZireIslandSystem.Instance"), "nil");
  ZireIslandSystem* island = MakeIsland();
  ZireIslandGridGizmos* grid = island->node()->AddComponent<ZireIslandGridGizmos>();
  const std::string script = Script();
  ASSERT_FALSE(script.empty());
  lua.DoString(script, "@island_system.lua");

  LookDownAt({59, 0, 59});
  Step();
  EXPECT_EQ(Eval(lua, "ActiveChunks()"), "128,129,134,135");
  LookDownAt({59, 0, 31});
  Step();
  // The first view enters 28, 29, 34 and 35 of area 1. The second enters 16, 17, 22 and 23 before
  // 34 and 35 leave; 28 and 29 stay active and raise nothing.
  EXPECT_EQ(Eval(lua, "table.concat(IslandLog, '; ')"),
            "enter 1 28; enter 1 29; enter 1 34; enter 1 35; enter 1 16; enter 1 17; enter 1 22; enter 1 23; "
            "exit 1 34; exit 1 35");

  LookDownAt({30, 0, 30});
  Step();
  // Clears what the move back to the centre logged, so only the tap remains.
  lua.DoString("IslandLog = {}", "reset");
  Marker(12, 77);
  Marker(6, 78);
  Tap({30, 0, 30});
  EXPECT_EQ(Eval(lua, "table.concat(IslandLog, '; ')"), "click 30,30 77 of 2");

  lua.DoString("FillGrid(3599)", "short grid");
  EXPECT_TRUE(logs->Contains("[ZireIslandGridGizmos] Invalid grid data length. Expected 3600."));
  EXPECT_EQ(grid->Cell(0), -5);
  EXPECT_EQ(grid->Cell(1), 0);
  lua.DoString("FillGrid(3600)", "full grid");
  // Cells count from 0, so index 3599 is the last of 3600.
  EXPECT_EQ(grid->Cell(3599), 3600);
  EXPECT_FLOAT_EQ(grid->fontSize, 14.0f);

  engine::Object::Destroy(island->node());
  Step();
  EXPECT_EQ(Eval(lua, "ZireIslandSystem.Instance"), "nil");
}

}  // namespace
}  // namespace vg::island
