// The region byte map over the real asset manager: the load on the first query, the message when
// the bytes arrive, the stride of the map's height, loads that outlive the map, failures, short
// assets and queries off the map.
#include "worldmap/core/MapRegionDataManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "engine/base/Base64.h"
#include "engine/packages/PackageSystem.h"
#include "scripting/binding/Lua.h"
#include "worldmap/WorldMapTest.h"

namespace vg::test {
namespace {

using worldmap::MapRegionDataManager;

// A 3 x 4 map (width 3, height 4): the region of tile (x, y) is the byte at x + y * 4.
std::vector<std::uint8_t> RegionBytes(std::size_t count) {
  // Multiplying by 17 gives every index below 16 a different value (15 gives 255), so an answer
  // taken from the wrong index can't match by chance: index 6 holds 102, index 5 holds 85.
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 17 % 256);
  return bytes;
}

// Writes a small asset package and hands out managers whose map can vanish during a test. Each
// address covers one situation: a delayed load, a short asset, a load that outlives its manager,
// and an asset with text only.
class MapRegionDataManagerTest : public WorldMapTest {
 protected:
  void SetUp() override {
    WorldMapTest::SetUp();
    assets::RegisterAssetTypes();
    // The last tile (2, 3) sits at 2 + 3 * 4 = 14, so a full map needs 15 bytes rather than 3 * 4
    // = 12. The short data ends at index 7.
    const std::vector<std::uint8_t> full = RegionBytes(15), shortData = RegionBytes(8);
    // The "frames" values separate the two paths: with 2 the first query finds the load pending,
    // with 0 it can be answered at once.
    nlohmann::json manifest = {
        {"version", "1"},
        {"bundles", {{{"name", "map.bundle"}, {"group", ""}}}},
        {"assets",
         {{{"location", "map/region"}, {"bundle", "map.bundle"}, {"type", "TextAsset"}, {"test", {{"frames", 2}}}},
          {{"location", "map/short"}, {"bundle", "map.bundle"}, {"type", "TextAsset"}, {"test", {{"frames", 0}}}},
          {{"location", "map/late"}, {"bundle", "map.bundle"}, {"type", "TextAsset"}, {"test", {{"frames", 2}}}},
          {{"location", "map/text"}, {"bundle", "map.bundle"}, {"type", "TextAsset"}, {"test", {{"frames", 0}}}}}}};
    nlohmann::json bundle = {
        {"assets",
         {{"map/region", {{"m_Bytes", engine::EncodeBase64(full.data(), full.size())}}},
          {"map/short", {{"m_Bytes", engine::EncodeBase64(shortData.data(), shortData.size())}}},
          {"map/late", {{"m_Bytes", engine::EncodeBase64(full.data(), full.size())}}},
          {"map/text", {{"m_Text", "ABCDEFGHIJKLMNO"}}}}}};
    // Both files must be in place before the package is initialised from them below.
    content.Write("packages/DefaultPackage/manifest.json", manifest.dump());
    content.Write("packages/DefaultPackage/map.bundle", bundle.dump());
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    assets::AssetManager::Init();
    StartScripts();
  }

  // The callback reads mapAlive at the time of each call, so flipping the flag takes the map away
  // from a manager that already exists. It captures the fixture, which must therefore outlive the
  // manager.
  MapRegionDataManager MakeManager() {
    return MapRegionDataManager([this]() -> std::optional<engine::Vector2Int> {
      if (!mapAlive) return std::nullopt;
      return engine::Vector2Int(3, 4);
    });
  }
  // The pool key is the address followed directly by the type name. The result of the lookup is
  // ignored, and a count it leaves untouched reads as 0.
  static std::int32_t PoolUses(const std::string& address) {
    std::int32_t use = 0, total = 0;
    assets::AssetManager::TryGetPoolCount(address + "TextAsset", use, total);
    return use;
  }

