// The map system over a 1000 x 1000 map seen by a pitched main camera (50 degrees down, 20
// units above the ground, 60 degrees of vertical view on a 1920 x 1080 screen): the first area
// events of Init, the tile under the screen centre, the visibility tests, clicks on markers,
// following, Release and which map system is the instance.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "worldmap/WorldMapServices.h"
#include "worldmap/core/MapEvents.h"
#include "worldmap/core/MapRaycastReceiver.h"
#include "worldmap/core/MapSystem.h"

namespace vg::worldmap {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector2Int;
using engine::Vector3;

class MapSystemTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWorldMapServices();
    engine::Screen::SetResolution(1920, 1080);
    engine::Input::SetMousePosition({960, 540});
    cameraNode = Scenode::Create("Main Camera");
    cameraNode->SetTag("MainCamera");
    cameraNode->SetPositionAndRotation({0, 20, -16.78f}, engine::Quaternion::Euler(50, 0, 0));
    cameraNode->AddComponent<engine::Camera>()->SetFieldOfView(60.0f);
    MapEvents::AOIDataChg().Add([this](const std::vector<int>& ids) { events.push_back("areas " + std::to_string(ids.size())); });
    MapEvents::CenterPieceIdChg().Add([this](int id) { events.push_back("centre " + std::to_string(id)); });
  }

  MapSystem* MakeMap(const char* name = "Map") {
    Ref<Scenode> node = Scenode::Create(name);
    MapSystem* map = node->AddComponent<MapSystem>();
    map->OnViewportChanged()->Add([this](int x, int y) {
      events.push_back("viewport " + std::to_string(x) + " " + std::to_string(y));
    });
    return map;
  }

  // A box on the centre ray with a receiver.
  MapRaycastReceiver* Marker(Vector3 at, std::int64_t uid) {
    Ref<Scenode> node = Scenode::Create("Marker");
    node->SetPosition(at);
    node->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    MapRaycastReceiver* receiver = node->AddComponent<MapRaycastReceiver>();
    receiver->SetUidAndType(uid, 1);
    return receiver;
  }

  // A point along the centre ray, `along` units from the camera.
  Vector3 OnCentreRay(float along) const { return cameraNode->position() + cameraNode->forward() * along; }

  Ref<Scenode> cameraNode;
  std::vector<std::string> events;
};

TEST_F(MapSystemTest, InitRaisesTheAreasThenTheCentreAndLooksAtTheTile) {
  MapSystem* map = MakeMap();
  map->Init(500, 500);
  EXPECT_EQ(events, (std::vector<std::string>{"areas 9", "centre 25025"}));
  EXPECT_TRUE(map->Inited());
  EXPECT_EQ(map->MapTileRange, engine::Vector4(0, 0, 1000, 1000));
  EXPECT_EQ(map->AOICenterGridId(), 25025);
  EXPECT_EQ(map->AOIGridIds().size(), 9u);

  // The first frame finds the tile under the centre (the one Init looked at) and reports it.
  events.clear();
  Step();
  EXPECT_EQ(map->MapTilePosition(), Vector2Int(500, 500));
  EXPECT_EQ(events, (std::vector<std::string>{"viewport 500 500"}));
  EXPECT_NEAR(map->CurrentWorldPosition().x, 500.0f, 1e-3f);
  EXPECT_NEAR(map->CurrentWorldPosition().z, 500.0f, 1e-3f);
}

TEST_F(MapSystemTest, ACentreTileOffTheMapRaisesNothingButIsRemembered) {
  MapSystem* map = MakeMap();
  map->Init(500, 500);
  Step();
  events.clear();

  map->Move2Position(-4.5f, 500.5f);
  Step();
  EXPECT_EQ(map->MapTilePosition(), Vector2Int(-5, 500));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(map->AOICenterGridId(), 25025);

  map->Move2Position(3.5f, 500.5f);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"areas 6", "centre 25", "viewport 3 500"}));
}

