// The frame-rate watch and the scene settings from a script: every member the scripts reach,
// driven frame by frame on the fake clock.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/scene/NodeBuilder.h"
#include "scripting/binding/Lua.h"
#include "worldmap/WorldMapTest.h"
#include "worldmap/core/MapSceneSettings.h"
#include "worldmap/core/MapSimplifyFPSMonitor.h"

namespace vg::test {
namespace {

// The scripts start in SetUp, so each test can run chunks at once. Globals such as fps and calls
// live on between the chunks of one test.
class MapCoreLuaTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    StartScripts();
  }
  scripting::LuaState& lua() { return *system->luaEnv(); }
  void Run(const std::string& chunk) { lua().DoString(chunk, "test"); }
  // The text is copied into the string before the pop, because the pointer from lua_tostring
  // belongs to the value on the Lua stack.
  std::string Text(const std::string& expression) {
    std::vector<scripting::LuaRef> results = lua().DoString("return tostring(" + expression + ")", "eval");
    results[0].Push(lua().L());
    std::string value = lua_tostring(lua().L(), -1);
    lua_pop(lua().L(), 1);
    return value;
  }
  // Frames of `dt` for `seconds`, the script updating the watch in each.
  void RunFor(double seconds, double dt) {
    // Adding 0.5 rounds the frame count: 2.2 / 0.05 must give 44 frames even if the division lands
    // just below it. The clock moves before the script's Update, so the watch sees the new frame's
    // time.
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5); i < n; ++i) {
      Step(dt);
      Run("fps:Update()");
    }
  }
};

TEST_F(MapCoreLuaTest, FrameRateWatchFromAScript) {
  Run(R"(
    calls, extra = {}, {}
    fps = MapSimplifyFPSMonitor()
    fps:Init(25, 1, 2)
    fps:AddFPSModeChangeEventHandler(function(low) calls[#calls + 1] = 'first' .. tostring(low) end)
    fps:AddFPSModeChangeEventHandler(function(low) calls[#calls + 1] = tostring(low) end)
    onExtra = function(low) extra[#extra + 1] = tostring(low) end
    MapSimplifyFPSMonitor._onThresholdReached:Add(onExtra)
    fps:SetActive(true)
  )");
  // Frames of 0.05 seconds are 20 a second, below the limit of 25, and 2.2 seconds bring two
  // reports. No entry begins with 'first', because the second handler replaced the first, while
  // the one added to the static event is called as well.
  RunFor(2.2, 0.05);
  EXPECT_EQ(Text("table.concat(calls, ',')"), "true,true");
  EXPECT_EQ(Text("table.concat(extra, ',')"), "true,true");

  // Remove needs the same function that was added, which is why the script keeps it in a global.
  // The 30 seconds of pause must not count as a slow frame.
  Run("MapSimplifyFPSMonitor._onThresholdReached:Remove(onExtra) fps:OnPause(true)");
  Step(30.0);
  Run("fps:OnPause(false) fps:SetFPSConfig(10, 1, 2)");
  // With the limit at 10 the same 20 frames a second are good. Without the reset, 1.5 + 1.2
  // seconds would be enough to report false; after it, that takes the further 1.0 second.
  RunFor(1.5, 0.05);
  Run("fps:ResetHighFPSTimer()");  // the good second so far is forgotten
  RunFor(1.2, 0.05);
  EXPECT_EQ(Text("table.concat(calls, ',')"), "true,true") << "one good window after the reset";
  RunFor(1.0, 0.05);
  EXPECT_EQ(Text("table.concat(calls, ',')"), "true,true,false");
  EXPECT_EQ(Text("table.concat(extra, ',')"), "true,true");

  Run("fps:SetActive(false) fps:Release()");
  EXPECT_TRUE(worldmap::MapSimplifyFPSMonitor::_onThresholdReached().Empty());
  // The rate is below 25 again, so a callback that had survived Release would add another true.
  Run("fps:Init(25, 1, 1) fps:SetActive(true)");
  RunFor(2.2, 0.05);
  EXPECT_EQ(Text("table.concat(calls, ',')"), "true,true,false") << "Release dropped the callback";
  // tostring uses only the first result of pcall, the success flag, so "false" means that Init
  // raised an error for the string.
  EXPECT_EQ(Text("pcall(fps.Init, fps, 'fast')"), "false");
}

TEST_F(MapCoreLuaTest, SceneSettingsFieldsFromAScript) {
  // The scene leaves out most of the settings on purpose: the script then reads the values the
  // fields start with, such as ChunkSize 500 and MapMeshHeight -0.25. ContentRoot is a path that
  // has to resolve to the child built from the same text.
  const nlohmann::json scene = nlohmann::json::parse(R"({"name": "WorldMap", "components": [
      {"type": "MapExportSettings", "MapId": 3, "MapSize": [1200, 800], "ContentRoot": {"path": "WorldMap/Content"}}],
    "children": [{"name": "Content", "components": [{"type": "TileType"}]}]})");
  engine::Ref<engine::Scenode> root = engine::NodeBuilder::Build(scene, nullptr, "test scene");
  ASSERT_TRUE(root);
  WriteResource("Map/TileNames", R"({"type": "CSTileNameViewCfg", "NameViewItems": [
      {"LandId": 4, "Address": "firstpkg/map/names/castle", "Offset": [0, 1.5, -2]}]})");
  engine::Ref<worldmap::CSTileNameViewCfg> names = engine::Resources::Load<worldmap::CSTileNameViewCfg>("Map/TileNames");
  ASSERT_TRUE(names);
  lua().Global().Set("settings", root->GetComponent<worldmap::MapExportSettings>());
  lua().Global().Set("tileType", root->FindChild("Content")->GetComponent<worldmap::TileType>());
  lua().Global().Set("names", names.Get());
  // Lua's item 1 is element 0 in C++. The list assigned at the end mixes an existing item with a
  // plain table, and both must arrive as items; the first keeps the Offset that the script never
  // touched.
  Run(R"(
    local s = settings
    seen = table.concat({s.MapId, s.MapSize.x, s.MapSize.y, s.AOIGridSize.x, s.EdgeSize.y, s.LBOffset.x,
                         s.TerrainAOIOffset.y, s.MapMeshHeight, s.EdgeTileType, s.ChunkSize, s.ContentRoot.name,
                         tostring(tileType ~= nil)}, ' ')
    s.ChunkSize = 250
    s.AOIGridSize = {x = 25, y = 20}
    local item = names.NameViewItems[1]
    item.Address = 'firstpkg/map/names/fort'
    names.NameViewItems = {item, {LandId = 9}}
  )");
  EXPECT_EQ(Text("seen"), "3 1200 800 0 0 0 0 -0.25 6 500 Content true");
  auto* settings = root->GetComponent<worldmap::MapExportSettings>();
  EXPECT_EQ(settings->ChunkSize, 250);
  EXPECT_EQ(settings->AOIGridSize, engine::Vector2Int(25, 20));
  ASSERT_EQ(names->NameViewItems.size(), 2u);
  EXPECT_EQ(names->NameViewItems[0].Address, "firstpkg/map/names/fort");
  EXPECT_EQ(names->NameViewItems[0].Offset, engine::Vector3(0, 1.5f, -2));
  EXPECT_EQ(names->NameViewItems[1].LandId, 9);
}

}  // namespace
}  // namespace vg::test