  bool mapAlive = true;
};

TEST_F(MapRegionDataManagerTest, FirstQueryLoadsOnceAndTheBytesAnswerAfterTheMessage) {
  MapRegionDataManager regions = MakeManager();
  regions.Init("map/region");
  EXPECT_TRUE(logs->Contains("MapRegionDataManager: Init map/region"));
  EXPECT_EQ(PoolUses("map/region"), 0) << "Init loads nothing";
  EXPECT_EQ(regions.GetRegionId(2, 1), -1);
  // A repeated query while the load is pending must not take a second use; the count of 1 below
  // proves it.
  EXPECT_EQ(regions.GetRegionId(2, 1), -1);
  EXPECT_EQ(PoolUses("map/region"), 1) << "one load for every query while pending";
  EXPECT_EQ(Received(), "");
  // One frame more than the two given to map/region in the manifest.
  Frames(3);
  EXPECT_EQ(Received(), "MAP_REGION_DATA_LOADED");
  // The stride is the map's height (4), not its width (3).
  const std::vector<std::uint8_t> bytes = RegionBytes(15);
  struct Case {
    int x, y;
  };
  for (const Case c : {Case{0, 0}, Case{2, 1}, Case{1, 2}, Case{2, 3}}) {
    // Tile (1, 2) reads index 1 + 2 * 4 = 9, value 153. A stride of 3 would read index 7, value
    // 119, and fail.
    EXPECT_EQ(regions.GetRegionId(c.x, c.y), bytes[static_cast<std::size_t>(c.x + c.y * 4)]) << c.x << "," << c.y;
  }
  EXPECT_EQ(Received(), "MAP_REGION_DATA_LOADED");

  // Without the map every query answers -1, loaded bytes or not.
  mapAlive = false;
  EXPECT_EQ(regions.GetRegionId(2, 1), -1);
  mapAlive = true;

  regions.Release();
  EXPECT_TRUE(logs->Contains("MapRegionDataManager: Release"));
  // Release gives the manager's use back, yet the asset stays in memory, which the query below
  // relies on.
  EXPECT_EQ(PoolUses("map/region"), 0);
  EXPECT_FALSE(regions.IsLoaded());
  // The asset is in memory now: the next query answers at once (and tells the scripts again).
  EXPECT_EQ(regions.GetRegionId(2, 1), bytes[6]);
  EXPECT_EQ(Received(), "MAP_REGION_DATA_LOADED;MAP_REGION_DATA_LOADED");
}

// Two ways for a load to lose its receiver: the map goes while the manager lives, or the manager
// itself is destroyed. Both must return the pool use and send no message.
TEST_F(MapRegionDataManagerTest, ALoadThatCompletesWithoutTheMapIsGivenBackSilently) {
  {
    MapRegionDataManager regions = MakeManager();
    regions.Init("map/region");
    EXPECT_EQ(regions.GetRegionId(0, 0), -1);
    // The load has been requested but not finished, so its completion is what finds the map gone.
    mapAlive = false;
    Frames(3);
    EXPECT_EQ(PoolUses("map/region"), 0);
    EXPECT_EQ(Received(), "");
  }
  // A manager dropped with its load pending gives the use back too; nothing arrives later.
  mapAlive = true;
  {
    MapRegionDataManager regions = MakeManager();
    regions.Init("map/late");
    // The answer is of no interest here; the query only starts the load that is still pending when
    // the scope ends.
    regions.GetRegionId(0, 0);
  }
  Frames(3);
  EXPECT_EQ(PoolUses("map/late"), 0);
  EXPECT_EQ(Received(), "");
}

// The failure is remembered per Init: queries after it neither retry nor log, while an Init with
// the same address clears it.
TEST_F(MapRegionDataManagerTest, AFailedLoadLogsOnceAndAnswersMinusOneUntilTheNextInit) {
  MapRegionDataManager regions = MakeManager();
  regions.Init("map/nowhere");
  // Three queries spread over six frames would log several errors if each one started a new load.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(regions.GetRegionId(1, 1), -1);
    Frames(2);
  }
  std::vector<std::string> errors = logs->Messages(engine::LogType::Error);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("MapRegionDataManager: cannot load the region data \"map/nowhere\""), std::string::npos)
      << errors[0];
  regions.Init("map/nowhere");
  EXPECT_EQ(regions.GetRegionId(1, 1), -1);
  Frames(2);
  EXPECT_EQ(logs->Messages(engine::LogType::Error).size(), 2u) << "Init tries again";
  regions.Init("map/region");
  EXPECT_EQ(regions.GetRegionId(1, 1), -1);
  Frames(3);
  // Tile (1, 1) is index 1 + 1 * 4 = 5, value 85, so an earlier failure does not hinder a good
  // address.
  EXPECT_EQ(regions.GetRegionId(1, 1), RegionBytes(15)[5]);

  // An overlong address from a script is refused at Init, not passed to the loader.
  regions.Init(std::string(5000, 'a'));
  EXPECT_EQ(regions.GetRegionId(1, 1), -1);
  EXPECT_TRUE(logs->Contains("MapRegionDataManager: Init with an address of 5000 characters (at most 1024)"));
  // The refused Init has still let go of the previous region data, so its use is back at 0.
  EXPECT_EQ(PoolUses("map/region"), 0);
}

