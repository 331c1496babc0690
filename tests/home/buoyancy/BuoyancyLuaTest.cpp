// The buoyancy manager as a script reaches it: Instance, offsets, a unit registered with two Lua
// callbacks that hear its area changes, priority overrides from a table, and the unit lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BuoyancyTest.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/binding/LuaState.h"

namespace vg::home::test {
namespace {

// Holds one Lua state per test on top of the buoyancy fixture. Scripts record what their callbacks
// hear in a global string, which the test reads back between frames.
class BuoyancyLuaTest : public BuoyancyTest {
 protected:
  void SetUp() override {
    BuoyancyTest::SetUp();
    lua = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    // The state closes before the base teardown, the reverse of SetUp, so script globals that name
    // scene nodes go first.
    lua.reset();
    BuoyancyTest::TearDown();
  }
  void Do(const std::string& chunk) { lua->DoString(chunk, "buoyancy"); }
  // A global that gives no string reads as "<nil>", so a failed comparison shows it instead of
  // throwing.
  std::string Text(const char* name) { return lua->Global().Get<std::string>(name).value_or("<nil>"); }
  std::unique_ptr<scripting::LuaState> lua;
};

TEST_F(BuoyancyLuaTest, AScriptRegistersUnitsAndHearsTheirAreas) {
  // Both areas are centred on (2, 2), where the units stand, so only priority decides between
  // them. The last quadrant, which serves that point, is the only one to list them.
  Package(R"({"worldMin": {"x": -10, "y": -10}, "worldMax": {"x": 10, "y": 10},
    "areas": [{"areaType": 3, "center": {"x": 2, "y": 2}, "size": {"x": 4, "y": 4}},
              {"areaType": 1, "buildingId": 4, "center": {"x": 2, "y": 2}, "size": {"x": 2, "y": 2}}],
    "quadrants": [{"areaIndices": []}, {"areaIndices": []}, {"areaIndices": []}, {"areaIndices": [0, 1]}]})");
  TestFollower* follower = nullptr;
  engine::Scenode* unit = Unit(2, 2, &follower);
  engine::Scenode* second = Unit(2, 2);
  lua->Global().Set("unit", unit);
  lua->Global().Set("second", second);
  Do(R"(
    log = ""
    local manager = HomeBuoyancyManager.Instance
    manager:SetHeightOffset(0.5, 1.5, 2.5, 3.5)
    manager:RegisterNpc(unit, function(a, b) log = log .. "area " .. a .. ">" .. b .. ";" end,
                              function(a, b) log = log .. "type " .. a .. ">" .. b .. ";" end)
    manager:RegisterNpcs({second}, nil, {function(a, b) log = log .. "second " .. b .. ";" end})
    manager:RegisterNpcs(nil, nil, nil)
  )");
  Frames(3);
  // The first change starts from area -1 and type 0. Area 0 (type 3) beats area 1 (type 1) without
  // overrides, and second has no area callback, so it logs just its type.
  EXPECT_EQ(Text("log"), "area -1>0;type 0>3;second 3;");
  EXPECT_FLOAT_EQ(follower->unFollowHeightOffset, 2.5f);

  Do(R"(
    log = ""
    HomeBuoyancyManager.Instance:UnregisterNpc(second)
    HomeBuoyancyManager.Instance:SetPriorityOverrides({[1] = 5})
  )");
  Step();
  // Priority 5 for type 1 turns the choice to area 1; second is unregistered and adds nothing.
  EXPECT_EQ(Text("log"), "area 0>1;type 3>1;");
  Do(R"(
    log = ""
    HomeBuoyancyManager.Instance:SetPriorityOverrides(nil)
    HomeBuoyancyManager.Instance:SetSpecificFollowHeightOffset(unit, 9)
  )");
  Step();
  // Passing nil drops the override, so area 0 wins again.
  EXPECT_EQ(Text("log"), "area 1>0;type 1>3;");
}

}  // namespace
}  // namespace vg::home::test