TEST_F(MapSystemTest, VisibilityTests) {
  MapSystem* map = MakeMap();
  EXPECT_FALSE(map->IsInViewport(500, 500, 1));  // before Init
  EXPECT_FALSE(map->IsPointInViewport(500, 500, 0, 0));
  EXPECT_FALSE(map->IsLineInViewport(5000500, 5010500, 1, 1));
  map->Init(500, 500);
  Step();

  // 20 tiles off along x but 3 along y: the corner test runs (and sees it).
  EXPECT_TRUE(map->IsInViewport(520, 503, 1));
  // 16 off along both: false at once, though its corners are on the screen.
  EXPECT_TRUE(map->CheckRectInViewport({516, 516}, 1, 1));
  EXPECT_FALSE(map->IsInViewport(516, 516, 1));
  // A footprint enclosing the viewport, every corner off the screen, is visible.
  EXPECT_TRUE(map->CheckRectInViewport({400, 400}, 200, 200));
  EXPECT_FALSE(map->CheckRectInViewport({700, 700}, 10, 10));

  EXPECT_TRUE(map->IsPointInViewport(500, 500, 0, 0));
  EXPECT_FALSE(map->IsPointInViewport(600, 500, 0, 0));
  EXPECT_TRUE(map->IsPointInViewport(600, 500, 10, 0));

  // The check rectangle holds the four corner points grown by one tile.
  const engine::Rect rect = map->ViewportCheckRect();
  EXPECT_EQ(map->ViewportCorners().size(), 4u);
  EXPECT_TRUE(rect.Contains(engine::Vector2(500, 500)));
  EXPECT_TRUE(map->IsLineInViewport(4900500, 5100500, 1, 1));  // crosses it
  EXPECT_FALSE(map->IsLineInViewport(7000700, 7100700, 1, 1));

  // Area 25025 covers tiles 500..520 x 500..520; the 3 x 3 block around it 480..540.
  EXPECT_TRUE(map->IsLineIntersectAOIGrid(4900510, 5300510, 25025));
  EXPECT_FALSE(map->IsLineIntersectAOIGrid(4900530, 5300530, 25025));
  EXPECT_TRUE(map->IsLineGridRelativeTileNPG(470, 535, 600, 535));
  EXPECT_FALSE(map->IsLineGridRelativeTileNPG(470, 545, 600, 545));
  EXPECT_TRUE(map->IsLineGridRelativeTileNPG(4700535, 6000535));
}

TEST_F(MapSystemTest, AClickListsEachEnabledMarkerOnceAndAtMostTenHits) {
  MapSystem* map = MakeMap();
  std::vector<std::int64_t> lines;
  map->OnMapClickEvent()->Add([&lines](Vector3, std::int64_t line) { lines.push_back(line); });
  map->SimulateClickTile(500, 500, 1);  // before Init: ignored
  EXPECT_TRUE(lines.empty());
  map->Init(500, 500);
  Step();

  // Empty sea: the event still comes, with no line and no markers.
  map->SimulateClickTile(500, 500, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], -1);
  EXPECT_TRUE(map->Hits().empty());

  Marker(OnCentreRay(5), 42);
  Marker(OnCentreRay(8), 42);
  Marker(OnCentreRay(11), 7)->SetEnabled(false);
  Step();
  map->SimulateClickTile(500, 500, 1);
  ASSERT_EQ(map->Hits().size(), 1u);
  EXPECT_EQ(map->Hits()[0]->Uid, 42);

}

TEST_F(MapSystemTest, SetUidAndTypeEnablesTheReceiverAndItsBox) {
  MapRaycastReceiver* receiver = Marker({0, 0, 0}, 1);
  auto* box = receiver->node()->GetComponent<engine::BoxCollider>();
  receiver->SetEnabled(false);
  box->SetEnabled(false);
  receiver->SetUidAndType(7, 3);
  EXPECT_EQ(receiver->Uid, 7);
  EXPECT_EQ(receiver->Type, 3);
  EXPECT_TRUE(receiver->enabled());
  EXPECT_TRUE(box->enabled());
}

