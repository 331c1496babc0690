// The safe area, the width clamp, the side margins, the limited content-size fitter and the
// mirrored layout element, each in the engine's layout pass (the Canvases phase of a frame).
#include <gtest/gtest.h>

#include "engine/base/Failure.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "ui/layout/ClampMaxWidthLayout.h"
#include "ui/layout/LayoutElementReference.h"
#include "ui/layout/LayoutTestSupport.h"
#include "ui/layout/LimitedContentSizeFitter.h"
#include "ui/layout/SafeLayout.h"
#include "ui/layout/UIRectAutoFit.h"

namespace vg::test {
namespace {

using engine::Screen;
using engine::ScreenOrientation;
using engine::Vector2;
using ui::KR::UI::UIRectAutoFit;

// Runs the layout helpers inside real frames: a test builds a canvas, sets up the component, calls
// Step for the layout pass and then reads anchors, offsets or size deltas. The auto-fit tests
// differ, as their component works when its panel is activated or Refresh is called, with no Step
// between. Screen size, orientation and safe area are shared engine state, so the tests that
// depend on them set them before building the hierarchy. Loops over cases destroy their canvas at
// the end of each pass, so that no earlier component takes part in the next one.
class LayoutHelpersTest : public LayoutTest {};

TEST_F(LayoutHelpersTest, TheSafeAreaAppliesTheInsetsOfTheOrientationWithThePaddingScaled) {
  // In portrait only the top edge moves: the safe area ends at 100 + 1800 = 1900, less 10 of
  // padding gives 1890 of 2000. Upside down the bottom moves as well, to 100 + 10 = 110. In
  // landscape only the left and right edges move, to 110 and 1800 - 10 = 1790 of 2000, and the
  // vertical anchors stay at 0 and 1. With a full safe area the padding alone remains, 10 and
  // 1990.
  struct Case {
    ScreenOrientation orientation;
    int width, height;
    engine::Rect safe;
    Vector2 anchorMin, anchorMax;
  };
  // Padding 10 on every side at a canvas scale of 1.
  const Case cases[] = {
      {ScreenOrientation::Portrait, 1000, 2000, {0, 100, 1000, 1800}, {0, 0}, {1, 1890.0f / 2000}},
      {ScreenOrientation::PortraitUpsideDown, 1000, 2000, {0, 100, 1000, 1800}, {0, 110.0f / 2000}, {1, 1890.0f / 2000}},
      {ScreenOrientation::LandscapeLeft, 2000, 1000, {100, 50, 1700, 900}, {110.0f / 2000, 0}, {1790.0f / 2000, 1}},
      {ScreenOrientation::LandscapeRight, 2000, 1000, {0, 0, 2000, 1000}, {10.0f / 2000, 0}, {1990.0f / 2000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    Screen::SetResolution(c.width, c.height);
    Screen::SetOrientation(c.orientation);
    Screen::SetSafeArea(c.safe);
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::RectTransform* rect = MakeRect(canvas->node(), "Safe", {30, 40}, {10, 10});
    // The rectangle starts displaced, with a size and a scale of 2, so the zero offsets and unit
    // scale checked below must have been written by the layout.
    rect->node()->SetLocalScale({2, 2, 2});
    auto* safe = rect->node()->AddComponent<ui::SafeLayout>();
    safe->SetPadding({10, 10, 10, 10});
    Step();
    EXPECT_NEAR(rect->anchorMin().x, c.anchorMin.x, 1e-5f);
    EXPECT_NEAR(rect->anchorMin().y, c.anchorMin.y, 1e-5f);
    EXPECT_NEAR(rect->anchorMax().x, c.anchorMax.x, 1e-5f);
    EXPECT_NEAR(rect->anchorMax().y, c.anchorMax.y, 1e-5f);
    EXPECT_EQ(rect->offsetMin(), (Vector2{0, 0}));
    EXPECT_EQ(rect->offsetMax(), (Vector2{0, 0}));
    EXPECT_EQ(rect->node()->localScale(), (engine::Vector3{1, 1, 1}));
    engine::Object::DestroyImmediate(canvas->node());
  }
}

TEST_F(LayoutHelpersTest, TurningTheScreenAppliesTheSafeAreaInTheSameFrame) {
  Screen::SetResolution(1000, 2000);
  Screen::SetOrientation(ScreenOrientation::Portrait);
  Screen::SetSafeArea({0, 0, 1000, 1900});
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::RectTransform* rect = MakeRect(canvas->node(), "Safe", {0, 0}, {10, 10});
  rect->node()->AddComponent<ui::SafeLayout>();
  Step();
  // Without padding the top anchor is simply 1900 / 2000.
  EXPECT_FLOAT_EQ(rect->anchorMax().y, 0.95f);
  // Upside down the notch is at the bottom; nothing else marks the layout.
  Screen::SetSafeArea({0, 100, 1000, 1900});
  // The safe area now runs from 100 to 2000, so the anchors become 100 / 2000 = 0.05 and 1.
  Screen::SetOrientation(ScreenOrientation::PortraitUpsideDown);
  Step();
  EXPECT_FLOAT_EQ(rect->anchorMin().y, 0.05f);
  EXPECT_FLOAT_EQ(rect->anchorMax().y, 1.0f);
}

TEST_F(LayoutHelpersTest, TheWidthClampFollowsTheParentAndKeepsTheVerticalOffsets) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::RectTransform* parent = MakeRect(canvas->node(), "Parent", {0, 0}, {1600, 500});
  engine::RectTransform* child = MakeRect(parent->node(), "Child", {0, 0}, {10, 10});
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetOffsetMin({0, 20});
  child->SetOffsetMax({0, -30});
  auto* clamp = child->node()->AddComponent<ui::ClampMaxWidthLayout>();
  Step();
  // The spare width is split between both sides: 200 + 200 off 1600 leaves 1200. At a parent width
  // of 2000 the same limit of 1200 gives 400 a side.
  EXPECT_EQ(child->offsetMin(), (Vector2{200, 20}));
  EXPECT_EQ(child->offsetMax(), (Vector2{-200, -30}));
  parent->SetSizeDelta({2000, 500});
  Step();
  EXPECT_FLOAT_EQ(child->offsetMin().x, 400.0f);
  clamp->m_MaxWidth = 0;  // no limit
  // Resizing the parent gives the clamp a reason to run again after the direct write to its field.
  // With the old limit of 1200 the offset would be 450.
  parent->SetSizeDelta({2100, 500});
  Step();
  EXPECT_FLOAT_EQ(child->offsetMin().x, 0.0f);
  EXPECT_FLOAT_EQ(child->offsetMax().x, 0.0f);
}

// Fixture for the auto-fit component, which narrows its listed targets by a margin on each side.
// The pointers refer to the latest MakeFit call and end with its canvas.
class RectAutoFitTest : public LayoutTest {
 protected:
  // A panel as wide as the screen, with a centred child 500 wide and a stretched child.
  UIRectAutoFit* MakeFit(int width) {
    Screen::SetResolution(width, 1668);
    engine::Canvas* canvas = MakeScaledCanvas();
    panel = MakeStretched(canvas->node(), "Panel");
    middle = MakeRect(panel->node(), "Middle", {0, 0}, {500, 40});
    stretched = MakeStretched(panel->node(), "Stretched");
    // The panel is inactive while the component is added and filled in, so a test can still change
    // its settings before activation starts the first fit.
    panel->node()->SetActive(false);
    auto* fit = panel->node()->AddComponent<UIRectAutoFit>();
    // The centred target starts with the mode None, which the component resolves from the anchors.
    fit->updateRectList = {{middle, UIRectAutoFit::ExtensionMode::None}, {stretched}};
    return fit;
  }
  engine::RectTransform* panel = nullptr;
  engine::RectTransform* middle = nullptr;
  engine::RectTransform* stretched = nullptr;
};

TEST_F(RectAutoFitTest, EachBoundIncreaseGivesItsMarginsToCentredAndStretchedTargets) {
  struct Case {
    UIRectAutoFit::BoundIncreaseType mode;
    int width;
    float middleWidth, stretchedDelta;
  };
  using B = UIRectAutoFit::BoundIncreaseType;
  // The deltas cover both sides, so -103 means 51.5 a side and -160 the maximum of 80 a side. For
  // the parent mode, 800 is below the threshold of 864, so the targets get the base width less
  // twice 23: 750 - 46 = 704. The stretched one reaches the same 704 through a delta of -96 from
  // 800. At 900 the threshold is passed and the maximum applies.
  const Case cases[] = {
      {B::ScalePixelIncreaseForUIRoot, 875, 875 - 103, -103},
      {B::ScalePixelIncreaseForUIRoot, 1200, 1200 - 160, -160},  // clamped at maxBound 80
      {B::StaticScaleForUIRoot, 1000, 1000 - 54, -54},            // 1000 x 0.027
      {B::StaticScaleForUIRoot, 750, 750 - 46, -46},              // 20.25 clamped up to 23
      // Own width against base + (80 - 23) x 2 = 864.
      {B::StaticPixelIncreaseOfParent, 800, 750 - 46, 750 - 800 - 46},
      {B::StaticPixelIncreaseOfParent, 900, 900 - 160, -160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.width);
    UIRectAutoFit* fit = MakeFit(c.width);
    fit->boundIncrease = c.mode;
    // Activation alone does the fitting; the sizes are read without a frame in between.
    panel->node()->SetActive(true);
    EXPECT_FLOAT_EQ(middle->sizeDelta().x, c.middleWidth);
    EXPECT_FLOAT_EQ(stretched->sizeDelta().x, c.stretchedDelta);
    EXPECT_FLOAT_EQ(middle->sizeDelta().y, 40.0f);
    engine::Object::DestroyImmediate(panel->node()->parent());
  }
}

TEST_F(RectAutoFitTest, AnotherFitTypeOrAnUnrecognisedTargetIsLeftAloneAndTheModeIsResolvedOnce) {
  UIRectAutoFit* fit = MakeFit(875);
  fit->fitType = static_cast<UIRectAutoFit::FitType>(1);
  // The foreign fit type leaves the width at 500, yet this activation already settles the target's
  // extension mode.
  panel->node()->SetActive(true);
  EXPECT_FLOAT_EQ(middle->sizeDelta().x, 500.0f);
  // Resolved from the anchors already: moving them later does not change the mode.
  middle->SetAnchorMin({0.2f, 0.5f});
  middle->SetAnchorMax({0.2f, 0.5f});
  fit->fitType = UIRectAutoFit::FitType::Wide;
  // The target keeps its mode Middle, so the width is still 875 - 103 = 772 although the anchors
  // now sit at 0.2.
  fit->Refresh();
  EXPECT_FLOAT_EQ(middle->sizeDelta().x, 875 - 103);
  EXPECT_EQ(fit->updateRectList[0].m_extensionMode, UIRectAutoFit::ExtensionMode::Middle);
}

TEST_F(RectAutoFitTest, BoundsTheWrongWayRoundRaiseTheArgumentErrorAndItselfAsTargetIsRefused) {
  UIRectAutoFit* fit = MakeFit(875);
  fit->updateRectList[0].minBound = 90;  // above maxBound 80
  EXPECT_THROW(fit->Refresh(), engine::InvalidArgumentFailure);

  // Replacing the list also drops the entry with the crossed bounds, which would throw again. The
  // panel comes first to show that refusing it does not stop the targets after it.
  fit->updateRectList = {{panel}, {middle}};
  fit->boundIncrease = UIRectAutoFit::BoundIncreaseType::StaticPixelIncreaseOfParent;
  fit->Refresh();
  EXPECT_TRUE(logs->Contains("当前界面将自身作为了子适配元素，请检查后移除"));
  // The panel's 875 is above 864, so the maximum of 80 a side applies.
  EXPECT_FLOAT_EQ(middle->sizeDelta().x, 875 - 160);
  EXPECT_FLOAT_EQ(panel->sizeDelta().x, 0.0f);
}

TEST_F(LayoutHelpersTest, TheLimitedFitterClampsBothAxesAfterEachStep) {
  // Each axis is limited by the maximum first and the minimum second. For 400..200 the preferred
  // 300 drops to 200 and then rises to 400; for 100..50 it drops to 50 and rises to 100.
  struct Case {
    float minWidth, maxWidth, minHeight, maxHeight;
    Vector2 size;
  };
  // Preferred 300 x 50 from a layout element.
  const Case cases[] = {
      {0, 0, 0, 0, {0, 0}},            // the limits left at 0 collapse the rectangle
      {0, 200, 80, 500, {200, 80}},    // above the maximum, below the minimum
      {400, 200, 0, 100, {400, 50}},   // the minimum wins when the limits cross, after both steps
      {100, 50, 0, 100, {100, 50}},    // also from above the maximum
      {0, 1000, 0, 1000, {300, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minWidth << ".." << c.maxWidth);
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::RectTransform* rect = MakeRect(canvas->node(), "Fitted", {0, 0}, {10, 10});
    auto* element = rect->node()->AddComponent<engine::LayoutElement>();
    element->SetPreferredWidth(300);
    element->SetPreferredHeight(50);
    // Inactive until the limits are set, because the fitter would otherwise start with limits of
    // 0.
    rect->node()->SetActive(false);
    auto* fitter = rect->node()->AddComponent<ui::LimitedContentSizeFitter>();
    fitter->m_minWidth = c.minWidth;
    fitter->m_maxWidth = c.maxWidth;
    fitter->m_minHeight = c.minHeight;
    fitter->m_maxHeight = c.maxHeight;
    fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    rect->node()->SetActive(true);
    Step();
    EXPECT_EQ(rect->sizeDelta(), c.size);
    engine::Object::DestroyImmediate(canvas->node());
  }
}

TEST_F(LayoutHelpersTest, TheReferenceMirrorsItsTargetAndItsListenerFollowsTheTarget) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  engine::RectTransform* label = MakeRect(canvas->node(), "Label", {0, 0}, {120, 30});
  auto* element = label->node()->AddComponent<engine::LayoutElement>();
  element->SetMinWidth(50);
  element->SetPreferredWidth(120);
  element->SetPreferredHeight(30);
  element->SetFlexibleHeight(3);
  engine::RectTransform* other = MakeRect(canvas->node(), "Other", {0, 0}, {10, 10});
  engine::RectTransform* background = MakeRect(canvas->node(), "Background", {0, 0}, {10, 10});
  // This engine fitter sizes the background from its layout values, which is how the mirrored
  // preferred width becomes a visible size.
  auto* fitter = background->node()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);

  // Without a target no listener is made.
  auto* reference = background->node()->AddComponent<ui::LayoutElementReference>();
  EXPECT_EQ(reference->listener(), nullptr);
  EXPECT_EQ(label->GetComponent<ui::LayoutElementListener>(), nullptr);

  reference->SetPadding({10, 10, 4, 6});
  // Setting the target puts a listener on the label's node, not on the background, so that it sees
  // the label's changes.
  reference->SetTarget(label);
  ui::LayoutElementListener* listener = label->GetComponent<ui::LayoutElementListener>();
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->reference(), reference);
  EXPECT_EQ(listener->GetHideFlags(), engine::HideFlags::HideAndDontSave);
  // The padding adds 10 + 10 to widths and 4 + 6 to heights: 50 becomes 70, 120 becomes 140 and 30
  // becomes 40. The flexible height is passed on without padding.
  EXPECT_FLOAT_EQ(reference->minWidth(), 70.0f);
  EXPECT_FLOAT_EQ(reference->preferredWidth(), 140.0f);
  EXPECT_FLOAT_EQ(reference->preferredHeight(), 40.0f);
  EXPECT_FLOAT_EQ(reference->flexibleHeight(), 3.0f);
  EXPECT_EQ(reference->layoutPriority(), 0);
  Step();
  EXPECT_FLOAT_EQ(background->sizeDelta().x, 140.0f);

