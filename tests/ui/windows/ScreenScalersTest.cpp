// The background cover scale on screens of both shapes and its subscription, and the weak
// device's render resolution: the landscape target, Mid and High doing nothing, the restoration
// on a level change and nothing at all while the screen has no size.
#include <gtest/gtest.h>

#include "device/FlexModeMgr.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/scene/Scenode.h"
#include "ui/windows/AspectScaleFitter.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/windows/UICanvasMatchScaler.h"

namespace vg::test {
namespace {

using engine::Screen;
using Level = device::PerformanceSuggestion::PerformanceLevel;

class ScreenScalersTest : public LayoutTest {
 protected:
  // The device services are registered on top of the running engine, so the base set-up has to
  // come first.
  void SetUp() override {
    LayoutTest::SetUp();
    device::RegisterDeviceServices();
  }
  // The detector stands in for the real measurement of the device. Installing another one for the
  // next case is how the Mid and High loop below changes the level.
  void UseLevel(Level level) {
    device::PerformanceSuggestion::SetLevelDetector([level] { return level; });
  }
  void MakeMatchScaler() { MakeScaledCanvas({750, 1334})->node()->AddComponent<ui::UICanvasMatchScaler>(); }
};

// The scale is the larger ratio over the smaller one, so it never falls below 1. The design ratio
// is 750 / 1334 = 0.562; at 1080x2340 the screen ratio is 0.462 and the scale 1.218, at 2340x1080
// it is 2.167 and the scale 3.854.
TEST_F(ScreenScalersTest, TheBackgroundCoversTheScreenAndStopsListeningWhenDisabled) {
  struct Case {
    int width, height;
    float scale;
  };
  const float design = 750.0f / 1334.0f;
  for (const Case c : {Case{1080, 2340, design / (1080.0f / 2340.0f)}, Case{2340, 1080, (2340.0f / 1080.0f) / design},
                       Case{750, 1334, 1.0f}}) {
    Screen::SetResolution(c.width, c.height);
    Step();
    auto* fitter = engine::Scenode::Create("Background")->AddComponent<ui::AspectScaleFitter>();
    EXPECT_NEAR(fitter->node()->localScale().x, c.scale, 1e-4f) << c.width << "x" << c.height;
    EXPECT_GE(fitter->node()->localScale().y, 1.0f);
    engine::Object::DestroyImmediate(fitter->node());
  }
  auto* fitter = engine::Scenode::Create("Background")->AddComponent<ui::AspectScaleFitter>();
  // Disabled before the size changes, so the unchanged scale after the step proves that the
  // subscription is gone.
  fitter->SetEnabled(false);
  const float before = fitter->node()->localScale().x;
  Screen::SetResolution(1080, 2340);
  Step();
  EXPECT_FLOAT_EQ(fitter->node()->localScale().x, before);
  fitter->SetEnabled(true);  // called at once with the current ratio
  EXPECT_NEAR(fitter->node()->localScale().x, design / (1080.0f / 2340.0f), 1e-4f);
  // A screen without height gives no ratio to cover: the scale stays.
  Screen::SetResolution(1080, 0);
  Step();
  EXPECT_NEAR(fitter->node()->localScale().x, design / (1080.0f / 2340.0f), 1e-4f);
}

TEST_F(ScreenScalersTest, OnAWideScreenTheHeightStaysAndAtMidOrHighNothingIsRequested) {
  UseLevel(Level::Low);
  Screen::SetResolution(2340, 1080);
  MakeMatchScaler();
  Step();
  // 1334 x 2.1667 is 2890.33, and the cast cuts it to 2890.
  EXPECT_EQ(Screen::width(), static_cast<int>(1334.0f * (2340.0f / 1080.0f)));
  EXPECT_EQ(Screen::height(), 1334);

  for (Level level : {Level::Mid, Level::High}) {
    UseLevel(level);
    Screen::SetResolution(1080, 2340);
    // Counted after the test's own SetResolution, so only a request made by the scaler could raise
    // the number.
    const int requests = Screen::resolutionRequestCount();
    MakeMatchScaler();
    Step();
    EXPECT_EQ(Screen::resolutionRequestCount(), requests);
    EXPECT_EQ(Screen::width(), 1080);
  }
}

// At Low the width becomes the design's 750 and the height follows the screen's shape: 750 x 2340
// / 1080 = 1625. High must then return to 1080x2340, the size seen before any reduction, not to
// the reduced one.
TEST_F(ScreenScalersTest, ALevelChangeReadsTheLevelAgainAndRestoresTheSizeFirstSeen) {
  UseLevel(Level::Mid);
  Screen::SetResolution(1080, 2340);
  MakeMatchScaler();
  Step();
  EXPECT_EQ(Screen::width(), 1080);
  device::PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::Low));
  Step();
  EXPECT_EQ(Screen::width(), 750);
  EXPECT_EQ(Screen::height(), 1625);
  device::PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::High));
  // The override has already been made, but a requested resolution takes effect only when the
  // frame ends, so the old size is still read here.
  EXPECT_EQ(Screen::width(), 750);  // at the end of the frame
  Step();
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 2340);
  EXPECT_TRUE(logs->Contains("Set 1080x2340, Current: 1080 x 2340 @ 60Hz"));
}

// The level is Low on purpose: at Mid or High no request would be made anyway, and the missing
// size would not be tested.
TEST_F(ScreenScalersTest, WithoutAScreenSizeNothingIsRequested) {
  UseLevel(Level::Low);
  Screen::SetResolution(0, 0);
  const int requests = Screen::resolutionRequestCount();
  MakeMatchScaler();
  Frames(2);
  EXPECT_EQ(Screen::resolutionRequestCount(), requests);
  EXPECT_FALSE(logs->Contains("Set "));
  EXPECT_FALSE(logs->Contains("invalid size"));
}

}  // namespace
}  // namespace vg::test
