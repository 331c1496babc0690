// The worked examples of the screen adaptation and layout helpers, one row each: a portrait
// display counts as full screen and a ratio of exactly 1.0 does not, the background cover
// scale, the weak device's render resolution and its restoration, the scale modes of the aspect
// ratio fitter, the side margins, the width clamp, the safe area and the mirrored element.
#include <gtest/gtest.h>

#include <functional>

#include "device/FlexModeMgr.h"
#include "device/performance/PerformanceSuggestion.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/LayoutElement.h"
#include "ui/windows/AspectFullFitter.h"
#include "ui/layout/AspectRatioFitter.h"
#include "ui/windows/AspectScaleFitter.h"
#include "ui/layout/ClampMaxWidthLayout.h"
#include "ui/layout/LayoutElementReference.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/layout/SafeLayout.h"
#include "ui/windows/ScreenAdapter.h"
#include "ui/windows/UICanvasMatchScaler.h"
#include "ui/layout/UIRectAutoFit.h"

namespace vg::test {
namespace {

using engine::Screen;
using engine::Vector2;
using Level = device::PerformanceSuggestion::PerformanceLevel;
using ui::KR::UI::UIRectAutoFit;
using ui::KR::UISystem::AspectRatioFitter;

// Each public method below is one worked example, called through a member pointer by the single
// test at the end. They share one fixture instance, so the screen, the device level and any canvas
// left standing carry over from one example to the next; a method has to set whatever screen
// values it depends on. The methods must stay public: the test body belongs to a derived class,
// and C++ rejects `&ScreenAdaptationExamplesTest::Method` there for a protected member.
class ScreenAdaptationExamplesTest : public LayoutTest {
 public:
  void SetUp() override {
    LayoutTest::SetUp();
    device::RegisterDeviceServices();
  }

  // 1080 / 2340 = 0.4615 counts as full. The square screen sits exactly on the limit, so it pins
  // the comparison as strict. The Step after each resolution change gives the subscription a frame
  // to notice it before the ratio is read.
  void FullScreenThreshold() {
    ui::AspectFullFitter::SubscribeToScreenChanges();
    Screen::SetResolution(1080, 2340);
    Step();
    EXPECT_NEAR(ui::AspectFullFitter::Ratio(), 0.4615f, 1e-4f);
    EXPECT_TRUE(ui::AspectFullFitter::IsFull());
    Screen::SetResolution(1000, 1000);
    Step();
    EXPECT_FALSE(ui::AspectFullFitter::IsFull());
  }

  void BackgroundCoverScale() {
    Screen::SetResolution(1080, 2340);
    Step();  // the adapter measures once per frame
    auto* fitter = engine::Scenode::Create("Background")->AddComponent<ui::AspectScaleFitter>();
    const engine::Vector3 scale = fitter->node()->localScale();
    // The screen's height over width is 2340 / 1080 = 2.1667 and that of a 750 x 1334 layout is
    // 1.7787; 2.1667 / 1.7787 = 1.218. Only x and y grow, z stays at 1.
    EXPECT_NEAR(scale.x, 1.218f, 1e-3f);
    EXPECT_FLOAT_EQ(scale.y, scale.x);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);
  }

  void WeakDeviceResolution() {
    // The level is forced to Low before the scaler is added, so the result does not depend on the
    // machine running the test.
    device::PerformanceSuggestion::SetLevelDetector([] { return Level::Low; });
    Screen::SetResolution(1080, 2340);
    engine::Canvas* canvas = MakeScaledCanvas({750, 1334});
    canvas->node()->AddComponent<ui::UICanvasMatchScaler>();
    EXPECT_EQ(Screen::width(), 1080);  // not before the end of the frame
    Step();
    EXPECT_EQ(Screen::width(), 750);
    // The width drops to the canvas's 750 and the height keeps the screen's shape: 2340 x 750 /
    // 1080 = 1625.
    EXPECT_EQ(Screen::height(), 1625);
    EXPECT_TRUE(logs->Contains("Set 750x1625, Current: 750 x 1625 @ 60Hz"));
    // Raising the level must bring back the full 1080 x 2340, which the scaler can no longer read
    // from the screen, now at 750 x 1625.
    device::PerformanceSuggestion::OverridePerformanceLevel(static_cast<int>(Level::Mid));
    Step();
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 2340);
    engine::Object::DestroyImmediate(canvas->node());
  }

