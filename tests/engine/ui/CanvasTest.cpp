#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/loop/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIRuntime.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::Canvas;
using engine::CanvasGroup;
using engine::CanvasScaler;
using engine::Vector2;

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, RootCanvasCoversTheScreenAndFollowsItsSizeAndScale) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* rect = canvas->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->rect().size(), Vector2(1920, 1080));
  EXPECT_EQ(canvas->node()->position(), engine::Vector3(960, 540, 0));

  auto* scaler = canvas->node()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {960, 540};
  engine::Screen::SetResolution(2880, 1620);
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3.0f);
  EXPECT_EQ(rect->rect().size(), Vector2(960, 540));
  EXPECT_EQ(canvas->node()->localScale(), engine::Vector3(3, 3, 3));
}

TEST_F(CanvasTest, ScalerMatchModes) {
  CanvasScaler scaler;
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1000, 500};
  struct Case {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    Vector2 screen;
    float expected;
  };
  using M = CanvasScaler::ScreenMatchMode;
  const Case cases[] = {
      {M::MatchWidthOrHeight, 0, {2000, 2000}, 2},    // width only
      {M::MatchWidthOrHeight, 1, {2000, 2000}, 4},    // height only
      {M::MatchWidthOrHeight, 0.5f, {2000, 2000}, 2.828427f},  // geometric mean
      {M::Expand, 0, {2000, 2000}, 2},
      {M::Shrink, 0, {2000, 2000}, 4},
      {M::MatchWidthOrHeight, 0, {0, 0}, 1},          // no screen: unscaled
  };
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen, 0), c.expected, 1e-4) << static_cast<int>(c.mode) << " " << c.match;
  }
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({100, 100}, 192), 2.0f);
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({100, 100}, 0), 1.0f);  // fallback dpi 96
}

TEST_F(CanvasTest, NestedCanvasesInheritSortingUnlessTheyOverride) {
  Canvas* root = MakeCanvas("Root", 5);
  Canvas* nested = MakeCanvas("Nested", 9, root->node());
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root);
  EXPECT_EQ(nested->sortingOrder(), 5);
  nested->SetOverrideSorting(true);
  EXPECT_EQ(nested->sortingOrder(), 9);
  root->SetScaleFactor(2);
  EXPECT_EQ(nested->scaleFactor(), 2.0f);
  root->SetEnabled(false);
  EXPECT_TRUE(nested->isRootCanvas());
}

TEST_F(CanvasTest, CanvasGroupsNest) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* outer = canvas->node()->AddComponent<CanvasGroup>();
  engine::RectTransform* panel = MakeRect(canvas->node(), "Panel", {0, 0}, {10, 10});
  auto* inner = panel->node()->AddComponent<CanvasGroup>();
  engine::RectTransform* leaf = MakeRect(panel->node(), "Leaf", {0, 0}, {10, 10});
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->node()), 0.25f);
  outer->SetInteractable(false);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf->node()));
  inner->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->node()), 0.5f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf->node()));
  inner->SetEnabled(false);  // a disabled group counts for nothing
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->node()), 0.5f);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf->node()));
}

TEST_F(CanvasTest, WillRenderCanvasesRunsOncePerFrameAfterTheCanvasUpdate) {
  Canvas* canvas = MakeCanvas("Canvas");
  engine::Image* image = MakeImage(canvas->node(), "Image", {0, 0}, {10, 10});
  int raised = 0;
  int rebuildsSeen = -1;
  Canvas::willRenderCanvases().Add([&] {
    ++raised;
    rebuildsSeen = image->geometryRebuilds();
  });
  image->SetColor(engine::Color::red);
  Step();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(rebuildsSeen, 1);  // the graphic was rebuilt before the event
  Step();
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(image->geometryRebuilds(), 1);  // nothing dirty: no rebuild
  const auto names = runtime().Loop().PhaseNames();
  const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  EXPECT_LT(at("LateUpdate"), at("Canvases"));
  EXPECT_LT(at("Canvases"), at("GUI"));
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

TEST_F(CanvasTest, FinalDestructionDoesNotBringTheUiStateBack) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  MakeImage(canvas->node(), "Image", {0, 0}, {10, 10});
  ASSERT_NE(runtime().FindExtension<engine::UIRuntime>(), nullptr);
  ShutDownRuntime();
  EXPECT_EQ(runtime().FindExtension<engine::UIRuntime>(), nullptr);
  EXPECT_FALSE(runtime().Loop().HasPhase("Canvases"));
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

TEST_F(CanvasTest, UiElementsStayOutOfThePerFrameCalls) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  const std::size_t before = runtime().Behaviours().Count();
  for (int i = 0; i < 10; ++i) MakeImage(canvas->node(), "Image" + std::to_string(i), {0, 0}, {1, 1});
  EXPECT_EQ(runtime().Behaviours().Count(), before);
  canvas->node()->AddComponent<engine::CanvasScaler>();  // it works in Update
  EXPECT_EQ(runtime().Behaviours().Count(), before + 1);
}

}  // namespace
}  // namespace vg::test
