// The island camera's own moves: the bounds, the zoom range, placement with a screen offset,
// tweens at their default speeds (a lens-size tween outlives KillCameraTween), following, the
// screen conversions, a missing virtual camera, and the script face.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "island/camera/IslandCameraFixture.h"
#include "island/system/ZireIslandSystem.h"

namespace vg::island::test {
namespace {

using engine::Vector2;
using engine::Vector3;

using IslandCameraTest = IslandCameraFixture;

TEST_F(IslandCameraTest, TheDefaultBoundPointsHoldTheViewCentreInsideFiftyUnits) {
  EXPECT_TRUE(controller->InitCompleted);
  struct Case {
    Vector3 wanted, held;
  };
  for (const Case& c : {Case{{80, 0, -70}, {50, 0, -50}}, Case{{-200, 0, 10}, {-50, 0, 10}},
                        Case{{20, 0, 30}, {20, 0, 30}}}) {
    controller->SetMapPosition(c.wanted, true);
    EXPECT_NEAR(Focus().x, c.held.x, 1e-3f) << c.wanted.x;
    EXPECT_NEAR(Focus().z, c.held.z, 1e-3f) << c.wanted.z;
    EXPECT_NEAR(vcamNode->position().y, kHeight, 1e-4f);
  }
  // The input collider covers the bounds and 200 units more.
  EXPECT_EQ(input->GetComponent<engine::BoxCollider>()->size(), Vector3(300, 0.1f, 300));
  // Without the check the view goes anywhere.
  controller->SetMapPosition({80, 0, -70}, false);
  EXPECT_NEAR(Focus().x, 80.0f, 1e-3f);
}

TEST_F(IslandCameraTest, AZoomAboveTheRangeStoresTheMaximumAndRaisesTheChange) {
  std::vector<float> changes;
  controller->OnZoomChg().Add([&changes](float zoom) { changes.push_back(zoom); });
  controller->SetCameraZoom(100.0f);
  EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 40.0f);
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 40.0f);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 40.0f);  // the scene camera takes the lens at once
  controller->SetCameraZoomNoClamp(100.0f);
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 100.0f);
  // A scene range with its ends swapped still gives a value (the maximum comparison wins).
  controller->m_OrthographicSizeRange = {30.0f, 8.0f};
  controller->SetCameraZoom(20.0f);
  EXPECT_EQ(changes, (std::vector<float>{40.0f, 100.0f, 8.0f}));
  // The default, then back to it rather than to what was current before.
  controller->m_OrthographicSizeRange = {4.0f, 40.0f};
  controller->SetCameraZoom(33.0f);
  controller->SetZoomDefault();
  controller->SetCameraZoom(25.0f);
  controller->RestZoom();
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 10.0f);
}

TEST_F(IslandCameraTest, AScreenOffsetOfTwentyPercentPutsThePointAtThirtyPercentOfTheHeight) {
  const Vector3 m{12, 0, -8};
  controller->SetMapPosition(m, true, 0.2f);
  const Vector3 screen = controller->MapPosition2ScreenPoint(m);
  EXPECT_NEAR(screen.y, 0.3f * 1080.0f, 1e-2f);
  EXPECT_NEAR(screen.x, 960.0f, 1e-2f);
  controller->SetMapPosition(m, true);
  EXPECT_NEAR(controller->MapPosition2ScreenPoint(m).y, 540.0f, 1e-2f);
}

TEST_F(IslandCameraTest, ATweenAtSpeedZeroRunsAtFiftyUnitsASecondAndEndsClamped) {
  const Vector3 start = vcamNode->position();
  bool done = false;
  controller->TweenPosition({40, 0, 90}, 0.0f, [&done] { done = true; });
  // The view centre ends at (40, 50): a distance of sqrt(40^2 + 50^2) units.
  const float seconds = std::sqrt(40.0f * 40.0f + 50.0f * 50.0f) / 50.0f;
  const int frames = static_cast<int>(std::floor(seconds / kFrame));
  Frames(frames - 1);
  EXPECT_FALSE(done);
  Frames(2);
  EXPECT_TRUE(done);
  EXPECT_NEAR(Focus().x, 40.0f, 1e-3f);
  EXPECT_NEAR(Focus().z, 50.0f, 1e-3f);
  EXPECT_NEAR(vcamNode->position().y, start.y, 1e-4f);
  EXPECT_EQ(cameraNode->position(), vcamNode->position());
}

TEST_F(IslandCameraTest, ALensSizeTweenOutlivesKillCameraTweenWhileAMoveStops) {
  std::vector<float> changes;
  controller->OnZoomChg().Add([&changes](float zoom) { changes.push_back(zoom); });
  int scaleEnds = 0;
  controller->OnMapScaleEndEvent()->Add([&scaleEnds] { ++scaleEnds; });
  bool zoomed = false, moved = false;
  controller->TweenZoom(20.0f, 0.0f, [&zoomed] { zoomed = true; });  // 10 units at 50 a second
  controller->TweenPosition({30, 0, 0}, 0.0f, [&moved] { moved = true; });
  Frames(3);
  controller->KillCameraTween();
  const Vector3 stopped = vcamNode->position();
  EXPECT_TRUE(changes.empty());  // not raised while the tween runs
  Frames(10);
  EXPECT_TRUE(zoomed);
  EXPECT_FALSE(moved);
  EXPECT_EQ(vcamNode->position(), stopped);
  EXPECT_FLOAT_EQ(vcam->m_Lens.OrthographicSize, 20.0f);
  EXPECT_EQ(changes, std::vector<float>{20.0f});
  EXPECT_EQ(scaleEnds, 1);
}