  void ScaleModes() {
    for (const auto& [mode, scale] : {std::pair{AspectRatioFitter::AspectMode::FitInParentByScale, 1.25f},
                                      std::pair{AspectRatioFitter::AspectMode::EnvelopeParentByScale, 1000.0f / 600.0f}}) {
      engine::Canvas* canvas = MakeCanvas("Canvas");
      engine::RectTransform* parent = MakeRect(canvas->node(), "Parent", {0, 0}, {1000, 1000});
      engine::RectTransform* child = MakeRect(parent->node(), "Child", {0, 0}, {10, 10});
      auto* fitter = child->node()->AddComponent<AspectRatioFitter>();
      fitter->SetAspectMode(mode);
      // The fitter replaces the 10 x 10 size with 800 x 600 and then reaches the parent by scale
      // alone. Fitting takes the smaller factor, 1000 / 800 = 1.25; enveloping takes the larger,
      // 1000 / 600 = 1.667. No Step is needed, as setting the mode applies it at once.
      EXPECT_EQ(child->rect().size(), (Vector2{800, 600}));
      EXPECT_NEAR(child->node()->localScale().x, scale, 1e-3f);
      EXPECT_NEAR(child->node()->localScale().y, scale, 1e-3f);
      EXPECT_NEAR(child->node()->localScale().z, scale, 1e-3f);
      engine::Object::DestroyImmediate(canvas->node());
    }
  }

  void SideMargins() {
    for (const auto& [width, margin] : {std::pair{875, 51.5f}, std::pair{700, 0.0f}}) {
      Screen::SetResolution(width, 1668);
      engine::Canvas* canvas = MakeScaledCanvas({750, 1334});
      engine::RectTransform* panel = MakeStretched(canvas->node(), "Panel");
      engine::RectTransform* middle = MakeRect(panel->node(), "Middle", {0, 0}, {500, 40});
      engine::RectTransform* stretched = MakeStretched(panel->node(), "Stretched");
      auto* fit = panel->node()->AddComponent<UIRectAutoFit>();
      // The second entry names no mode.
      fit->updateRectList = {{middle, UIRectAutoFit::ExtensionMode::Middle}, {stretched}};
      Step();
      if (margin == 0.0f) {  // below the base width nothing changes
        EXPECT_FLOAT_EQ(middle->sizeDelta().x, 500.0f);
        EXPECT_FLOAT_EQ(stretched->sizeDelta().x, 0.0f);
      } else {
        // At 875 the middle element becomes 875 - 2 x 51.5 = 772 wide. The stretched one gets
        // -103, because its sizeDelta is measured against the parent's width.
        EXPECT_FLOAT_EQ(middle->sizeDelta().x, width - 2 * margin);
        EXPECT_FLOAT_EQ(stretched->sizeDelta().x, -2 * margin);  // recognised from its anchors
      }
      EXPECT_FLOAT_EQ(middle->sizeDelta().y, 40.0f);
      engine::Object::DestroyImmediate(canvas->node());
    }
  }

