#include "worldrender/cameras/VirtualCameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/camerarig/LensrigBrain.h"
#include "engine/camerarig/LensrigFramingTransposer.h"
#include "engine/camerarig/LensrigVirtualCamera.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/input/InputModuleFallback.h"
#include "ui/input/StandaloneFallbackInputModule.h"
#include "widgets/images/LineMeshModifier.h"
#include "worldrender/cameras/CameraExtensions.h"
#include "worldrender/cameras/CameraViewportUIController.h"
#include "worldrender/cameras/VirtualCameraMoveController.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;
using worldrender::KR::CameraViewportUIController;
using worldrender::KR::VirtualCameraController;
using worldrender::KR::VirtualCameraMoveController;

// A 2000 x 1000 screen (ratio 2), an input module whose fallback target is an orthographic
// overview: a virtual camera 10 units in front of its target (no damping), looking along +z at
// the XY plane, size 10, rendered by the brain of the main camera. The bounds are 100 x 50
// around the origin unless a test gives others before Build.
class OrthoCameraTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::Screen::SetResolution(2000, 1000);
    engine::Ref<engine::Scenode> es = engine::Scenode::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<ui::StandaloneFallbackInputModule>();
    cameraNode = engine::Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    camera = cameraNode->AddComponent<engine::Camera>();
    cameraNode->AddComponent<engine::LensrigBrain>();
    Step();  // the module becomes current
  }

  void Build(engine::Bounds bounds = engine::Bounds({0, 0, 0}, {100, 50, 20})) {
    target = engine::Scenode::Create("Target");
    overview = engine::Scenode::Create("Overview");
    overview->SetActive(false);
    overview->SetPosition({0, 0, -10});
    vcam = overview->AddComponent<engine::LensrigVirtualCamera>();
    vcam->m_Lens.Orthographic = true;
    vcam->m_Lens.OrthographicSize = 10.0f;
    vcam->SetFollow(target.Get());
    auto* body = vcam->AddLensrigComponent<engine::LensrigFramingTransposer>();
    body->m_XDamping = body->m_YDamping = body->m_ZDamping = 0.0f;
    controller = overview->AddComponent<VirtualCameraController>();
    controller->SetTarget(target.Get());
    controller->SetLimitBounds(bounds);
    glide = overview->AddComponent<VirtualCameraMoveController>();
    overview->AddComponent<ui::InputModuleFallback>();
    overview->SetActive(true);
    Step();
  }

  float Size() { return controller->Lens().OrthographicSize; }
  Vector3 TargetAt() const { return target->position(); }

  // One finger pressed at `from` and moved through `path`, a frame per point.
  void Drag(Vector2 from, const std::vector<Vector2>& path, bool release = true) {
    Input::BeginTouch(0, from);
    Step();
    for (Vector2 at : path) {
      Input::MoveTouch(0, at);
      Step();
    }
    if (release) {
      Input::EndTouch(0);
      Step();
    }
  }

  // The world point the output camera shows under a screen point.
  Vector3 WorldUnder(Vector2 screen) const { return camera->ScreenPointToRay({screen.x, screen.y, 0}).origin(); }

  engine::Ref<engine::Scenode> cameraNode;
  engine::Camera* camera = nullptr;
  engine::Ref<engine::Scenode> target;
  engine::Ref<engine::Scenode> overview;
  engine::LensrigVirtualCamera* vcam = nullptr;
  VirtualCameraController* controller = nullptr;
  VirtualCameraMoveController* glide = nullptr;
};

TEST_F(OrthoCameraTest, TheMaximumSizeFitsTheBoundsOnTheScreenRatioAndFollowsRatioChanges) {
  Build();
  EXPECT_FLOAT_EQ(controller->AdjustMaximumOrthoSize(), 25.0f);
  EXPECT_FLOAT_EQ(controller->SoftMaximumOrthoSize(), 24.0f);
  EXPECT_FLOAT_EQ(controller->SoftMinimumOrthoSize(), 2.0f);
  // A 4:1 screen: the bounds' 50 half width over the ratio.
  engine::Screen::SetResolution(2000, 500);
  Step();
  EXPECT_FLOAT_EQ(controller->AdjustMaximumOrthoSize(), 12.5f);
}

