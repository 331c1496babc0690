// The ocean: the live instance, taking settings (same asset: nothing), scene water settings by
// key, and water settings loaded through the asset manager.

#include "island/ocean/Ocean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/manager/AssetManager.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/ocean/OceanSceneSettings.h"
#include "island/ocean/WaterSettings.h"
#include "support/EngineTest.h"

namespace vg::island {
namespace {

using engine::Color;
using engine::Ref;
using engine::Shader;

// Runs an ocean on the plain engine fixture and watches the _ShallowColor global as the sign of
// which settings are in force. Settings arrive by three routes: SetSettings directly, a key lookup
// in a scene component, or an asset load that hands its result to the live ocean after the
// completion callback. The number of recorded pushes tells a re-initialisation from a call that
// did nothing. The loading tests must write the package files and start the asset manager before
// they ask for a location listed in this manifest.
constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "sea.bundle", "group": ""}],
  "assets": [
    {"location": "test/sea/calm", "bundle": "sea.bundle", "type": "WaterSettings"},
    {"location": "test/sea/text", "bundle": "sea.bundle", "type": "TextAsset"}]})";

// shallowColor is given as one colour and deepColor as a day and night pair, so both forms are
// parsed. At time 0 the pair yields its day value, blue.
constexpr const char* kSeaBundle = R"({"assets": {
  "test/sea/calm": {"shallowColor": "#00FF00FF", "deepColor": {"day": [0, 0, 1, 1], "night": [0, 0, 0, 1]},
                    "basicWaves": {"count": 3, "amplitude": 0.05}, "waveRandomSeed": 7},
  "test/sea/text": {"m_Text": "not water"}}})";

// SetUp leaves no ocean behind. Tests create one when they need it, so the same calls can first be
// made without a live sea.
class OceanTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterIslandServices();
  }

  Ocean* MakeOcean() { return engine::Scenode::Create("Ocean")->AddComponent<Ocean>(); }

  Ref<WaterSettings> MakeSettings(const Color& shallow) {
    Ref<WaterSettings> settings = engine::Object::Create<WaterSettings>();
    settings->shallowColor = shallow;
    return settings;
  }

  static Color Shallow() { return Shader::GetGlobalColor("_ShallowColor"); }
  // The history records the pushes of the property, so two equal readings mean that nothing was
  // pushed in between.
  static int ShallowPushes() {
    return static_cast<int>(engine::GlobalShaderState::Current().HistoryOf("_ShallowColor").size());
  }

  // The order matters: both files are written before the package is initialised, and the package
  // exists before the asset manager that loads from it.
  void PackageWithWater() {
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/sea.bundle", kSeaBundle);
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    assets::AssetManager::Init(assets::AssetManagerLoaderType::QexAsset);
  }
};

TEST_F(OceanTest, InstanceIsClaimedOnEnableKeptWhileDisabledAndGoneWhenDestroyed) {
  EXPECT_EQ(Ocean::Instance(), nullptr);
  Ocean* ocean = MakeOcean();
  EXPECT_EQ(Ocean::Instance(), ocean);
  ocean->SetEnabled(false);
  EXPECT_EQ(Ocean::Instance(), ocean) << "a disabled ocean stays the instance";
  EXPECT_FALSE(ocean->waves().isCreated()) << "disabling releases the arrays";
  ocean->SetEnabled(true);
  EXPECT_EQ(ocean->waves().length(), 6) << "re-enabling rebuilds them";
  engine::Object::DestroyImmediate(ocean->node());
  EXPECT_EQ(Ocean::Instance(), nullptr);
}

TEST_F(OceanTest, SameSettingsDoNothingOtherSettingsReinitialiseUnsetFallsBackToDefaults) {
  Ocean* ocean = MakeOcean();
  const Color defaultShallow(0.0f, 0.4f, 0.5f, 1.0f);
  EXPECT_TRUE(Shallow().ExactlyEquals(defaultShallow)) << "an ocean without settings shows the defaults";
  Ref<WaterSettings> calm = MakeSettings(Color(0.1f, 0.2f, 0.3f, 1.0f));
  Ref<WaterSettings> rough = MakeSettings(Color(0.9f, 0.8f, 0.7f, 1.0f));

  ocean->SetSettings(calm);
  EXPECT_TRUE(Shallow().ExactlyEquals(Color(0.1f, 0.2f, 0.3f, 1.0f)));
  const int pushes = ShallowPushes();

  // Editing the asset in place makes a re-initialisation visible, since it would now push grey and
  // lengthen the history.
  calm->shallowColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
  ocean->SetSettings(calm);
  EXPECT_EQ(ShallowPushes(), pushes) << "the same asset again re-initialises nothing";

  ocean->SetSettings(rough);
  EXPECT_EQ(ocean->assignedSettings(), rough);
  EXPECT_TRUE(Shallow().ExactlyEquals(Color(0.9f, 0.8f, 0.7f, 1.0f)));

  ocean->SetSettings(nullptr);
  // With nothing assigned, settings() returns the shared default object, which is why the
  // comparison is by address.
  EXPECT_EQ(&ocean->settings(), Ocean::DefaultSettings().Get());
  EXPECT_TRUE(Shallow().ExactlyEquals(defaultShallow)) << "unset settings fall back to the defaults";
}

