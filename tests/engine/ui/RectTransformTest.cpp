#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/DrivenRectTransformTracker.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UiTestSupport.h"

namespace vg::test {
namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Counts size changes; a UI behaviour and a plain one hear the same notices.
template <class Base>
class DimensionCounterOf final : public Base {
 public:
  void OnRectTransformDimensionsChange() override { ++changes; }
  int changes = 0;
};
using PlainDimensionCounter = DimensionCounterOf<engine::Behaviour>;

class DimensionCounter final : public engine::UIBehaviour {
 public:
  void OnRectTransformDimensionsChange() override { ++changes; }
  int changes = 0;
};

class RectTransformTest : public UiTest {
 protected:
  // A parent 400 x 200 with its pivot at the bottom-left, at the origin.
  RectTransform* MakeParent() {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Parent");
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({400, 200});
    rect->SetAnchoredPosition({0, 0});
    return rect;
  }
  static void ExpectCorners(const RectTransform& rect, Vector2 min, Vector2 max) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, min.x, 1e-3);
    EXPECT_NEAR(corners[0].y, min.y, 1e-3);
    EXPECT_NEAR(corners[2].x, max.x, 1e-3);
    EXPECT_NEAR(corners[2].y, max.y, 1e-3);
  }
};

TEST_F(RectTransformTest, FullStretchFillsItsParentExactlyWhateverItsPivot) {
  RectTransform* parent = MakeParent();
  for (Vector2 pivot : {Vector2(0, 0), Vector2(0.5f, 0.5f), Vector2(1, 1), Vector2(0.25f, 0.9f)}) {
    RectTransform* child = MakeStretched(parent->node(), "Child");
    child->SetPivot(pivot);
    child->SetAnchoredPosition({0, 0});
    EXPECT_EQ(child->rect().size().x, 400.0f);
    EXPECT_EQ(child->rect().size().y, 200.0f);
    ExpectCorners(*child, {0, 0}, {400, 200});
    EXPECT_EQ(child->offsetMin().x, 0.0f);
    EXPECT_EQ(child->offsetMax().y, 0.0f);
  }
}

TEST_F(RectTransformTest, ResizeKeepingCurrentAnchors) {
  RectTransform* parent = MakeParent();
  struct Case {
    Vector2 anchorMin, anchorMax;
    float width, height;
    Vector2 expectedSizeDelta;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, 120, 80, {120, 80}},   // point anchors: size delta is the size
      {{0, 0}, {1, 1}, 300, 50, {-100, -150}},            // stretched: minus the parent's size
      {{0.25f, 0}, {0.75f, 0.5f}, 100, 100, {-100, 0}},   // half the parent's width and height
  };
  for (const Case& c : cases) {
    RectTransform* child = MakeRect(parent->node(), "Child", {0, 0}, {10, 10});
    child->SetAnchorMin(c.anchorMin);
    child->SetAnchorMax(c.anchorMax);
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, c.width);
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, c.height);
    EXPECT_EQ(child->sizeDelta(), c.expectedSizeDelta);
    EXPECT_NEAR(child->rect().width, c.width, 1e-4);
    EXPECT_NEAR(child->rect().height, c.height, 1e-4);
    EXPECT_EQ(child->anchorMin(), c.anchorMin);
  }
}