TEST_F(MapSystemTest, AnEleventhColliderUnderThePointerIsNotSeen) {
  MapSystem* map = MakeMap();
  map->Init(500, 500);
  for (int i = 0; i < 11; ++i) Marker(OnCentreRay(5.0f + 1.5f * static_cast<float>(i)), 100 + i);
  Step();
  map->SimulateClickTile(500, 500, 1);
  EXPECT_EQ(map->Hits().size(), 10u);
}

TEST_F(MapSystemTest, TheCameraFollowsANode) {
  MapSystem* map = MakeMap();
  map->Init(500, 500);
  Step();
  Ref<Scenode> target = Scenode::Create("Target");
  target->SetPosition({520, 0, 500});
  map->IsTweenToCamFollow = false;
  map->SetCamFollowGo(target.Get());
  Step();
  Step();
  EXPECT_NEAR(map->CurrentWorldPosition().x, 520.0f, 1e-3f);

  // Smoothed over CamFollowTime: part of the way after a few frames, there after two seconds.
  target->SetPosition({540, 0, 500});
  map->IsTweenToCamFollow = true;
  Frames(4);
  EXPECT_GT(map->CurrentWorldPosition().x, 520.5f);
  EXPECT_LT(map->CurrentWorldPosition().x, 535.0f);
  Frames(60);
  EXPECT_NEAR(map->CurrentWorldPosition().x, 540.0f, 0.05f);
}

TEST_F(MapSystemTest, ReleaseStopsTheFrameWorkAndClearsTheMapEvents) {
  MapSystem* map = MakeMap();
  int moves = 0;
  map->OnMapCameraMoveEvent()->Add([&moves](bool) { ++moves; });
  map->Init(500, 500);
  Step();
  EXPECT_EQ(moves, 1);
  map->Release();
  EXPECT_FALSE(map->Inited());
  EXPECT_TRUE(MapEvents::AOIDataChg().Empty());
  EXPECT_TRUE(MapEvents::CenterPieceIdChg().Empty());
  EXPECT_TRUE(logs->Contains("MapSystem Release"));
  Step();
  EXPECT_EQ(moves, 1);

  // A later Init makes the areas anew.
  events.clear();
  map->Init(10, 10);
  EXPECT_EQ(map->AOICenterGridId(), 0);
}

TEST_F(MapSystemTest, MembersBeforeInit) {
  MapSystem* map = MakeMap();
  EXPECT_EQ(map->AOICenterGridId(), MapSystem::kNoId);
  EXPECT_TRUE(map->AOIGridIds().empty());
  EXPECT_EQ(map->GetRegionId(1, 1), -1);
  EXPECT_THROW(map->GetAOIGridId(1, 1), std::logic_error);
  EXPECT_THROW(map->GetAOIGridIdByHash(1), std::logic_error);
  float cx = 0, cz = 0;
  MapSystem::GetMapCenterPositionByLand(10, 20, 3, cx, cz);
  EXPECT_FLOAT_EQ(cx, 11.5f);
  EXPECT_FLOAT_EQ(cz, 21.5f);
}

TEST_F(MapSystemTest, TheLineThroughTwoPoints) {
  EXPECT_FLOAT_EQ(MapSystem::LineValue(10, 1, 30, 3, 20), 2.0f);
  EXPECT_FLOAT_EQ(MapSystem::LineValue(10, 1, 30, 3, 50), 5.0f);  // not clamped
  try {
    MapSystem::LineValue(10, 1, 10, 3, 20);
    FAIL() << "a vertical line has no value";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "x1 and x2 cannot be equal (vertical line is not a function)");
  }
}

TEST_F(MapSystemTest, TheLastOneCreatedIsTheInstanceAndADestroyedOneIsMissing) {
  EXPECT_EQ(MapSystem::Instance(), nullptr);
  MapSystem* first = MakeMap("First");
  EXPECT_EQ(MapSystem::Instance(), first);
  MapSystem* second = MakeMap("Second");
  EXPECT_EQ(MapSystem::Instance(), second);
  engine::Object::Destroy(second->node());
  Step();
  EXPECT_EQ(MapSystem::Instance(), nullptr);
}

}  // namespace
}  // namespace vg::worldmap
