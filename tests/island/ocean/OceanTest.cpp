// The sea stand-in: the live instance, taking settings (same asset: nothing), scene water
// configurations by key, and water settings loaded through the asset manager.

#include "island/ocean/Ocean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/ocean/OceanSceneSettings.h"
#include "island/ocean/WaterSettings.h"
#include "support/EngineTest.h"

namespace vg::island {
namespace {

using engine::Ref;

constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "sea.bundle", "group": ""}],
  "assets": [
    {"location": "test/sea/calm", "bundle": "sea.bundle", "type": "WaterSettings"},
    {"location": "test/sea/text", "bundle": "sea.bundle", "type": "TextAsset"}]})";

constexpr const char* kSeaBundle = R"({"assets": {
  "test/sea/calm": {"m_ShallowColor": "#00FF00FF", "m_WaveHeight": 0.05, "m_FoamIntensity": 0.1},
  "test/sea/text": {"m_Text": "not water"}}})";

class OceanTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterIslandServices();
  }

  Ocean* MakeOcean() { return engine::Scenode::Create("Ocean")->AddComponent<Ocean>(); }

  Ref<WaterSettings> MakeSettings(float waveHeight) {
    Ref<WaterSettings> settings = engine::Object::Create<WaterSettings>();
    settings->m_WaveHeight = waveHeight;
    return settings;
  }

  void PackageWithWater() {
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/sea.bundle", kSeaBundle);
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  }
};

TEST_F(OceanTest, LiveInstanceIsTheAwakeSeaUntilItIsDestroyed) {
  EXPECT_EQ(Ocean::s_Instance, nullptr);
  Ocean* ocean = MakeOcean();
  EXPECT_EQ(Ocean::s_Instance.Get(), ocean);
  engine::Object::DestroyImmediate(ocean->node());
  EXPECT_EQ(Ocean::s_Instance, nullptr);
}

TEST_F(OceanTest, SameSettingsDoNothingOtherSettingsReinitialiseTheSea) {
  Ocean* ocean = MakeOcean();
  Ref<WaterSettings> calm = MakeSettings(0.1f);
  Ref<WaterSettings> rough = MakeSettings(2.0f);

  ocean->SetSettings(calm);
  EXPECT_EQ(ocean->reinitializeCount(), 1);
  EXPECT_EQ(ocean->surface().waveHeight, 0.1f);

  calm->m_WaveHeight = 0.7f;
  ocean->SetSettings(calm);
  EXPECT_EQ(ocean->reinitializeCount(), 1) << "the same asset again re-initialises nothing";
  EXPECT_EQ(ocean->surface().waveHeight, 0.1f);

  ocean->SetSettings(rough);
  EXPECT_EQ(ocean->reinitializeCount(), 2);
  EXPECT_EQ(ocean->settings(), rough);
  EXPECT_EQ(ocean->surface().waveHeight, 2.0f);

  ocean->SetSettings(nullptr);
  EXPECT_EQ(ocean->settings(), nullptr);
  EXPECT_EQ(ocean->reinitializeCount(), 2) << "without settings the sea keeps what it shows";
  EXPECT_EQ(ocean->surface().waveHeight, 2.0f);
}

TEST_F(OceanTest, SceneWaterConfigurationByKey) {
  Ref<WaterSettings> calm = MakeSettings(0.1f);
  Ref<WaterSettings> storm = MakeSettings(3.0f);
  auto* scene = engine::Scenode::Create("SceneSettings")->AddComponent<OceanSceneSettings>();
  scene->m_WaterConfigs = {{"calm", calm}, {"storm", storm}, {"storm", calm}};

  scene->SetWaterSettingsByKey("storm");
  EXPECT_EQ(scene->m_WaterSettings, nullptr) << "without a sea nothing happens";

  Ocean* ocean = MakeOcean();
  scene->SetWaterSettingsByKey("storm");
  EXPECT_EQ(scene->m_WaterSettings, storm) << "the first configuration with the key";
  EXPECT_EQ(ocean->settings(), storm);

  scene->SetWaterSettingsByKey("unknown");
  EXPECT_EQ(scene->m_WaterSettings, storm) << "an unknown key keeps the component's settings";
  EXPECT_EQ(ocean->settings(), storm);
  EXPECT_EQ(ocean->reinitializeCount(), 1);
}

TEST_F(OceanTest, LoadedWaterSettingsReachTheSeaAfterTheCompletionCallback) {
  PackageWithWater();
  Ocean* ocean = MakeOcean();
  int reinitsSeenInCallback = -1;
  auto handle = assets::AssetManager::LoadWaterSettingsAndSetupAsync(
      "test/sea/calm", [&](const auto&) { reinitsSeenInCallback = ocean->reinitializeCount(); });
  ASSERT_NE(handle, nullptr);
  Frames(2);
  EXPECT_EQ(reinitsSeenInCallback, 0);
  EXPECT_EQ(ocean->reinitializeCount(), 1);
  EXPECT_EQ(ocean->surface().shallowColor, "#00FF00FF");
  EXPECT_EQ(ocean->surface().waveHeight, 0.05f);
  EXPECT_EQ(ocean->settings(), handle->Result());
  handle->Recycle();
}

TEST_F(OceanTest, LoadedWaterSettingsWithoutALiveSeaAreLoggedNotApplied) {
  PackageWithWater();
  bool completed = false;
  auto handle = assets::AssetManager::LoadWaterSettingsAndSetupAsync(
      "test/sea/calm", [&](const auto&) { completed = true; });
  Frames(2);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(logs->Contains("[Ocean] No live sea to take the water settings"));
  if (handle) handle->Recycle();
}

}  // namespace
}  // namespace vg::island