  // A size change of the target relayouts the reference: the label's element changed meanwhile
  // without telling the background.
  element->SetPreferredWidth(200);
  // This resize is what reaches the listener; the fitted width then becomes 200 + 20 = 220.
  label->SetSizeDelta({200, 30});
  Step();
  EXPECT_FLOAT_EQ(background->sizeDelta().x, 220.0f);

  // A new target takes the listener; the old one goes at the end of the frame.
  reference->SetTarget(other);
  EXPECT_NE(other->GetComponent<ui::LayoutElementListener>(), nullptr);
  // The new listener exists at once, but the old one is removed only with the frame, so its
  // absence can be checked only after this.
  Step();
  EXPECT_EQ(label->GetComponent<ui::LayoutElementListener>(), nullptr);
  // Disabled and enabled again in one frame: one live listener on the target.
  reference->SetEnabled(false);
  reference->SetEnabled(true);
  Step();
  // All listeners are collected, because GetComponent returns a single one and would hide a
  // duplicate left by the quick switch.
  std::vector<ui::LayoutElementListener*> listeners;
  other->node()->GetComponents(listeners);
  EXPECT_EQ(listeners.size(), 1u);
  EXPECT_EQ(other->GetComponent<ui::LayoutElementListener>()->reference(), reference);
}

}  // namespace
}  // namespace vg::test