// A short asset is usable up to its end: it gives one warning on loading, and only tiles beyond
// its bytes throw.
TEST_F(MapRegionDataManagerTest, QueriesOffTheMapOrPastAShortAssetThrowWithTheirTexts) {
  MapRegionDataManager regions = MakeManager();
  regions.Init("map/short");
  const std::vector<std::uint8_t> bytes = RegionBytes(8);
  EXPECT_EQ(regions.GetRegionId(2, 1), bytes[6]) << "an asset in memory answers the first query";
  const std::vector<std::string> warnings = logs->Messages(engine::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("holds 8 bytes, the map of 3 x 4 tiles needs 15"), std::string::npos) << warnings[0];
  struct Case {
    int x, y;
    const char* message;
  };
  // Tile (0, 2) is index 8, the first past the 8 bytes. Tile (3, 0) would be index 3, inside the
  // data, so the coordinates must be checked and not just the index. Likewise y = 4 is the first
  // row off the map.
  for (const Case c : {
           Case{0, 2, "MapRegionDataManager: tile (0, 2) lies past the end of the region data \"map/short\" (8 bytes)"},
           Case{3, 0, "MapRegionDataManager: tile (3, 0) is outside the map of 3 x 4 tiles"},
           Case{0, 4, "MapRegionDataManager: tile (0, 4) is outside the map of 3 x 4 tiles"},
           Case{-1, 0, "MapRegionDataManager: tile (-1, 0) is outside the map of 3 x 4 tiles"},
       }) {
    try {
      regions.GetRegionId(c.x, c.y);
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "no error for " << c.x << "," << c.y;
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(logs->Messages(engine::LogType::Warning).size(), 1u) << "the short asset is reported once";
}

TEST_F(MapRegionDataManagerTest, ATextAssetWithoutRawBytesGivesItsTextBytes) {
  MapRegionDataManager regions = MakeManager();
  regions.Init("map/text");
  // Index 2 + 1 * 4 = 6 of the text, counted from 'A' at 0, is 'G'.
  EXPECT_EQ(regions.GetRegionId(2, 1), 'G');
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

// Runs the same cycle through the Lua binding, where the C++ exception has to reach the script as
// an error that pcall can catch.
TEST_F(MapRegionDataManagerTest, ScriptsInitQueryAndReleaseWithErrorsAsTheirTexts) {
  auto regions = std::make_shared<MapRegionDataManager>(
      []() -> std::optional<engine::Vector2Int> { return engine::Vector2Int(3, 4); });
  scripting::LuaState& lua = *system->luaEnv();
  // The manager is held by a shared pointer, which the script and this test both use.
  lua.Global().Set("regions", regions);
  // The results are globals, not locals, so that later chunks can still read them.
  lua.DoString(R"(
    regions:Init('map/region')
    first = regions:GetRegionId(2, 1)
  )", "regions");
  Frames(3);
  // pcall takes the function without the colon syntax, so the manager is passed explicitly as the
  // first argument.
  lua.DoString(R"(
    loaded = regions:GetRegionId(2, 1)
    local ok, message = pcall(regions.GetRegionId, regions, 3, 0)
    offMap = message
    regions:Release()
    afterRelease = regions:GetRegionId(2, 1)
  )", "regions");
  // Evaluates an expression in Lua and returns it as text. The string is copied before the pop,
  // because Lua guarantees the pointer only while the value is on the stack.
  auto text = [&](const char* expression) {
    std::vector<scripting::LuaRef> results = lua.DoString(std::string("return tostring(") + expression + ")", "eval");
    results[0].Push(lua.L());
    std::string value = lua_tostring(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return value;
  };
  EXPECT_EQ(text("first"), "-1");
  EXPECT_EQ(text("loaded"), std::to_string(RegionBytes(15)[6]));
  // The binding puts the class and method name before the exception's own text, hence the doubled
  // prefix.
  EXPECT_EQ(text("offMap"), "MapRegionDataManager.GetRegionId: MapRegionDataManager: tile (3, 0) is outside the map of 3 x 4 tiles");
  EXPECT_EQ(text("afterRelease"), std::to_string(RegionBytes(15)[6])) << "the asset is in memory: answered at once";
  // One message for the delayed load and one for the query after Release.
  EXPECT_EQ(Received(), "MAP_REGION_DATA_LOADED;MAP_REGION_DATA_LOADED");
}

}  // namespace
}  // namespace vg::test