TEST_F(IslandCameraTest, MoveThenZoomRunsOneAfterTheOther) {
  bool done = false;
  controller->TweenPosAndCameraZoom({10, 0, 0}, 30.0f, 0.0f, 0.0f, [&done] { done = true; });
  Frames(7);  // 10 units at 50 a second
  EXPECT_NEAR(Focus().x, 10.0f, 1e-3f);
  EXPECT_FALSE(done);
  Frames(14);  // 20 zoom units at 50 a second
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 30.0f);
}

TEST_F(IslandCameraTest, FollowingKeepsTheTargetCentredAndItsZoomUntilADragBegins) {
  engine::Ref<engine::Scenode> target = engine::Scenode::Create("Boat");
  target->SetPosition({15, 0, 5});
  controller->SetFollowTarget(target.Get(), 12.0f);
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 12.0f);
  Step();
  EXPECT_NEAR(Focus().x, 15.0f, 1e-3f);
  EXPECT_NEAR(Focus().z, 5.0f, 1e-3f);
  target->SetPosition({-5, 0, 20});
  controller->SetCameraZoom(30.0f);
  Step();
  EXPECT_NEAR(Focus().x, -5.0f, 1e-3f);
  EXPECT_FLOAT_EQ(controller->CurrentCameraZoom(), 12.0f);  // applied again while following
  engine::PointerEventData data(engine::EventSystem::current());
  engine::Input::BeginTouch(0, {960, 540});
  controller->OnBeginDrag(data);
  target->SetPosition({0, 0, 0});
  Step();
  EXPECT_NEAR(Focus().x, -5.0f, 1e-3f);
  engine::Input::EndTouch(0);
  Step();
}

TEST_F(IslandCameraTest, AScreenPointOnTheHorizonGivesTheCameraPosition) {
  // Pitch 0: the formula divides by zero for every point; messages carry the camera position.
  vcamNode->SetRotation(engine::Quaternion::Euler(0, 0, 0));
  const Vector3 point = controller->ScreenToWorldPoint({960, 540, 0});
  EXPECT_EQ(point, vcamNode->position());
  vcamNode->SetRotation(engine::Quaternion::Euler(kPitch, 0, 0));
  const Vector3 ground = controller->ScreenToWorldPoint({960, 540, 0});
  EXPECT_TRUE(std::isfinite(ground.x) && std::isfinite(ground.z));
  // A ray that misses the map plane yields its origin or a point behind it.
  vcamNode->SetRotation(engine::Quaternion::Euler(-30, 0, 0));
  const Vector3 behind = controller->ScreenToMapPoint({960, 540});
  EXPECT_GT(behind.y, -1e-3f);
  EXPECT_NEAR(behind.y, 0.0f, 1e-3f);
  EXPECT_LT(behind.z, vcamNode->position().z);
}

TEST_F(IslandCameraTest, WithoutAVirtualCameraItLogsOnceAndDoesNothing) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Bare");
  auto* bare = node->AddComponent<IslandInteractableController>();
  const std::string line =
      "IslandInteractableController: m_LensrigVirtualCamera is not assigned! Please assign it in the Inspector.";
  EXPECT_EQ(logs->Count(line), 1);
  const Vector3 cameraAt = cameraNode->position();
  bare->SetMapPosition({10, 0, 10}, true, 0.2f);
  bare->SetCameraZoom(20.0f);
  bare->TweenPosition({10, 0, 10});
  bare->TweenZoom(5.0f);
  bare->KillCameraTween();
  EXPECT_EQ(bare->ScreenToWorldPoint({960, 540, 0}), Vector3::zero);
  EXPECT_EQ(bare->ScreenToMapPoint({960, 540}), Vector3::zero);
  EXPECT_EQ(bare->GetCameraPosition(), Vector3::zero);
  engine::PointerEventData data(engine::EventSystem::current());
  bare->OnPointerDown(data);
  bare->OnPointerUp(data);
  Frames(3);
  EXPECT_EQ(cameraNode->position(), cameraAt);
  EXPECT_EQ(logs->Count(line), 1);
}

TEST_F(IslandCameraTest, AScriptPlacesTweensAndZoomsTheCameraThroughTheIslandSystem) {
  engine::Ref<engine::Scenode> root = engine::Scenode::Create("IslandRoot");
  root->SetActive(false);
  ZireIslandSystem* island = root->AddComponent<ZireIslandSystem>();
  island->_interactController = engine::Ref<IslandInteractableController>(controller);
  root->SetActive(true);
  system->luaEnv()->DoString(R"(
    local island = ZireIslandSystem.Instance
    island:SetCameraToMapPos({x = 20, y = 0, z = -10})
    local camera = island._interactController
    placed = camera:MapPosition2ScreenPoint({x = 20, y = 0, z = -10})
    arrived = false
    island:TweenCameraToMapPos({x = -20, y = 0, z = 0}, 0, function() arrived = true end)
    island:SetCameraZoom(15)
    zoom = camera.CurrentCameraZoom
  )", "island camera");
  EXPECT_EQ(EvalText("string.format('%.2f %.2f', placed.x, placed.y)"), "960.00 540.00");
  EXPECT_EQ(EvalText("zoom"), "15.0");
  // From (20, -10) to (-20, 0) at 50 units a second: under a second.
  Frames(25);
  EXPECT_EQ(EvalText("arrived"), "true");
  EXPECT_NEAR(Focus().x, -20.0f, 1e-3f);
  EXPECT_NEAR(Focus().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace vg::island::test