TEST_F(OrthoCameraTest, ADragMovesTheWorldWithTheFingerAndStopsAtTheRightEdge) {
  Build();
  // 100 px left at size 10 on 2000 px: 2 units right (after the drag threshold's press).
  Drag({1800, 500}, {{1700, 500}}, false);
  EXPECT_NEAR(TargetAt().x, 2.0f, 1e-4f);
  EXPECT_TRUE(controller->Dragging());
  for (float x = 1300; x >= 100; x -= 400) {
    Input::MoveTouch(0, {x, 500});
    Step();
  }
  Input::EndTouch(0);
  Step();
  // The view's right edge (half width 20) rests on the bounds' edge at 50.
  EXPECT_NEAR(TargetAt().x, 30.0f, 1e-4f);
  EXPECT_NEAR(controller->TargetBounds().max().x, 50.0f, 1e-4f);
  EXPECT_NEAR(TargetAt().y, 0.0f, 1e-4f);
  EXPECT_FALSE(controller->Dragging());
}

TEST_F(OrthoCameraTest, AReleasedDragGlidesKeepingItsRateASecondAndStopsBelowTheSquaredSpeed) {
  Build(engine::Bounds({0, 0, 0}, {1000, 500, 20}));
  Drag({1800, 500}, {{1700, 500}, {1640, 500}, {1580, 500}, {1520, 500}}, false);
  // 60 px a frame: 1.2 units a frame at 30 frames a second.
  const Vector3 dragVelocity = controller->Velocity();
  EXPECT_NEAR(dragVelocity.x, 36.0f, 1e-2f);
  const float released = TargetAt().x;
  Input::EndTouch(0);
  Frames(30);  // the release frame and 29 more: one second of decay
  EXPECT_NEAR(controller->Velocity().x / dragVelocity.x, 0.135f, 1e-4f);
  // Each frame moves by the velocity it has decayed to.
  float glided = 0.0f;
  for (int k = 1; k <= 30; ++k) glided += dragVelocity.x * std::pow(0.135f, k * static_cast<float>(kFrame)) * kFrame;
  EXPECT_NEAR(TargetAt().x - released, glided, 1e-3f);

  float last = controller->Velocity().x;
  int frames = 0;
  while (controller->Velocity().x > 0.0f && frames < 300) {
    last = controller->Velocity().x;
    Step();
    ++frames;
  }
  ASSERT_LT(frames, 300);
  const float decayed = last * std::pow(0.135f, static_cast<float>(kFrame));
  EXPECT_GE(last * last, VirtualCameraController::kStopSqrSpeed);
  EXPECT_LT(decayed * decayed, VirtualCameraController::kStopSqrSpeed);
  // The glide has ended: the target stays.
  const Vector3 stopped = TargetAt();
  Frames(5);
  EXPECT_EQ(TargetAt(), stopped);
}

TEST_F(OrthoCameraTest, APressStopsTheGlide) {
  Build(engine::Bounds({0, 0, 0}, {1000, 500, 20}));
  Drag({1800, 500}, {{1700, 500}, {1640, 500}});
  ASSERT_GT(controller->Velocity().x, 1.0f);
  Input::BeginTouch(0, {1000, 500});
  Step();
  EXPECT_EQ(controller->Velocity(), Vector3::zero);
  const Vector3 held = TargetAt();
  Frames(3);
  EXPECT_EQ(TargetAt(), held);
}

TEST_F(OrthoCameraTest, ZoomingPastTheSoftMaximumSpringsBackWithinAboutTheElasticity) {
  Build();
  Input::SetMousePosition({1000, 500});
  Input::AddMouseScroll({0, -20});  // 10 → 30, held at the hard maximum 25
  Step();
  EXPECT_GT(Size(), 24.5f);
  EXPECT_LE(Size(), 25.0f);
  // Within m_Elasticity (0.1 s) three quarters of the way back; then the slow tail, never past the soft
  // maximum (the spring's speed is cut below 1 a second, so it restarts each frame near the end).
  Frames(3);
  EXPECT_LT(Size(), 24.3f);
  for (int i = 0; i < 37; ++i) {
    Step();
    ASSERT_GE(Size(), 24.0f - 1e-4f);
  }
  EXPECT_NEAR(Size(), 24.0f, 1e-3f);
}