  void WidthClamp() {
    // At 1600 a margin of 200 on both sides leaves 1200; at 1000 the child fills its parent. The
    // right margin is negative because offsetMax is measured from the right anchor.
    for (const auto& [width, margin] : {std::pair{1600.0f, 200.0f}, std::pair{1000.0f, 0.0f}}) {
      engine::Canvas* canvas = MakeCanvas("Canvas");
      engine::RectTransform* parent = MakeRect(canvas->node(), "Parent", {0, 0}, {width, 500});
      engine::RectTransform* child = MakeRect(parent->node(), "Child", {0, 0}, {10, 10});
      child->node()->AddComponent<ui::ClampMaxWidthLayout>();
      Step();
      EXPECT_FLOAT_EQ(child->offsetMin().x, margin);
      EXPECT_FLOAT_EQ(child->offsetMax().x, -margin);
      EXPECT_EQ(child->anchorMin(), (Vector2{0, 0}));
      EXPECT_EQ(child->anchorMax(), (Vector2{1, 1}));
      engine::Object::DestroyImmediate(canvas->node());
    }
  }

  void SafeArea() {
    Screen::SetResolution(1080, 2340);
    Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    Screen::SetSafeArea({0, 102, 1080, 2148});
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::RectTransform* safe = MakeRect(canvas->node(), "Safe", {0, 0}, {10, 10});
    safe->node()->AddComponent<ui::SafeLayout>();
    Step();
    EXPECT_EQ(safe->anchorMin(), (Vector2{0, 0}));  // the home indicator's inset is ignored
    EXPECT_FLOAT_EQ(safe->anchorMax().x, 1.0f);
    // The safe area ends at 102 + 2148 = 2250, and 2250 / 2340 = 0.9615, so only the 90 pixels at
    // the top are cut off.
    EXPECT_NEAR(safe->anchorMax().y, 0.9615f, 1e-4f);
  }

  void MirroredElement() {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::RectTransform* label = MakeRect(canvas->node(), "Label", {0, 0}, {10, 10});
    auto* element = label->node()->AddComponent<engine::LayoutElement>();
    element->SetPreferredWidth(120);
    element->SetFlexibleWidth(2);
    auto* reference = MakeRect(canvas->node(), "Background", {0, 0}, {10, 10})->node()->AddComponent<ui::LayoutElementReference>();
    reference->SetPadding({10, 10, 0, 0});
    reference->SetTarget(label);
    // The target's 120 plus 10 of padding on either side gives 140, while the flexible width
    // passes through without padding.
    EXPECT_FLOAT_EQ(reference->preferredWidth(), 140.0f);
    EXPECT_FLOAT_EQ(reference->flexibleWidth(), 2.0f);
  }
};

TEST_F(ScreenAdaptationExamplesTest, WorkedExamples) {
  const struct {
    const char* name;
    void (ScreenAdaptationExamplesTest::*run)();
  } examples[] = {
      {"ratio 0.4615 is full, exactly 1.0 is not", &ScreenAdaptationExamplesTest::FullScreenThreshold},
      {"AspectScaleFitter covers by 1.218", &ScreenAdaptationExamplesTest::BackgroundCoverScale},
      {"UICanvasMatchScaler asks 750x1625 on Low, restores at Mid", &ScreenAdaptationExamplesTest::WeakDeviceResolution},
      {"AspectRatioFitter scales by 1.25 and 1.667", &ScreenAdaptationExamplesTest::ScaleModes},
      {"UIRectAutoFit margin 51.5 at 875, nothing at 700", &ScreenAdaptationExamplesTest::SideMargins},
      {"ClampMaxWidthLayout 200 and -200 at 1600, 0 at 1000", &ScreenAdaptationExamplesTest::WidthClamp},
      {"SafeLayout anchor max y 0.9615", &ScreenAdaptationExamplesTest::SafeArea},
      {"LayoutElementReference reports 140", &ScreenAdaptationExamplesTest::MirroredElement},
  };
  for (const auto& example : examples) {
    // The trace adds the row's name to a failure message. EXPECT checks do not stop the test, so
    // the remaining rows still run.
    SCOPED_TRACE(example.name);
    (this->*example.run)();
  }
}

}  // namespace
}  // namespace vg::test
