// The map scene settings types load from scene descriptions and settings assets under their
// field names, keep their defaults for absent fields, and refuse malformed values with a log line.
#include "worldmap/core/MapSceneSettings.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "engine/scene/NodeBuilder.h"
#include "worldmap/WorldMapTest.h"

namespace vg::test {
namespace {

using worldmap::CSTileNameViewCfg;
using worldmap::MapExportSettings;

// Adds nothing to its base; the tests use the base's log capture and resource writing.
class MapSceneSettingsTest : public WorldMapTest {};

// Fields given in the scene must arrive under their names, and those left out must keep the
// defaults of the type.
TEST_F(MapSceneSettingsTest, SceneComponentsKeepTheirFieldsAndDefaults) {
  // Grid vectors appear in both accepted forms, the array [x, y] and the object with x and y.
  // ContentRoot refers to a node by a path that starts at the root's own name.
  const nlohmann::json scene = nlohmann::json::parse(R"({"name": "WorldMap", "components": [
      {"type": "MapExportSettings", "MapId": 3, "MapSize": [1200, 800], "AOIGridSize": {"x": 25, "y": 20},
       "EdgeSize": [2, 2], "ContentRoot": {"path": "WorldMap/Content"}}],
    "children": [{"name": "Content", "children": [{"name": "Grass", "components": [{"type": "TileType"}]}]}]})");
  engine::Ref<engine::Scenode> root = engine::NodeBuilder::Build(scene, nullptr, "test scene");
  // Stops the test here on a failed build, since the lines below dereference the root.
  ASSERT_TRUE(root);
  auto* settings = root->GetComponent<MapExportSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->MapId, 3);
  EXPECT_EQ(settings->MapSize, engine::Vector2Int(1200, 800));
  EXPECT_EQ(settings->AOIGridSize, engine::Vector2Int(25, 20));
  EXPECT_EQ(settings->EdgeSize, engine::Vector2Int(2, 2));
  // From here to ChunkSize the scene names none of the fields, so these values are the type's
  // defaults.
  EXPECT_EQ(settings->LBOffset, engine::Vector2Int(0, 0));
  // Exact comparison is fine because -0.25 has an exact float form.
  EXPECT_EQ(settings->MapMeshHeight, -0.25f);
  EXPECT_EQ(settings->EdgeTileType, 6);
  EXPECT_EQ(settings->ChunkSize, 500);
  ASSERT_TRUE(settings->ContentRoot);
  EXPECT_EQ(settings->ContentRoot->GetName(), "Content");
  // Unlike the ContentRoot path, FindChild starts below the root, so "WorldMap" is left out.
  EXPECT_NE(root->FindChild("Content/Grass")->GetComponent<worldmap::TileType>(), nullptr);

  // A grid vector with fractions is refused with a log line naming the field.
  const nlohmann::json bad = nlohmann::json::parse(R"({"name": "Bad", "components": [
      {"type": "MapExportSettings", "MapSize": [1.5, 2], "ChunkSize": 250}]})");
  engine::Ref<engine::Scenode> other = engine::NodeBuilder::Build(bad, nullptr, "bad scene");
  // A malformed field is reported but does not stop the build: the node still exists.
  ASSERT_TRUE(other);
  EXPECT_TRUE(logs->Contains("bad scene: field 'MapSize' of MapExportSettings: [json.exception.type_error.302] a grid vector holds integers"))
      << testing::PrintToString(logs->Messages());
}

// Covers a list of items in a settings asset: a complete item, one with only its LandId, and one
// that makes the whole asset fail.
TEST_F(MapSceneSettingsTest, NameViewSettingsAssetLoadsItsItems) {
  WriteResource("Map/TileNames", R"({"type": "CSTileNameViewCfg", "NameViewItems": [
      {"LandId": 4, "Address": "firstpkg/map/names/castle", "Offset": [0, 1.5, -2]},
      {"LandId": 7}]})");
  engine::Ref<CSTileNameViewCfg> config = engine::Resources::Load<CSTileNameViewCfg>("Map/TileNames");
  ASSERT_TRUE(config);
  ASSERT_EQ(config->NameViewItems.size(), 2u);
  EXPECT_EQ(config->NameViewItems[0].LandId, 4);
  EXPECT_EQ(config->NameViewItems[0].Address, "firstpkg/map/names/castle");
  EXPECT_EQ(config->NameViewItems[0].Offset, engine::Vector3(0, 1.5f, -2));
  EXPECT_EQ(config->NameViewItems[1].LandId, 7);
  // The second item gives no address, and the missing field stays empty instead of failing the
  // load.
  EXPECT_EQ(config->NameViewItems[1].Address, "");

  // The JSON is joined from two raw strings around 2000 characters, well over the limit of 1024
  // named in the error.
  WriteResource("Map/BadNames", std::string(R"({"type": "CSTileNameViewCfg", "NameViewItems": [{"Address": ")") +
                                    std::string(2000, 'a') + R"("}]})");
  engine::Ref<CSTileNameViewCfg> bad = engine::Resources::Load<CSTileNameViewCfg>("Map/BadNames");
  // Here one bad field refuses the whole asset and Load gives an empty reference, while a scene
  // node with a bad component field is still built.
  EXPECT_FALSE(bad);
  EXPECT_TRUE(logs->Contains("Failed to load 'Map/BadNames': field 'NameViewItems' of CSTileNameViewCfg: "
                             "[json.exception.type_error.302] a name view address is longer than 1024 characters"))
      << testing::PrintToString(logs->Messages());
}

}  // namespace
}  // namespace vg::test