TEST_F(OrthoCameraTest, ScrollKeepsTheWorldPointUnderThePointer) {
  Build(engine::Bounds({0, 0, 0}, {1000, 500, 20}));
  const Vector2 pointer{1500, 750};
  const Vector3 before = WorldUnder(pointer);
  EXPECT_NEAR(before.x, 10.0f, 1e-3f);
  EXPECT_NEAR(before.y, 5.0f, 1e-3f);
  Input::SetMousePosition(pointer);
  Input::AddMouseScroll({0, 2});  // 10 → 8
  Step();
  EXPECT_FLOAT_EQ(Size(), 8.0f);
  const Vector3 after = WorldUnder(pointer);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
  EXPECT_NEAR(TargetAt().x, 2.0f, 1e-4f);
  EXPECT_NEAR(TargetAt().y, 1.0f, 1e-4f);
}

TEST_F(OrthoCameraTest, ScrollOnAPerspectiveLensMovesTheFramingDistanceInstead) {
  Build(engine::Bounds({0, 0, 0}, {1000, 500, 20}));
  vcam->m_Lens.Orthographic = false;
  Input::SetMousePosition({1000, 500});
  Input::AddMouseScroll({0, 2});
  Step();
  EXPECT_FLOAT_EQ(vcam->GetLensrigComponent<engine::LensrigFramingTransposer>()->m_CameraDistance, 8.0f);
  EXPECT_FLOAT_EQ(Size(), 10.0f);
}

TEST_F(OrthoCameraTest, MoveToEndsOnArrivalOrWhereTheBoundsStopIt) {
  struct Case {
    const char* what;
    Vector3 destination;
    Vector3 end;
  };
  const Case cases[] = {
      {"inside the bounds", {10, 5, 0}, {10, 5, 0}},
      {"past the right edge", {100, 0, 0}, {30, 0, 0}},
      {"past the top right corner", {100, 100, 0}, {30, 15, 0}},
  };
  for (const Case& row : cases) {
    Build();
    glide->MoveTo(row.destination);
    int frames = 0;
    while (glide->Moving() && frames < 600) {
      Step();
      ++frames;
    }
    EXPECT_LT(frames, 600) << row.what;
    EXPECT_NEAR(TargetAt().x, row.end.x, 2e-3f) << row.what;
    EXPECT_NEAR(TargetAt().y, row.end.y, 2e-3f) << row.what;
    engine::Object::DestroyImmediate(overview.Get());
    engine::Object::DestroyImmediate(target.Get());
  }
}

TEST_F(OrthoCameraTest, ADragCancelsMoveTo) {
  Build();
  glide->MoveTo({20, 0, 0});
  Step();
  ASSERT_TRUE(glide->Moving());
  Drag({1000, 500}, {{900, 500}}, false);
  EXPECT_FALSE(glide->Moving());
}

TEST_F(OrthoCameraTest, ATwoFingerSpreadShrinksTheSizeByTheFingersRatio) {
  Build();
  Input::BeginTouch(0, {800, 500});
  Step();
  Input::BeginTouch(1, {1200, 500});
  Step();
  Input::MoveTouch(0, {790, 500});
  Input::MoveTouch(1, {1210, 500});
  Step();  // the pinch begins at 420 px apart
  ASSERT_TRUE(controller->Pinching());
  const float begun = Size();
  Input::MoveTouch(0, {780, 500});
  Input::MoveTouch(1, {1220, 500});
  Step();
  EXPECT_NEAR(Size(), begun * 420.0f / 440.0f, 1e-3f);
  Input::EndTouch(0);
  Input::EndTouch(1);
  Step();
  EXPECT_FALSE(controller->Pinching());
}

