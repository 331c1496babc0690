// One ocean at a time (a second one switches itself off), windows that preview other water and
// put it back, the dressing switch, and the per-scene settings picked by performance level.

#include <gtest/gtest.h>

#include "device/performance/PerformanceSuggestion.h"
#include "island/ocean/OceanFixture.h"
#include "island/ocean/OceanSceneSettings.h"

namespace vg::island {
namespace {

using engine::Ref;
using Level = device::PerformanceSuggestion::PerformanceLevel;

// Checks which ocean holds the static instance and which settings it shows as windows open and
// close and scene components switch on. The first ocean takes the instance and keeps it even while
// disabled. OpenUI marks the settings to return to, and CloseUI goes back to them once. Scene
// settings act on the live ocean when their node becomes active or RefreshWater is called: the
// performance level selects an entry by key, with the component's own settings as the fallback.
class OceanLifecycleTest : public test::OceanFixture {
 protected:
  // The level detector is static and would carry over into the next test, so it is reset here
  // before the fixture is torn down.
  void TearDown() override {
    device::PerformanceSuggestion::ResetForTests();
    OceanFixture::TearDown();
  }
  static Ref<WaterSettings> Settings(float shallowRed) {
    Ref<WaterSettings> s = engine::Object::Create<WaterSettings>();
    s->shallowColor = engine::Color(shallowRed, 0, 0, 1);
    // The red value doubles as the seed, 0.3 giving 300, so two settings differ both in the pushed
    // colour and in the waves they generate.
    s->waveRandomSeed = static_cast<int>(shallowRed * 1000.0f);
    return s;
  }
  static void SetLevel(Level level) {
    // The level is captured by copy because the detector is called after this function has
    // returned.
    device::PerformanceSuggestion::SetLevelDetector([level] { return level; });
  }
  static OceanSceneSettings* MakeSceneSettings(Ref<WaterSettings> own, std::vector<SceneWaterConfig> configs,
                                               bool enableOcean = true) {
    Ref<engine::Scenode> node = engine::Scenode::Create("SceneSettings");
    // The component applies itself when its node becomes active. The node stays inactive until the
    // fields are filled, or it would act on empty ones.
    node->SetActive(false);
    auto* scene = node->AddComponent<OceanSceneSettings>();
    scene->m_WaterSettings = std::move(own);
    scene->m_sceneWaterConfigs = std::move(configs);
    scene->m_EnableOcean = enableOcean;
    node->SetActive(true);
    return scene;
  }
};

TEST_F(OceanLifecycleTest, ASecondOceanLogsAndStaysDisabledEvenWhileTheFirstIsDisabled) {
  Ocean* first = MakeOcean();
  Ocean* second = MakeOcean();
  EXPECT_EQ(logs->Count("Multiple ocean components is not allowed to exist in the same time."), 1);
  EXPECT_FALSE(second->enabled());
  EXPECT_FALSE(second->waves().isCreated()) << "the second one initialised nothing";
  EXPECT_EQ(Ocean::Instance(), first);

  // Disabling the first ocean does not free the instance, so the second one's attempt to enable is
  // refused again.
  first->SetEnabled(false);
  second->SetEnabled(true);
  EXPECT_FALSE(second->enabled()) << "a disabled but alive ocean keeps the instance";
  first->SetEnabled(true);
  EXPECT_EQ(Ocean::Instance(), first);
  EXPECT_EQ(first->waves().length(), 6);
}

TEST_F(OceanLifecycleTest, OneCloseUIUndoesEverySettingsChangeSinceOpenUI) {
  Ocean* ocean = MakeOcean();
  Ref<engine::Scenode> shapan = engine::Scenode::Create("Shapan");
  Ref<engine::Scenode> home = engine::Scenode::Create("Home");
  ocean->ShapanSetting = shapan;
  ocean->HomeSetting = home;
  Ref<WaterSettings> shown = Settings(0.1f);
  ocean->SetSettings(shown);

  ocean->CloseUI();
  EXPECT_TRUE(shapan->activeSelf()) << "CloseUI without OpenUI does nothing";

  ocean->OpenUI();
  // With two changes in a row, going back one step would show 0.2; CloseUI has to return to the
  // settings from before OpenUI.
  ocean->SetSettings(Settings(0.2f));
  ocean->SetSettings(Settings(0.3f));
  ocean->SwitchToShapan();
  EXPECT_TRUE(shapan->activeSelf());
  EXPECT_FALSE(home->activeSelf());
  ocean->CloseUI();
  EXPECT_EQ(ocean->assignedSettings(), shown);
  EXPECT_FLOAT_EQ(Global("_ShallowColor").x, 0.1f);
  EXPECT_FALSE(shapan->activeSelf());
  EXPECT_FALSE(home->activeSelf());

  // There is no new OpenUI here, so the CloseUI below has nothing to restore and 0.4 stays.
  ocean->SwitchToHome();
  EXPECT_TRUE(home->activeSelf());
  ocean->SetSettings(Settings(0.4f));
  ocean->CloseUI();
  EXPECT_FLOAT_EQ(Global("_ShallowColor").x, 0.4f) << "the remembered settings are forgotten";
}

TEST_F(OceanLifecycleTest, AHighDevicePicksEntryThreeAndRegeneratesBothWaveSets) {
  Ocean* ocean = MakeOcean();
  // Copies are kept because the arrays are rebuilt when new settings arrive.
  const Wave defaultFirst = ocean->waves()[0];
  const BuildWaveBuoyancy defaultBuilding = ocean->buildingWaveBuoyancys()[0];
  Ref<WaterSettings> low = Settings(0.1f);
  Ref<WaterSettings> high = Settings(0.3f);
  Ref<WaterSettings> own = Settings(0.5f);
  SetLevel(Level::High);
  // The keys stand for performance levels, not list positions: High matches key 3, which is the
  // second entry here.
  MakeSceneSettings(own, {{1, low}, {3, high}});
  EXPECT_EQ(ocean->assignedSettings(), high);
  EXPECT_FALSE(ocean->waves()[0] == defaultFirst) << "sea waves regenerated from seed 300";
  EXPECT_FALSE(ocean->buildingWaveBuoyancys()[0] == defaultBuilding) << "building waves regenerated";

  SetLevel(Level::Unknown);
  MakeSceneSettings(own, {{1, low}, {3, high}});
  EXPECT_EQ(ocean->assignedSettings(), own) << "no entry 0: the component's own settings";
}

TEST_F(OceanLifecycleTest, AnEntryWithoutSettingsKeepsTheSeaButStillSetsItsEnabledState) {
  Ocean* ocean = MakeOcean();
  Ref<WaterSettings> shown = Settings(0.2f);
  ocean->SetSettings(shown);
  SetLevel(Level::Mid);
  // Mid finds key 2, whose settings are null. The match rules out the fallback, so the component's
  // own 0.6 settings are not shown either, while the false flag still disables the ocean.
  OceanSceneSettings* scene = MakeSceneSettings(Settings(0.6f), {{2, nullptr}}, false);
  EXPECT_EQ(ocean->assignedSettings(), shown);
  EXPECT_FALSE(ocean->enabled());
  EXPECT_EQ(Ocean::Instance(), ocean);

  scene->m_EnableOcean = true;
  scene->RefreshWater();
  EXPECT_TRUE(ocean->enabled());
}

TEST_F(OceanLifecycleTest, WithoutAnOceanTheSceneSettingsDoNothing) {
  Ref<WaterSettings> own = Settings(0.2f);
  // Key 0 is listed, yet without a live ocean even the component's own field stays as it was.
  OceanSceneSettings* scene = MakeSceneSettings(own, {{0, Settings(0.7f)}});
  scene->SetWaterSettingsByKey(0);
  EXPECT_EQ(scene->m_WaterSettings, own);
  EXPECT_EQ(Ocean::Instance(), nullptr);
}

}  // namespace
}  // namespace vg::island
