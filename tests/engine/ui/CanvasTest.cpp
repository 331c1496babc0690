/*
 * Checks how a canvas sizes, places, scales and sorts itself, how canvas groups combine, and where
 * the canvas phase sits in the frame. The tests build small node trees with the UiTest helpers,
 * change a property and read the result back. Sizes and positions that depend on the screen or a
 * camera are read after Step(), which runs a frame, while sorting, root lookup and group queries
 * answer without one. The last tests cover shutdown and the number of registered behaviours.
 */
#include "engine/app/Screen.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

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
  // One canvas unit is one pixel here, so the node sits at half of 1920 x 1080.
  EXPECT_EQ(canvas->node()->position(), engine::Vector3(960, 540, 0));

  auto* scaler = canvas->node()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {960, 540};
  engine::Screen::SetResolution(2880, 1620);
  // The scaler acts during the frame. 2880 / 960 and 1620 / 540 both give 3, so the result does
  // not depend on how width and height are matched. The rect shrinks to 2880 / 3 by 1620 / 3 while
  // the node's scale grows to 3, which still fills the screen.
  Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3.0f);
  EXPECT_EQ(rect->rect().size(), Vector2(960, 540));
  EXPECT_EQ(canvas->node()->localScale(), engine::Vector3(3, 3, 3));
}

// A ScreenSpaceCamera root stands planeDistance in front of its camera, faces the way it looks
// and fills its view: a canvas pixel lands on the same screen pixel, perspective or
// orthographic, and the canvas follows the camera. Without a live camera it is an overlay.
TEST_F(CanvasTest, CameraCanvasesStandAtThePlaneDistanceAndFillTheView) {
  engine::Camera* camera = MakeCamera("UICamera", {0, 0, -10});
  Canvas* canvas = MakeCameraCanvas("Canvas", camera, 5);
  auto* rect = canvas->GetComponent<engine::RectTransform>();
  engine::RectTransform* button = MakeRect(canvas->node(), "Button", {100, 50}, {40, 40});

  // Compares component by component with a tolerance, because camera placement and projection go
  // through rounded trigonometry.
  auto expectNear = [](engine::Vector3 actual, engine::Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 2e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 2e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 2e-3f) << what;
  };
  // The camera at z = -10 looks along +z, so a plane distance of 5 gives z = -5.
  expectNear(canvas->node()->position(), {0, 0, -5}, "in front of the camera");
  EXPECT_EQ(rect->rect().size(), Vector2(1920, 1080));
  // World height of the view at distance 5, divided by the canvas height: 2 * 5 * tan(30°) is
  // about 5.77, so a canvas pixel is about 0.00535 units. The 30° is half of the vertical field of
  // view.
  const float scale = 2 * 5 * std::tan(30.0f * 3.14159265f / 180) / 1080;
  EXPECT_NEAR(canvas->node()->localScale().x, scale, 1e-6f);
  expectNear(camera->WorldToScreenPoint(button->node()->position()), {960 + 100, 540 + 50, 5}, "perspective");

  // The cases run on the same camera and canvas. The last one has to stay orthographic with
  // distance 8, since the checks after the loop rely on both values.
  struct Case {
    const char* what;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool orthographic;
    float planeDistance;
  } cases[] = {
      {"moved and turned", {3, 1, 2}, engine::Quaternion::Euler(0, 90, 0), false, 5},
      {"farther", {0, 0, 0}, engine::Quaternion::identity, false, 40},
      {"orthographic", {1, 2, 3}, engine::Quaternion::Euler(20, -30, 0), true, 8},
  };
  for (const Case& c : cases) {
    camera->node()->SetPosition(c.position);
    camera->node()->SetRotation(c.rotation);
    camera->SetOrthographic(c.orthographic);
    // Half the height of an orthographic view, so the view is 6 units high whatever the plane
    // distance.
    camera->SetOrthographicSize(3);
    canvas->SetPlaneDistance(c.planeDistance);
    Step();
    // Rotating +z gives the viewing direction. In the first case a 90° turn about y makes it +x,
    // so (3, 1, 2) with distance 5 expects (8, 1, 2).
    expectNear(canvas->node()->position(), c.position + (c.rotation * engine::Vector3(0, 0, 1)) * c.planeDistance,
               c.what);
    expectNear(canvas->node()->forward(), camera->node()->forward(), c.what);
    // The button must stay at 960 + 100, 540 + 50 in each case. Depth is not compared, as it
    // changes with the plane distance.
    const engine::Vector3 screen = camera->WorldToScreenPoint(button->node()->position());
    EXPECT_NEAR(screen.x, 1060, 0.05f) << c.what;
    EXPECT_NEAR(screen.y, 590, 0.05f) << c.what;
  }
  EXPECT_NEAR(canvas->node()->localScale().x, 6.0f / 1080, 1e-6f) << "orthographic: the view's height";

  // The scale factor still divides the size, and a nested canvas reads its root's settings.
  canvas->SetScaleFactor(2);
  canvas->SetPixelPerfect(true);
  Step();
  EXPECT_EQ(rect->rect().size(), Vector2(960, 540));
  Canvas* nested = MakeCanvas("Nested", 0, canvas->node());
  EXPECT_EQ(nested->worldCamera(), camera);
  EXPECT_EQ(nested->planeDistance(), 8.0f);
  EXPECT_TRUE(nested->pixelPerfect());
  canvas->SetPlaneDistance(std::nanf(""));
  EXPECT_EQ(canvas->planeDistance(), 8.0f) << "a distance that is not a number is refused";

  // The camera gone: placed as an overlay again.
  engine::Object::DestroyImmediate(camera->node());
  // The frame moves the canvas back. The identity rotation matters because the last camera had
  // left it turned by (20, -30, 0), and the position stays the screen centre although the scale
  // factor is 2.
  Step();
  EXPECT_EQ(canvas->worldCamera(), nullptr);
  EXPECT_EQ(canvas->node()->position(), engine::Vector3(960, 540, 0));
  EXPECT_EQ(canvas->node()->rotation(), engine::Quaternion::identity);
}

