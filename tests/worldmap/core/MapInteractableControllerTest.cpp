// The map camera's gestures through the real input module: drags with their glide and the map
// edge, pinches around their first centre, taps after a pinch, long presses, and clicks that
// reach the map system with the markers and the route line under them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "worldmap/core/MapGestureTestSupport.h"
#include "engine/loop/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "worldmap/core/MapRaycastReceiver.h"
#include "worldmap/lines/MapLineManager.h"
#include "worldrender/lines/InstancingLine.h"

namespace vg::test {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kCentre{960, 540};

TEST_F(MapGestureTest, ADragPansSendsItsMessagesAndGlidesOnTheSmoothStep) {
  map->Init(500, 500);
  Step();
  const Vector3 start = Focus();
  ClearReceived();
  Drag(kCentre, {-10, 0}, 6);
  EXPECT_EQ(Received(), "MAP_BEGIN_DRAG;MAP_END_DRAG");
  EXPECT_FALSE(controller->Dragging);
  // Dragging left moves the camera right (-ratio × dx × sensitivity per pixel).
  EXPECT_GT(Focus().x, start.x);

  // The glide: each frame's displacement is the release velocity times 1 - smoothstep(t).
  std::vector<float> steps;
  Vector3 before = vcamNode->position();
  for (int i = 0; i < 30; ++i) {
    Step();
    steps.push_back(vcamNode->position().x - before.x);
    before = vcamNode->position();
  }
  // The release frame made the glide's first step (t = 0); steps[k] is glide step k + 1.
  const float dt = static_cast<float>(kFrame);
  const auto remaining = [dt](int step) {
    const float t = std::clamp(step * dt / 0.6f, 0.0f, 1.0f);
    return 1.0f - (3 * t * t - 2 * t * t * t);
  };
  ASSERT_GT(steps[0], 0.0f);
  const float v0 = steps[0] / remaining(1);
  for (int k = 1; k < 17; ++k) EXPECT_NEAR(steps[k], v0 * remaining(k + 1), 1e-3f) << "frame " << k;
  // 0.6 s at 30 frames a second: 18 glide steps, then the camera stands still.
  for (int k = 18; k < 30; ++k) EXPECT_NEAR(steps[k], 0.0f, 1e-5f) << "frame " << k;
  EXPECT_FALSE(controller->Moving);
}

TEST_F(MapGestureTest, AGlideStopsAtTheMapEdgeWithoutBouncing) {
  map->Init(2, 500);
  Step();
  Drag(kCentre, {40, 0}, 8);  // drags the camera towards x < 0
  std::vector<float> xs;
  for (int i = 0; i < 20; ++i) {
    Step();
    xs.push_back(Focus().x);
  }
  for (float x : xs) EXPECT_NEAR(x, 0.05f, 1e-3f);
  EXPECT_EQ(controller->Velocity(), Vector3(0, 0, 0));
}

TEST_F(MapGestureTest, ALostTouchEndsTheDragAtTheNextStep) {
  map->Init(500, 500);
  Step();
  ClearReceived();
  Drag(kCentre, {-10, 0}, 4, false);
  ASSERT_TRUE(controller->Dragging);
  // The touch vanishes without an end event reaching the module's drag.
  Input::CancelTouch(0);
  Step();
  EXPECT_FALSE(controller->Dragging);
  EXPECT_EQ(Received(), "MAP_BEGIN_DRAG;MAP_END_DRAG");
}

TEST_F(MapGestureTest, APinchKeepsTheMapPointUnderItsFirstCentreAndReportsTheUnclampedZoom) {
  map->Init(500, 500);
  Step();
  ClearReceived();
  const Vector2 a{700, 400}, b{1100, 600};
  const Vector2 centre = (a + b) * 0.5f;
  Input::BeginTouch(0, a);
  Input::BeginTouch(1, b);
  Step();
  const Vector3 under = controller->ScreenToMapPoint(centre);
  // Spread the fingers: zoom in, far past the range's minimum.
  for (int i = 1; i <= 12; ++i) {
    Input::MoveTouch(0, a - Vector2(40.0f * i, 20.0f * i));
    Input::MoveTouch(1, b + Vector2(40.0f * i, 20.0f * i));
    Step();
    const Vector3 now = controller->ScreenToMapPoint(centre);
    EXPECT_NEAR(now.x, under.x, 1e-3f) << "frame " << i;
    EXPECT_NEAR(now.z, under.z, 1e-3f) << "frame " << i;
  }
  EXPECT_TRUE(controller->Pinching);
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 10.0f);
  EXPECT_LT(controller->ScaleDistance(), 10.0f);
  EXPECT_EQ(Received(), "MAP_BEGIN_ZOOM");
  Input::EndTouch(0);
  Input::EndTouch(1);
  Step();
  EXPECT_FALSE(controller->Pinching);
}