TEST_F(RectTransformTest, PinningAnEdgeToTheParent) {
  RectTransform* parent = MakeParent();
  struct Case {
    RectTransform::Edge edge;
    float inset, size;
    Vector2 min, max;  // world corners along the pinned axis; the other axis keeps its place
    int axis;
  };
  const Case cases[] = {
      {RectTransform::Edge::Left, 10, 50, {10, 0}, {60, 0}, 0},
      {RectTransform::Edge::Right, 10, 50, {340, 0}, {390, 0}, 0},
      {RectTransform::Edge::Bottom, 5, 20, {0, 5}, {0, 25}, 1},
      {RectTransform::Edge::Top, 5, 20, {0, 175}, {0, 195}, 1},
  };
  for (const Case& c : cases) {
    for (Vector2 pivot : {Vector2(0.5f, 0.5f), Vector2(0, 1)}) {
      RectTransform* child = MakeRect(parent->node(), "Child", {0, 0}, {30, 30});
      child->SetPivot(pivot);
      child->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
      Vector3 corners[4];
      child->GetWorldCorners(corners);
      const float lo = c.axis == 0 ? corners[0].x : corners[0].y;
      const float hi = c.axis == 0 ? corners[2].x : corners[2].y;
      EXPECT_NEAR(lo, c.axis == 0 ? c.min.x : c.min.y, 1e-3) << static_cast<int>(c.edge);
      EXPECT_NEAR(hi, c.axis == 0 ? c.max.x : c.max.y, 1e-3) << static_cast<int>(c.edge);
      // The parent growing keeps the pin.
      parent->SetSizeDelta({800, 400});
      child->GetWorldCorners(corners);
      const float grown = c.axis == 0 ? corners[2].x : corners[2].y;
      const bool end = c.edge == RectTransform::Edge::Right || c.edge == RectTransform::Edge::Top;
      const float parentExtent = c.axis == 0 ? 800.0f : 400.0f;
      EXPECT_NEAR(grown, end ? parentExtent - c.inset : c.inset + c.size, 1e-3);
      parent->SetSizeDelta({400, 200});
    }
  }
}

TEST_F(RectTransformTest, OffsetsMoveTheCornersAndKeepTheOtherCorner) {
  RectTransform* parent = MakeParent();
  RectTransform* child = MakeStretched(parent->node(), "Child");
  child->SetOffsetMin({10, 20});
  child->SetOffsetMax({-30, -40});
  ExpectCorners(*child, {10, 20}, {370, 160});
  child->SetOffsetMin({0, 0});
  ExpectCorners(*child, {0, 0}, {370, 160});
}

TEST_F(RectTransformTest, SizeChangesNotifyTheNodeAndStretchedChildrenOnly) {
  RectTransform* parent = MakeParent();
  auto* parentCounter = parent->node()->AddComponent<DimensionCounter>();
  auto* parentPlain = parent->node()->AddComponent<PlainDimensionCounter>();
  RectTransform* stretched = MakeStretched(parent->node(), "Stretched");
  auto* stretchedCounter = stretched->node()->AddComponent<DimensionCounter>();
  auto* stretchedPlain = stretched->node()->AddComponent<PlainDimensionCounter>();
  RectTransform* fixed = MakeRect(parent->node(), "Fixed", {0, 0}, {10, 10});
  auto* fixedCounter = fixed->node()->AddComponent<DimensionCounter>();
  int rectEvents = 0;
  fixed->rectChanged.Add([&](RectTransform*) { ++rectEvents; });

  parent->SetSizeDelta({500, 300});
  EXPECT_EQ(parentCounter->changes, 1);
  EXPECT_EQ(stretchedCounter->changes, 1);
  EXPECT_EQ(fixedCounter->changes, 0);  // same size, only placed again
  EXPECT_EQ(rectEvents, 1);
  parent->SetAnchoredPosition({5, 5});  // moving is no change of dimensions
  EXPECT_EQ(parentCounter->changes, 1);
  EXPECT_EQ(stretchedCounter->changes, 1);
  EXPECT_EQ(parentPlain->changes, 1) << "behaviours that are not UI ones hear it too";
  EXPECT_EQ(stretchedPlain->changes, 1);
}