TEST_F(OrthoCameraTest, ADegeneratePinchStepLeavesTheSize) {
  Build(engine::Bounds({0, 0, 0}, {1000, 500, 20}));
  struct Case {
    const char* what;
    Vector2 last;
    Vector2 next;
    float size;
  };
  const Case cases[] = {
      {"zero previous vector", {0, 0}, {100, 0}, 10.0f},
      {"perpendicular new vector", {100, 0}, {0, 100}, 10.0f},
      {"fingers twice as far apart", {100, 0}, {200, 0}, 5.0f},
  };
  for (const Case& row : cases) {
    controller->Lens().OrthographicSize = 10.0f;
    engine::PinchEventData pinch(nullptr);
    controller->OnBeginPinch(pinch);
    pinch.lastPinchDelta = row.last;
    pinch.pinchDelta = row.next;
    controller->OnPinch(pinch);
    EXPECT_FLOAT_EQ(Size(), row.size) << row.what;
    EXPECT_TRUE(std::isfinite(TargetAt().x)) << row.what;
    controller->OnEndPinch(pinch);
  }
}

TEST_F(OrthoCameraTest, TheMinimapOutlinesTheViewportAndFollowsIt) {
  Build();
  Step();  // the brain has picked the overview
  ASSERT_EQ(worldrender::CameraExtensions::FindController(*camera), controller);
  ASSERT_EQ(worldrender::CameraExtensions::FindMoveController(*camera), glide);
  engine::Canvas* canvas = MakeCanvas("Canvas");
  // 200 x 100 for the 100 x 50 bounds: twice the world's units.
  engine::RectTransform* rect = MakeRect(canvas->node(), "Minimap", {0, 0}, {200, 100});
  rect->node()->SetActive(false);
  auto* image = rect->node()->AddComponent<engine::Image>();
  auto* line = rect->node()->AddComponent<widgets::LineMeshModifier>();
  auto* minimap = rect->node()->AddComponent<CameraViewportUIController>();
  rect->node()->SetActive(true);
  ASSERT_EQ(minimap->CameraController(), controller);
  // The view: 40 x 20 around the origin, from (-20, -10); the bounds from (-50, -25).
  const std::vector<Vector3> corners = {{60, 30, 0}, {60, 70, 0}, {140, 70, 0}, {140, 30, 0}};
  EXPECT_EQ(line->Positions(), corners);
  // The image's next rebuild draws the closed outline: four pairs and the closing pair.
  engine::Canvas::ForceUpdateCanvases();
  ASSERT_EQ(image->geometry().currentVertCount(), 10);
  EXPECT_NEAR(image->geometry().positions()[0].x, 60.0f - 1.0f, 1e-4f);  // the band's outer edge

  controller->SetTargetPosition({5, -5, 0});
  const std::vector<Vector3> moved = {{70, 20, 0}, {70, 60, 0}, {150, 60, 0}, {150, 20, 0}};
  EXPECT_EQ(line->Positions(), moved);

  rect->node()->SetActive(false);
  controller->SetTargetPosition({0, 0, 0});
  EXPECT_EQ(line->Positions(), moved);  // no longer listening
}

TEST_F(OrthoCameraTest, ViewportToPointMeetsTheMinimapsPlane) {
  Build();
  cameraNode->SetPositionAndRotation({0, 10, 0}, engine::Quaternion::Euler(90, 0, 0));
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5);
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Plane");
  node->AddComponent<engine::RectTransform>();
  auto* minimap = node->AddComponent<CameraViewportUIController>();
  // Straight down on the XZ plane; the target 3 units right of the camera and 2 ahead.
  const Vector3 hit = minimap->ViewportToPoint(*camera, {3, 0, 2}, {1, 0.5f, 0});
  EXPECT_NEAR(hit.x, 3.0f + 10.0f, 1e-3f);
  EXPECT_NEAR(hit.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.z, 2.0f, 1e-3f);
  // A ray parallel to the plane misses.
  node->SetRotation(engine::Quaternion::Euler(90, 0, 0));
  EXPECT_EQ(minimap->ViewportToPoint(*camera, {3, 0, 2}, {1, 0.5f, 0}), Vector3::zero);
}

}  // namespace
}  // namespace vg::test