struct TapAfterPinch {
  int framesAfter;
  bool clicks;
};

class MapTapAfterPinchTest : public MapGestureTest, public ::testing::WithParamInterface<TapAfterPinch> {};

TEST_P(MapTapAfterPinchTest, ATapWithinFiveFramesOfAPinchIsNoClick) {
  map->Init(500, 500);
  Step();
  int clicks = 0;
  map->OnMapClickEvent()->Add([&clicks](Vector3, std::int64_t) { ++clicks; });
  Input::BeginTouch(0, {700, 540});
  Input::BeginTouch(1, {1200, 540});
  Step();
  Input::MoveTouch(0, {650, 540});
  Input::MoveTouch(1, {1250, 540});
  Step();
  ASSERT_TRUE(controller->Pinching);
  Input::EndTouch(0);
  Input::EndTouch(1);
  Step();
  ASSERT_FALSE(controller->Pinching);
  const std::int64_t ended = engine::Time::frameCount();
  Input::BeginTouch(0, kCentre);
  Step();
  while (engine::Time::frameCount() < ended + GetParam().framesAfter - 1) Step();
  Input::EndTouch(0);
  Step();  // the release: frame `ended + framesAfter`
  ASSERT_EQ(engine::Time::frameCount(), ended + GetParam().framesAfter);
  EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, MapTapAfterPinchTest,
                         ::testing::Values(TapAfterPinch{5, false}, TapAfterPinch{6, true}));

TEST_F(MapGestureTest, AHalfSecondHoldIsOneLongPressAndItsReleaseNoClick) {
  map->Init(500, 500);
  Step();
  int clicks = 0;
  map->OnMapClickEvent()->Add([&clicks](Vector3, std::int64_t) { ++clicks; });
  ClearReceived();
  const Vector2 at{900, 500};
  Input::BeginTouch(0, at);
  for (int i = 0; i < 30; ++i) Step();  // one second held
  const std::string started = Received();
  ASSERT_EQ(started.rfind("MAP_LONG_PRESS_START ", 0), 0u) << started;
  EXPECT_EQ(started.find(';'), std::string::npos) << "one start only: " << started;
  Input::EndTouch(0);
  Step();
  const std::string point = started.substr(std::string("MAP_LONG_PRESS_START").size());
  EXPECT_EQ(Received(), started + ";MAP_LONG_PRESS_END" + point);
  EXPECT_EQ(clicks, 0);
  // The point is the ground under the press.
  const Vector3 ground = controller->ScreenToWorldPoint(at);
  EXPECT_NEAR(ground.y, 0.0f, 1e-3f);
}

TEST_F(MapGestureTest, AHeldPressThatTurnsIntoADragEndsWithoutLongPressEndOrClick) {
  map->Init(500, 500);
  Step();
  int clicks = 0;
  map->OnMapClickEvent()->Add([&clicks](Vector3, std::int64_t) { ++clicks; });
  ClearReceived();
  Input::BeginTouch(0, kCentre);
  for (int i = 0; i < 20; ++i) Step();
  for (int i = 1; i <= 4; ++i) {
    Input::MoveTouch(0, kCentre + Vector2(8.0f * i, 0));
    Step();
  }
  Input::EndTouch(0);
  Step();
  const std::string received = Received();
  EXPECT_EQ(received.rfind("MAP_LONG_PRESS_START ", 0), 0u) << received;
  EXPECT_EQ(received.find("MAP_LONG_PRESS_END"), std::string::npos) << received;
  EXPECT_NE(received.find(";MAP_BEGIN_DRAG;MAP_END_DRAG"), std::string::npos) << received;
  EXPECT_EQ(clicks, 0);
}

TEST_F(MapGestureTest, EachWheelNotchZoomsBySensitivityAndEndsAScale) {
  map->Init(500, 500);
  Step();
  int scaleEnds = 0;
  map->OnMapScaleEndEvent()->Add([&scaleEnds] { ++scaleEnds; });
  controller->SetScrollSensitivity(2.0f);
  const float before = controller->GetCurrentCameraZoom();
  Input::SetMousePresent(true);
  Input::SetMousePosition(kCentre);
  Step();
  for (int notch = 0; notch < 2; ++notch) {
    Input::AddMouseScroll({0, 1});
    Step();
  }
  EXPECT_NEAR(controller->GetCurrentCameraZoom(), before - 4.0f, 1e-3f);
  EXPECT_EQ(scaleEnds, 2);
}