TEST_F(OceanTest, SceneWaterSettingsByKey) {
  Ref<WaterSettings> calm = MakeSettings(Color(0.1f, 0.1f, 0.1f, 1.0f));
  Ref<WaterSettings> storm = MakeSettings(Color(0.2f, 0.2f, 0.2f, 1.0f));
  auto* scene = engine::Scenode::Create("SceneSettings")->AddComponent<OceanSceneSettings>();
  // Key 20 is listed twice. The search stops at the first match, so the later calm entry is not
  // reached.
  scene->m_sceneWaterConfigs = {{10, calm}, {20, storm}, {20, calm}};

  scene->SetWaterSettingsByKey(20);
  EXPECT_EQ(scene->m_WaterSettings, nullptr) << "without a sea nothing happens";

  Ocean* ocean = MakeOcean();
  scene->SetWaterSettingsByKey(20);
  EXPECT_EQ(scene->m_WaterSettings, storm) << "the first entry with the key";
  EXPECT_EQ(ocean->assignedSettings(), storm);
  const int pushes = ShallowPushes();

  // A miss goes on to apply the component's own settings. Those are storm, which the ocean already
  // has, so its same-asset check ends the call without a push.
  scene->SetWaterSettingsByKey(99);
  EXPECT_EQ(scene->m_WaterSettings, storm) << "an unknown key keeps the component's settings";
  EXPECT_EQ(ocean->assignedSettings(), storm);
  EXPECT_EQ(ShallowPushes(), pushes) << "re-applying the settings shown already changes nothing";
}

TEST_F(OceanTest, LoadedWaterSettingsReachTheSeaAfterTheCompletionCallback) {
  PackageWithWater();
  Ocean* ocean = MakeOcean();
  // Starts as false, so a callback that never ran fails the check as well.
  bool defaultsSeenInCallback = false;
  auto handle = assets::AssetManager::LoadWaterSettingsAndSetupAsync("test/sea/calm", [&](const auto&) {
    // The load is complete here but the ocean has not received the settings yet. Code in such a
    // callback that looks at the sea still sees the previous state.
    defaultsSeenInCallback = ocean->assignedSettings() == nullptr;
  });
  ASSERT_NE(handle, nullptr);
  // Loading, callback and hand-over take engine frames, so the results are checked after these two
  // have passed.
  Frames(2);
  EXPECT_TRUE(defaultsSeenInCallback);
  EXPECT_EQ(ocean->assignedSettings(), handle->Result());
  EXPECT_TRUE(Shallow().ExactlyEquals(Color(0.0f, 1.0f, 0.0f, 1.0f)));
  EXPECT_TRUE(Shader::GetGlobalColor("_DeepColor").ExactlyEquals(Color(0.0f, 0.0f, 1.0f, 1.0f)));
  // The default count is 6 and the bundle says 3, so the length shows which settings the rebuild
  // read.
  ocean->InitWaves(true);
  EXPECT_EQ(ocean->waves().length(), 3) << "the loaded basic waves, regenerated";
  // Recycled last, because the checks above read handle->Result().
  handle->Recycle();
}

TEST_F(OceanTest, LoadedWaterSettingsWithoutALiveSeaAreLoggedNotApplied) {
  PackageWithWater();
  bool completed = false;
  auto handle = assets::AssetManager::LoadWaterSettingsAndSetupAsync(
      "test/sea/calm", [&](const auto&) { completed = true; });
  Frames(2);
  // The callback runs even with no sea to take the settings, so completion does not mean that they
  // were applied.
  EXPECT_TRUE(completed);
  EXPECT_TRUE(logs->Contains("[Ocean] No live sea to take the water settings"));
  if (handle) handle->Recycle();
}

}  // namespace
}  // namespace vg::island