TEST_F(RectTransformTest, MovingTheNodeDirectlyMovesTheAnchoredPosition) {
  RectTransform* parent = MakeParent();
  RectTransform* child = MakeRect(parent->node(), "Child", {10, 10}, {20, 20});
  // Point anchors at the parent's centre (200, 100) in its space.
  EXPECT_EQ(child->node()->localPosition().x, 210.0f);
  child->node()->SetLocalPosition({250, 150, 0});
  EXPECT_EQ(child->anchoredPosition(), Vector2(50, 50));
  parent->SetSizeDelta({600, 200});  // the anchor moves to x 300; the anchored position stays
  EXPECT_EQ(child->node()->localPosition().x, 350.0f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlace) {
  RectTransform* a = MakeParent();
  RectTransform* b = MakeRect(nullptr, "B", {500, 500}, {100, 100});
  RectTransform* child = MakeRect(a->node(), "Child", {0, 0}, {20, 20});
  const Vector3 before = child->node()->position();
  child->node()->SetParent(b->node());
  EXPECT_EQ(child->node()->position(), before);
  EXPECT_EQ(child->anchoredPosition(), Vector2(before.x - 500, before.y - 500));
}

TEST_F(RectTransformTest, ScreenPointsInAScaledCanvas) {
  engine::Canvas* canvas = MakeCanvas("Canvas");
  canvas->SetScaleFactor(2);
  engine::Canvas::ForceUpdateCanvases();
  RectTransform* button = MakeRect(canvas->node(), "Button", {100, 0}, {50, 20});
  // Canvas centre is mid-screen (960, 540); the button 200 px to the right, 100 x 40 px large.
  struct Case {
    Vector2 screen;
    bool inside;
  };
  for (const Case& c : {Case{{1160, 540}, true}, Case{{1110, 520}, true}, Case{{1210, 560}, true},
                        Case{{1109, 540}, false}, Case{{1160, 561}, false}}) {
    EXPECT_EQ(engine::RectTransformUtility::RectangleContainsScreenPoint(*button, c.screen), c.inside)
        << c.screen.ToString();
  }
  Vector2 local;
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*button, {1170, 550}, local));
  EXPECT_NEAR(local.x, 5, 1e-3);
  EXPECT_NEAR(local.y, 5, 1e-3);
}

// With the event camera the screen point is the camera's ray: the same answers on a camera
// canvas as an overlay gives for the same pixels, a world-space rectangle seen at an angle,
// and nothing behind the camera. The null camera is the overlay.
TEST_F(RectTransformTest, ScreenPointsThroughTheEventCamera) {
  using engine::RectTransformUtility;
  engine::Camera* camera = MakeCamera("UICamera", {0, 0, -10});
  engine::Canvas* canvas = MakeCameraCanvas("Canvas", camera, 20);
  RectTransform* button = MakeRect(canvas->node(), "Button", {100, 0}, {50, 20});
  struct Case {
    Vector2 screen;
    bool inside;
  };
  for (const Case& c : {Case{{1060, 540}, true}, Case{{1036, 531}, true}, Case{{1084, 549}, true},
                        Case{{1034, 540}, false}, Case{{1060, 551}, false}}) {
    EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(*button, c.screen, camera), c.inside)
        << c.screen.ToString();
  }
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*button, {1070, 545}, camera, local));
  EXPECT_NEAR(local.x, 10, 1e-2);
  EXPECT_NEAR(local.y, 5, 1e-2);
  Vector3 world;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(*button, {1070, 545}, camera, world));
  EXPECT_NEAR(world.z, 10, 1e-3) << "on the canvas plane, 20 in front of the camera";
  const Vector2 back = RectTransformUtility::WorldToScreenPoint(camera, world);
  EXPECT_NEAR(back.x, 1070, 1e-2);
  EXPECT_NEAR(back.y, 545, 1e-2);
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*button, {1060, 540}))
      << "without the camera, the overlay reading misses the camera canvas";

  // A world-space panel turned 60° about Y, 10 in front of the camera: its centre is where the
  // camera sees it, its edge where the turned plane puts it.
  engine::Ref<engine::Scenode> panelNode = engine::Scenode::Create("Panel");
  auto* panel = panelNode->AddComponent<RectTransform>();
  panel->SetSizeDelta({4, 2});
  panelNode->SetPosition({0, 0, 0});
  panelNode->SetRotation(engine::Quaternion::Euler(0, 60, 0));
  const Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*panel, {centre.x, centre.y}, camera));
  const Vector3 edge = camera->WorldToScreenPoint(panelNode->TransformPoint({1.9f, 0, 0}));
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, {edge.x, edge.y}, camera, local));
  EXPECT_NEAR(local.x, 1.9f, 1e-3);
  EXPECT_NEAR(local.y, 0, 1e-3);

  // Behind the camera: no point.
  camera->node()->SetPosition({0, 0, 30});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, {960, 540}, camera, local));
  EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {5, 6, 7}), Vector2(5, 6));
}