TEST_F(MapGestureTest, APressWhoseRayNeverReachesTheGroundGivesNoClickAndNoLongPress) {
  map->Init(500, 500);
  // Nearly level: the top of the screen looks above the horizon.
  vcamNode->SetRotation(engine::Quaternion::Euler(10, 0, 0));
  controller->Init({0, 0, 0}, {0, 1, 0}, {1000, 1000});
  Step();
  int clicks = 0;
  map->OnMapClickEvent()->Add([&clicks](Vector3, std::int64_t) { ++clicks; });
  ClearReceived();
  const Vector2 sky{960, 1070};
  EXPECT_FALSE(std::isfinite(controller->ScreenToWorldPoint(sky).x));
  Tap(sky);
  Input::BeginTouch(0, sky);
  for (int i = 0; i < 20; ++i) Step();
  Input::EndTouch(0);
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Received(), "");
}

TEST_F(MapGestureTest, ATapReachesTheMapSystemWithTheMarkersAndTheLineUnderIt) {
  engine::Ref<engine::Material> material = engine::Material::Create(engine::Shader::Find("Unlit/Texture"));
  map->SetLineMaterials({material});
  map->Init(500, 500);
  Step();
  std::vector<std::int64_t> lineUids;
  map->OnMapClickEvent()->Add([&lineUids](Vector3, std::int64_t uid) { lineUids.push_back(uid); });

  // Empty sea: still a click, no line, no markers.
  Tap(kCentre);
  ASSERT_EQ(lineUids, (std::vector<std::int64_t>{-1}));
  EXPECT_TRUE(map->Hits().empty());

  // Two markers of uid 42 and a disabled one on the ray under the centre (the mouse stays at
  // the corner: the tap's touch is the pointer).
  const engine::Ray ray = camera->ScreenPointToRay({kCentre.x, kCentre.y, 0});
  std::vector<worldmap::MapRaycastReceiver*> receivers;
  for (float along : {8.0f, 12.0f, 16.0f}) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Marker");
    node->SetPosition(ray.GetPoint(along));
    node->SetLayer(kMapLayer);
    node->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    receivers.push_back(node->AddComponent<worldmap::MapRaycastReceiver>());
    receivers.back()->SetUidAndType(along < 15.0f ? 42 : 7, 1);
  }
  receivers[2]->SetEnabled(false);
  // A route whose third segment passes under the centre.
  const Vector3 focus = controller->ScreenToWorldPoint(kCentre);
  auto line = map->GetMapLineManager()->CreateLine(9, 0.5f, {1, 1}, 1.0f, 0.5f);
  const std::vector<Vector3> route{{focus.x - 30, 0, focus.z - 30}, {focus.x - 30, 0, focus.z - 10},
                                   {focus.x - 10, 0, focus.z}, {focus.x + 10, 0, focus.z + 0.2f}};
  line->SetPositions(route);
  Step();
  Tap(kCentre);
  ASSERT_EQ(lineUids.size(), 2u);
  EXPECT_EQ(lineUids[1], 9);
  ASSERT_EQ(map->Hits().size(), 1u);
  EXPECT_EQ(map->Hits()[0]->Uid, 42);
}

TEST_F(MapGestureTest, ATapOnAnotherLayerOrDuringADragIsNoClick) {
  map->Init(500, 500);
  Step();
  int clicks = 0;
  map->OnMapClickEvent()->Add([&clicks](Vector3, std::int64_t) { ++clicks; });
  Drag(kCentre, {-12, 0}, 3);
  EXPECT_EQ(clicks, 0);
  for (int i = 0; i < 20; ++i) Step();
  input->SetLayer(0);
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  input->SetLayer(kMapLayer);
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(MapGestureTest, TheScaleEndLineWithEqualEndsKeepsTheSensitivity) {
  map->Init(500, 500);
  map->SetDragSensitivity(4.0f, 1.0f, 30.0f, 30.0f);
  controller->SetDragSensitivity(0.5f);
  EXPECT_THROW(worldmap::MapInteractableController::GetValue(3, 1, 3, 2, 5), std::invalid_argument);
  controller->OnMapScaleEndEvent()->Invoke();
  EXPECT_FLOAT_EQ(controller->DragSensitivity(), 0.5f);
  // A sound line: sensitivity 1 at zoom 10, 4 at zoom 40.
  map->SetDragSensitivity(4.0f, 1.0f, 40.0f, 10.0f);
  controller->SetCameraZoom(20.0f);
  controller->OnMapScaleEndEvent()->Invoke();
  EXPECT_FLOAT_EQ(controller->DragSensitivity(), 2.0f);
}

}  // namespace
}  // namespace vg::test
