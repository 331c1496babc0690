// Layer names from content: the shipped settings name "Map" and "Hidden", every runtime reads
// them when it starts, and bad entries are logged and left out.
#include "engine/LayerSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/loop/StartupHooks.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LayerMask.h"
#include "support/EngineTest.h"

namespace vg::engine {
namespace {

// Writes a layer settings resource, has it loaded either by starting a Runtime or by calling
// LoadLayerNames directly, and reads the result back through LayerMask's static lookups. Those
// names are shared by the whole process and outlive a test, so the fixture resets them on
// teardown.
class LayerSettingsTest : public test::EngineTest {
 protected:
  void TearDown() override {
    LayerMask::ResetNames();
    EngineTest::TearDown();
  }
};

TEST_F(LayerSettingsTest, TheShippedSettingsNameTheMapLayersAtEveryStart) {
  std::ifstream in(std::filesystem::path(VG_TEST_CONTENT_DIR) / "resources" / "Settings" / "LayerSettings.json");
  std::stringstream shipped;
  shipped << in.rdbuf();
  ASSERT_FALSE(shipped.str().empty());
  WriteResource(LayerSettings::kResourcePath, shipped.str());
  EXPECT_TRUE(StartupHooks::IsRegistered(RuntimeInitializeLoadType::SubsystemRegistration, "LayerSettings.LoadLayerNames"));
  // NameToLayer answers -1 for a name no layer has, which shows that writing the resource changes
  // nothing until a load.
  EXPECT_EQ(LayerMask::NameToLayer("Map"), -1) << "this runtime started before the resource was written";
  {
    // Constructing a second Runtime is what runs the registered startup hook; no load is called by
    // hand here.
    Runtime next;
    EXPECT_GE(LayerMask::NameToLayer("Map"), 8);
    EXPECT_GE(LayerMask::NameToLayer("Hidden"), 8);
    EXPECT_NE(LayerMask::NameToLayer("Map"), LayerMask::NameToLayer("Hidden"));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  }
}

TEST_F(LayerSettingsTest, BadEntriesAreLoggedAndLeftOut) {
  // Two good entries surround six refused ones, one warning each. Earlier entries win: "Map" holds
  // layer 10, so both the second "Map" at 13 and "Again" at 10 are dropped, and "Hidden" at the
  // end still loads.
  WriteResource(LayerSettings::kResourcePath, R"({"type": "LayerSettings", "m_Layers": [
      {"layer": 10, "name": "Map"},
      {"layer": 40, "name": "Far"},
      {"layer": 5, "name": "NotUI"},
      {"layer": 12, "name": ""},
      {"layer": 13, "name": "Map"},
      {"layer": 10, "name": "Again"},
      {"layer": 14, "name": "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"layer": 11, "name": "Hidden"}]})");
  LoadLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Map"), 10);
  EXPECT_EQ(LayerMask::NameToLayer("Hidden"), 11);
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
  for (int layer : {12, 13, 14}) EXPECT_EQ(LayerMask::LayerToName(layer), "") << layer;
  EXPECT_EQ(LayerMask::NameToLayer("Again"), -1);
  EXPECT_EQ(logs->Messages(LogType::Warning).size(), 6u) << testing::PrintToString(logs->Messages());
  EXPECT_TRUE(logs->Contains("[LayerSettings] the entry for layer 5 \"NotUI\" names a layer the engine names; left out"));

  // Loading again starts from the engine's names: a name the resource no longer gives is gone.
  Resources::UnloadAsset(Resources::Load<LayerSettings>(LayerSettings::kResourcePath).Get());
  WriteResource(LayerSettings::kResourcePath, R"({"type": "LayerSettings", "m_Layers": []})");
  // An empty list is a valid load too: "Map" goes from 10 to -1 instead of lingering from the
  // previous load.
  LoadLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Map"), -1);
}

}  // namespace
}  // namespace vg::engine
