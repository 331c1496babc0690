// A script drives the city grid and the grid A* through their bindings.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "home/HomeServices.h"
#include "home/grid/AStarPathFinding.h"
#include "home/grid/CityGridManager.h"
#include "scripting/binding/Lua.h"
#include "scripting/binding/LuaState.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

// Runs Lua scripts against the bound grid and path classes and checks what they leave behind. Each
// test hands one script to DoString; the script creates its own 20 x 20 grid under the home scene
// key, works on it, and folds its results into strings kept in Lua globals. The C++ side then
// reads those back through Global and compares text.
class GridLuaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    home::RegisterHomeServices();
    lua = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    // The state goes first, so objects a script still holds are released before the base fixture
    // tears down.
    lua.reset();
    EngineTest::TearDown();
  }
  // A lookup without a string yields "nil", the same text tostring(nil) gives inside a script.
  std::string Global(const char* name) { return lua->Global().Get<std::string>(name).value_or("nil"); }
  std::unique_ptr<scripting::LuaState> lua;
};

TEST_F(GridLuaTest, ScriptWritesFootprintsFindsASpotAndPollsAPath) {
  lua->DoString(R"lua(
    local grid = CityGridManager.CreateInstance("home_scene_grid_instance", 20, 1, { x = 0, y = 0, z = 0 })
    grid:SetGridAreasType({
      { gridType = CityGridManager.FixedRoad, x = -2, y = 0, width = 5, length = 1 },
      { gridType = CityGridManager.Building, x = 3, y = 3, width = 2, length = 2 },
    })
    grid:BuildField()
    local asked = {}
    local found, x, y = grid:FindNearValidAreaGrid(3, 3, 2, 2, function(zx, zy, w, l)
      asked[#asked + 1] = zx .. "," .. zy
      return zx ~= 1
    end)
    spot = tostring(found) .. " " .. x .. " " .. y .. " after " .. table.concat(asked, " ")
    roads = tostring(grid:GetRoadGrids(-2, 1, 1, 1))
    local lx, ly = grid:GridPosToLocalGridPos(-10, 9)
    local jx, jy = grid:GetJumpRoadGrid(0, 5)
    cells = lx .. "," .. ly .. " " .. jx .. "," .. jy
    local field = grid.GridFiledIns
    grid = nil
    collectgarbage()
    fieldValue = field:GetFieldValue(8, 11) .. " " .. field:GetFieldValue(13, 13)

    local id = AStarPathFinding.Instance:GoToTargetPosAsync(2, 0, -2, 0)
    local list, valid
    repeat list, valid = AStarPathFinding.GetResult(id) until list ~= nil or not valid
    local cells = {}
    for _, p in ipairs(list) do cells[#cells + 1] = p.x .. "," .. p.y end
    path = tostring(valid) .. " " .. table.concat(cells, " ")
    local again, stillValid = AStarPathFinding.GetResult(id)
    polledAgain = tostring(again) .. " " .. tostring(stillValid)

    local ok, message = pcall(CityGridManager.CreateInstance, "bad", 0, 1, { x = 0, y = 0, z = 0 })
    badSize = tostring(ok) .. " " .. tostring(message)
  )lua", "grid script");
  // The zone function is asked even about taken spots: 2,3 passes it, but its 2 x 2 area overlaps
  // the building at 3 .. 4, so the search goes on. 1,3 is free but refused by the function; 5,3 is
  // the first to pass both.
  EXPECT_EQ(Global("spot"), "true 5 3 after 2,3 4,3 3,4 3,2 1,3 5,3");
  EXPECT_EQ(Global("roads"), "nil");  // the footprint touches the fixed road
  EXPECT_EQ(Global("cells"), "0,19 -1,0");  // local (0, 19); a step west, then down to the road
  // The field kept by the script reads its grid: (8, 11) next to the road, (13, 13) a building.
  EXPECT_EQ(Global("fieldValue"), "1 1000");
  // The list runs from the second pair of arguments to the first, both ends included.
  EXPECT_EQ(Global("path"), "true -2,0 -1,0 0,0 1,0 2,0");
  // A finished result is handed out once; after that the id is no longer valid.
  EXPECT_EQ(Global("polledAgain"), "nil false");
  EXPECT_THAT(Global("badSize"), ::testing::HasSubstr("false"));
  EXPECT_THAT(Global("badSize"), ::testing::HasSubstr("lies outside 1 .. 4096"));
  EXPECT_EQ(home::grid::CityGridManager::GetInstance("bad"), nullptr);
}

TEST_F(GridLuaTest, ScriptAsksTheNeighbourQueriesAndTheCellArray) {
  lua->DoString(R"lua(
    local grid = CityGridManager.CreateInstance("home_scene_grid_instance", 20, 1, { x = 0, y = 0, z = 0 })
    grid:SetOneGridAreaType(CityGridManager.FixedRoad, -1, 0, 3, 1)
    local astar = AStarPathFinding.Instance
    astar:GoToTargetPosSync(0, 0, 0, 0)
    local cells = {}
    for _, p in ipairs(astar:GetSurrroundPoints({ X = 0, Y = 0 }, false)) do
      cells[#cells + 1] = p.X .. "," .. p.Y .. ":" .. p.mId
    end
    around = table.concat(cells, " ")
    checks = tostring(astar:CanArrive({ X = 0, Y = 0 }, 1, 0, true)) .. " " ..
             tostring(astar:CanArrive({ X = 0, Y = 0 }, 0, 1, false)) .. " " ..
             tostring(astar:IsObstacleGrid(0, 1)) .. " " .. tostring(astar:IsObstacleGrid(1, 0))
    astar:PrintPathResult()
    astar:Initialize()
    local count = #astar.MazeArray
    astar.MazeArray = { 3, 2 }
    maze = count .. " " .. #astar.MazeArray
  )lua", "grid A* neighbours");
  // The road cells left and right are returned, the empty ones above and below are not. In this
  // row mId is 1000 times x.
  EXPECT_EQ(Global("around"), "-1,0:-1000 1,0:1000");
  // An empty cell counts as an obstacle, so (0, 1) can't be reached from the road while (1, 0)
  // can.
  EXPECT_EQ(Global("checks"), "true false true false");
  // After Initialize there is one entry per cell, 20 * 20 = 400; the script's assignment then
  // replaces the whole array.
  EXPECT_EQ(Global("maze"), "400 2");
}

}  // namespace
}  // namespace vg::test