// Camera at (0, 0, -10), 60° vertical field of view, 1920 x 1080: a point d in front, h off the
// axis, lands h / (d tan 30°) x 540 pixels from the centre. A camera canvas 20 in front has one
// local unit per pixel; a world-space rectangle at the origin scaled by 0.01 is 10 in front.
// The camera's own conversions and those of its matrices taken for a pass give the same values.
TEST_F(RectTransformTest, ScreenAndLocalPointsThroughACameraAgainstHandComputedValues) {
  using engine::RectTransformUtility;
  engine::Camera* camera = MakeCamera("UICamera", {0, 0, -10});
  engine::Canvas* canvas = MakeCameraCanvas("Canvas", camera, 20);
  auto* cameraRect = canvas->GetComponent<RectTransform>();
  engine::Ref<engine::Scenode> worldNode = engine::Scenode::Create("WorldPanel");
  auto* worldRect = worldNode->AddComponent<RectTransform>();
  worldRect->SetSizeDelta({400, 200});
  worldNode->SetLocalScale({0.01f, 0.01f, 0.01f});
  const float tan30 = std::tan(30.0f * 3.14159265f / 180.0f);
  struct Case {
    const char* what;
    RectTransform* rect;
    Vector2 local;
    Vector2 screen;
  };
  const Case cases[] = {
      {"camera canvas centre", cameraRect, {0, 0}, {960, 540}},
      {"camera canvas, one unit a pixel", cameraRect, {110, 5}, {1070, 545}},
      {"world-space rectangle", worldRect, {100, 50}, {960 + 540 / (10 * tan30), 540 + 270 / (10 * tan30)}},
      {"world-space, left and below", worldRect, {-150, -20}, {960 - 810 / (10 * tan30), 540 - 108 / (10 * tan30)}},
  };
  const engine::CameraProjection pass = camera->TakeProjection();
  for (const Case& c : cases) {
    const Vector3 world = c.rect->node()->TransformPoint({c.local.x, c.local.y, 0});
    for (const Vector2 screen : {RectTransformUtility::WorldToScreenPoint(camera, world),
                                 RectTransformUtility::WorldToScreenPoint(pass, world)}) {
      EXPECT_NEAR(screen.x, c.screen.x, 1e-2) << c.what;
      EXPECT_NEAR(screen.y, c.screen.y, 1e-2) << c.what;
    }
    Vector2 viaCamera, viaPass;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*c.rect, c.screen, camera, viaCamera)) << c.what;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*c.rect, c.screen, pass, viaPass)) << c.what;
    for (const Vector2 local : {viaCamera, viaPass}) {
      EXPECT_NEAR(local.x, c.local.x, 2e-2) << c.what;
      EXPECT_NEAR(local.y, c.local.y, 2e-2) << c.what;
    }
  }
  // Taken once, the pass keeps the camera as it was; behind the camera nothing is met.
  camera->node()->SetPosition({0, 0, 30});
  EXPECT_NEAR(RectTransformUtility::WorldToScreenPoint(pass, {0, 0, 0}).x, 960, 1e-3);
  Vector2 local;
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*worldRect, {960, 540}, camera->TakeProjection(), local));
}

TEST_F(RectTransformTest, TrackerMarksAndReleasesDrivenProperties) {
  RectTransform* rect = MakeParent();
  engine::DrivenRectTransformTracker tracker;
  tracker.Add(nullptr, rect, engine::DrivenTransformProperties::SizeDeltaX);
  tracker.Add(nullptr, rect, engine::DrivenTransformProperties::AnchoredPositionY);
  EXPECT_EQ(rect->drivenProperties(), static_cast<std::uint32_t>(engine::DrivenTransformProperties::SizeDeltaX |
                                                                  engine::DrivenTransformProperties::AnchoredPositionY));
  tracker.Clear();
  EXPECT_EQ(rect->drivenProperties(), 0u);
}

}  // namespace
}  // namespace vg::test