TEST_F(CanvasTest, ScalerMatchModes) {
  // The scaler has no node and ComputeScaleFactor is called directly, so no frame is needed.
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
  // A 2000 x 2000 screen against 1000 x 500 gives ratios of 2 for width and 4 for height. Halfway
  // between is sqrt(2 * 4) = 2.828, Expand takes the smaller ratio and Shrink the larger.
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
  // The second argument is the dpi: 192 / 96 = 2.
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({100, 100}, 192), 2.0f);
  EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({100, 100}, 0), 1.0f);  // fallback dpi 96
}

TEST_F(CanvasTest, NestedCanvasesInheritSortingUnlessTheyOverride) {
  Canvas* root = MakeCanvas("Root", 5);
  Canvas* nested = MakeCanvas("Nested", 9, root->node());
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), root);
  // The nested canvas keeps its own 9 but reports the root's 5 until it overrides sorting.
  EXPECT_EQ(nested->sortingOrder(), 5);
  nested->SetOverrideSorting(true);
  EXPECT_EQ(nested->sortingOrder(), 9);
  root->SetScaleFactor(2);
  EXPECT_EQ(nested->scaleFactor(), 2.0f);
  // Once the parent canvas is disabled, the nested one counts as a root at once, without a frame.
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
  // Stops the walk up the tree at the inner group, so only its own 0.5 counts and the outer block
  // on interaction is not reached.
  inner->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->node()), 0.5f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf->node()));
  inner->SetEnabled(false);  // a disabled group counts for nothing
  // The same 0.5 now comes from the outer group: the inner alpha and its ignore flag have both
  // dropped out. The interaction check below tells the two situations apart.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf->node()), 0.5f);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf->node()));
}

TEST_F(CanvasTest, WillRenderCanvasesRunsOncePerFrameAfterTheCanvasUpdate) {
  Canvas* canvas = MakeCanvas("Canvas");
  engine::Image* image = MakeImage(canvas->node(), "Image", {0, 0}, {10, 10});
  int raised = 0;
  // Starts at -1 so that a handler that never ran cannot pass for one that saw no rebuilds.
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
  // Index of a phase in loop order. A name that is not found gives the list's length, so a missing
  // "Canvases" fails the second comparison.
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
  // Proves the UI state existed before shutdown, so its absence afterwards means something.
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
  // Taken after the canvas is made, so only the images and the scaler can change the count.
  const std::size_t before = runtime().Behaviours().Count();
  for (int i = 0; i < 10; ++i) MakeImage(canvas->node(), "Image" + std::to_string(i), {0, 0}, {1, 1});
  EXPECT_EQ(runtime().Behaviours().Count(), before);
  canvas->node()->AddComponent<engine::CanvasScaler>();  // it works in Update
  EXPECT_EQ(runtime().Behaviours().Count(), before + 1);
}

}  // namespace
}  // namespace vg::test
