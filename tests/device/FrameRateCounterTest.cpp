// The debug frame-rate counter: its label once per interval with the colour by rate, its place
// by anchor, the GUI scale to the reference resolution, and its absence outside debug builds.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/CoreTypes.h"
#include "core/startup/GameManager.h"
#include "device/FlexModeMgr.h"
#include "device/info/FrameRateCounter.h"
#include "engine/app/Screen.h"
#include "engine/imgui/GUI.h"
#include "engine/loop/Application.h"
#include "engine/object/TypeRegistry.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::device {
namespace {

class FrameRateCounterTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetResolution(2400, 1080);
  }
  engine::Ref<FrameRateCounterSystem> Counter(
      FrameRateCounterAnchorPosition anchor = FrameRateCounterAnchorPosition::TopLeft, float interval = 0.5f) {
    engine::Ref<FrameRateCounterStartup> startup = engine::Object::Create<FrameRateCounterStartup>();
    startup->m_UpdateInterval = interval;
    startup->m_AnchorPosition = anchor;
    engine::Ref<FrameRateCounterSystem> system = engine::Object::Create<FrameRateCounterSystem>();
    // Init takes the settings from the start-up, so the fields above must be set before it;
    // OnStart follows Init.
    system->Init(*startup);
    system->OnStart();
    return system;
  }
};

TEST_F(FrameRateCounterTest, LabelShowsRateAndFrameTimeOncePerInterval) {
  // An interval just below one second: the 55th frame, at one second, refreshes the label.
  engine::Ref<FrameRateCounterSystem> counter = Counter(FrameRateCounterAnchorPosition::TopLeft, 0.99f);
  // The label is checked before the step, so it has to be empty through 54 frames (54 / 55 = 0.982
  // s, under 0.99). The 55th brings the time to 1.0 s: 55 frames / 1.0 s = 55.00, and 1000 / 55 =
  // 18.18 ms. An interval of 0.99 instead of 1.0 keeps the result clear of rounding in the summed
  // frame times.
  for (int i = 0; i < 55; ++i) {
    EXPECT_EQ(counter->labelText(), "") << i;
    Step(1.0 / 55.0);
    counter->OnUpdate();
  }
  EXPECT_EQ(counter->labelText(), "<color=green>55.00</color> FPS\n18.18 <color=#8080ff>MS</color>");
  const std::string shown = counter->labelText();
  Step(0.1);
  counter->OnUpdate();
  EXPECT_EQ(counter->labelText(), shown) << "the label waits for the next interval";
}

TEST_F(FrameRateCounterTest, ColoursByRate) {
  EXPECT_STREQ(FrameRateCounterSystem::GetFpsTagColor(9.5f), "red");
  // Exactly 10 is already yellow, so red ends just below it; exactly 30 is green.
  EXPECT_STREQ(FrameRateCounterSystem::GetFpsTagColor(10.0f), "yellow");
  EXPECT_STREQ(FrameRateCounterSystem::GetFpsTagColor(20.0f), "yellow");
  EXPECT_STREQ(FrameRateCounterSystem::GetFpsTagColor(30.0f), "green");
}

TEST_F(FrameRateCounterTest, GuiPassScalesToTheReferenceAndDrawsOneLabel) {
  engine::Ref<FrameRateCounterSystem> counter = Counter(FrameRateCounterAnchorPosition::BottomRight);
  struct Case {
    int width, height;
    float scale;
  };
  // Both scales fit a 1920 x 1080 reference and the smaller of the two ratios. 2400 x 1080 gives
  // min(1.25, 1.0) = 1.0; 1080 x 2400 gives min(0.5625, 2.22) = 0.5625.
  for (const Case& c : {Case{2400, 1080, 1.0f}, Case{1080, 2400, 0.5625f}}) {
    engine::Screen::SetResolution(c.width, c.height);
    // Recorded labels would pile up across passes, so they are cleared to make the count below
    // apply to one pass.
    engine::GUI::ClearRecorded();
    counter->OnGUI();
    ASSERT_EQ(engine::GUI::recordedLabels().size(), 1u);
    const engine::GUILabelDraw& draw = engine::GUI::recordedLabels()[0];
    EXPECT_FLOAT_EQ(draw.matrix.m00, c.scale);
    EXPECT_EQ(draw.fontSize, 30);
    EXPECT_TRUE(draw.hasBackground);
    EXPECT_FLOAT_EQ(engine::GUI::matrix().m00, 1.0f) << "the matrix is restored";
  }
  engine::Screen::SetResolution(2400, 1080);
  // The resolution has just been changed from 1080 x 2400, so the rectangle is worked out again;
  // anchored bottom right, its far corner must meet the screen's corner.
  counter->UpdateAnchorPosition();
  const engine::Rect place = counter->position();
  EXPECT_FLOAT_EQ(place.x + place.width, 2400.0f);
  EXPECT_FLOAT_EQ(place.y + place.height, 1080.0f);
}

// The reference resolution comes from the start-up's data like its other fields.
TEST_F(FrameRateCounterTest, TheReferenceResolutionIsReadFromTheStartupsData) {
  // The registry lookup below needs the type registered first.
  RegisterFrameRateCounterTypes();
  engine::Ref<FrameRateCounterStartup> startup = engine::Object::Create<FrameRateCounterStartup>();
  engine::TypeRegistry::Instance().Find<FrameRateCounterStartup>()->ReadFields(
      *startup, nlohmann::json::parse(R"({"m_ReferenceResolution": [1200, 540], "m_UpdateInterval": 0.5})"));
  EXPECT_EQ(startup->referenceResolution().x, 1200.0f);
  engine::Ref<FrameRateCounterSystem> counter = engine::Object::Create<FrameRateCounterSystem>();
  counter->Init(*startup);
  counter->OnStart();
  engine::Screen::SetResolution(1200, 1080);  // narrower than the reference: scaled by the width
  engine::GUI::ClearRecorded();
  counter->OnGUI();
  ASSERT_EQ(engine::GUI::recordedLabels().size(), 1u);
  // Width gives 1200 / 1200 = 1, height 1080 / 540 = 2, and the smaller is used.
  EXPECT_FLOAT_EQ(engine::GUI::recordedLabels()[0].matrix.m00, 1.0f);
}

TEST_F(FrameRateCounterTest, OnlyDebugBuildsHaveTheCounter) {
  for (bool debug : {true, false}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    // SetUp has already run once, so a pass closes that runtime and opens a new one; the
    // framework's own TearDown closes the last. Services and files are then set up again for the
    // new runtime.
    TearDown();
    SetUp();
    RegisterDeviceServices();
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings", "m_TargetFrameRate": 30})");
    WriteResource("Settings/Startups/FrameRateCounterStartup",
                  R"({"type": "FrameRateCounterStartup", "m_Order": 0, "m_WakeupState": 1})");
    // Written before the root is added, because the systems are read right after AddComponent,
    // with no frame in between.
    data.Write("persistent/GameConfig.json", debug ? R"({"debug": true})" : R"({"debug": false})");
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("GameManager");
    auto* root = node->AddComponent<core::GameManager>("Settings");
    const auto& systems = root->Systems();
    const bool hasCounter = std::any_of(systems.begin(), systems.end(), [](const auto& system) {
      return dynamic_cast<FrameRateCounterSystem*>(system.Get()) != nullptr;
    });
    EXPECT_EQ(hasCounter, debug);
  }
}

}  // namespace
}  // namespace vg::device
