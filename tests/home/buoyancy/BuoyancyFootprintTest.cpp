// Footprint buoyancy: the footprint grid's cells, the triangle test, and on the baked fixture
// (land x 0..20, "Water" x 20..30) with a bridge and a building footprint: the water state at
// the edge, footprints followed and dropped, the polling limits and the exact -100 marker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuoyancyTest.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshData.h"
#include "home/buoyancy/BuoyancyFootprintGrid.h"
#include "home/buoyancy/FootprintMath.h"
#include "home/buoyancy/HomeBuoyancyFootprint.h"
#include "home/buoyancy/HomeBuoyancyNavMeshManager.h"
#include "support/NavMeshFixture.h"

namespace vg::home::test {
namespace {

using engine::Vector2;
using Grid = BuoyancyFootprintGrid;

TEST(BuoyancyFootprintGrid, CellsKeysAndSpans) {
  struct Case {
    Vector2 origin, size;
    float cell;
    int width, height;
    Vector2 point;
    int key;
  };
  const std::vector<Case> cases{
      {{0, 0}, {10, 5}, 2, 5, 3, {-3, 100}, 10},  // outside: the border cell (0, 2)
      {{0, 0}, {10, 5}, 2, 5, 3, {9.99f, 0}, 4},
      {{0, 0}, {10, 5}, 2, 5, 3, {4, 2}, 7},      // a cell's low edge belongs to it
      {{-10, -10}, {0, 0}, 0, 1, 1, {5, 5}, 0},  // no size: one cell; cell 0 is raised
  };
  for (const Case& c : cases) {
    Grid grid(c.origin, c.size, c.cell);
    EXPECT_EQ(grid.Width(), c.width);
    EXPECT_EQ(grid.Height(), c.height);
    EXPECT_EQ(grid.CellIndex(c.point), c.key) << c.point.x << ", " << c.point.y;
  }
  EXPECT_FLOAT_EQ(Grid({0, 0}, {1, 1}, 0).CellSize(), 0.0001f);

  Grid grid({0, 0}, {10, 10}, 2);
  grid.Register(7, {2.5f, 3}, {5.9f, 7.5f});  // cells (1, 1) to (2, 3)
  grid.Register(8, {2.5f, 3}, {2.5f, 3});
  int cells = 0;
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) cells += grid.HasCell(x, y) ? 1 : 0;
  }
  EXPECT_EQ(cells, 6);
  EXPECT_EQ(grid.Query({3, 3}), (Grid::IdList{7, 8}));
  grid.Register(7, {2.5f, 3}, {5.9f, 7.5f});  // again: listed once
  EXPECT_EQ(grid.Query({5, 7}), (Grid::IdList{7}));
  grid.Unregister(7);
  EXPECT_TRUE(grid.HasCell(1, 1));
  EXPECT_FALSE(grid.HasCell(2, 3));
  EXPECT_EQ(&grid.Query({5, 7}), &Grid::Empty);
  grid.Unregister(99);
}

TEST(BuoyancyFootprintMath, TrianglesEitherWayAndTheirEdges) {
  const Vector2 a{0, 0}, b{4, 0}, c{0, 4};
  struct Case {
    Vector2 p;
    bool inside;
  };
  for (const Case& k : std::vector<Case>{{{1, 1}, true}, {{2, 2}, true}, {{0, 0}, true}, {{3, 3}, false},
                                         {{-0.01f, 1}, false}}) {
    EXPECT_EQ(FootprintMath::PointInTriangle(k.p, a, b, c), k.inside) << k.p.x << ", " << k.p.y;
    EXPECT_EQ(FootprintMath::PointInTriangle(k.p, a, c, b), k.inside) << "the other winding";
  }
  EXPECT_TRUE(FootprintMath::PointInTriangle({2, 0}, a, b, {8, 0})) << "a flat triangle holds its segment";
  EXPECT_FALSE(FootprintMath::PointInTriangle({2, 1}, a, b, {8, 0}));
  EXPECT_TRUE(FootprintMath::PointInAabb({4, 0}, a, {4, 4}));
}

class BuoyancyFootprintTest : public BuoyancyTest {
 protected:
  void SetUp() override {
    BuoyancyTest::SetUp();
    mesh = engine::Object::Create<engine::NavMeshData>();
    ASSERT_TRUE(mesh->Load(vg::test::NavMeshFixtureSource(), {}, {vg::test::kNavMeshFixtureWater}));
    ASSERT_TRUE(engine::NavMesh::AddNavMeshData(*mesh));
    manager = HomeBuoyancyNavMeshManager::Instance();
    manager->SetHeightOffset(0.25f, 0.5f, 1.0f, -0.75f);
    manager->ConfigureGrid(0, 0, 40, 10, 4);
  }

  // A square footprint of two triangles, 2 x 2 around (x, z); its floating object on a child.
  HomeBuoyancyFootprint* Footprint(float x, float z, FootprintType type, engine::Scenode** floating) {
    engine::Scenode* root = engine::Scenode::Create(type == FootprintType::Bridge ? "bridge" : "building").Get();
    root->SetPosition({x, 0, z});
    *floating = engine::Scenode::Create("float", root).Get();
    (*floating)->AddComponent<island::BuoyantObject>();
    HomeBuoyancyFootprint* footprint = root->AddComponent<HomeBuoyancyFootprint>();
    footprint->Bake({{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}, {5, 5}}, {-1, -1}, {1, 1}, type);
    return footprint;
  }

  engine::Ref<engine::NavMeshData> mesh;
  HomeBuoyancyNavMeshManager* manager = nullptr;
};

TEST_F(BuoyancyFootprintTest, WaterStateAtTheEdgeAndFootprintsFollowed) {
  engine::Scenode* bridgeFloat = nullptr;
  engine::Scenode* buildingFloat = nullptr;
  Footprint(25, 5, FootprintType::Bridge, &bridgeFloat);
  Footprint(10, 2, FootprintType::Building, &buildingFloat);
  manager->SetPollFrameStep(1);
  Step();  // the footprints register in their first late update

  TestFollower* follower = nullptr;
  engine::Scenode* unit = Unit(18, 5, &follower);
  std::vector<std::string> calls;
  manager->RegisterNpc(unit, [&](bool inWater) { calls.push_back(inWater ? "water" : "land"); });
  EXPECT_FLOAT_EQ(follower->unFollowHeightOffset, 1.0f) << "set up at once from a sample";

  struct Move {
    float x, z;
    std::vector<std::string> calls;
    engine::Scenode* target;
    float followOffset, unFollowOffset;
  };
  const std::vector<Move> moves{
      {18, 5, {"land"}, nullptr, 0, 1.0f},             // the first poll notifies the current state
      {19.5f, 5, {}, nullptr, 0, 1.0f},
      {21, 5, {"water"}, nullptr, 0, -0.75f},          // over the edge
      {25, 5, {"land"}, bridgeFloat, 0.25f, -0.75f},   // on the bridge: not in water
      {27, 5, {"water"}, nullptr, 0, -0.75f},
      {10, 2.5f, {"land"}, buildingFloat, 0.5f, -0.75f},
      {14, 2, {"land"}, nullptr, 0, 1.0f},             // off the footprint: a change without a water change
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(::testing::Message() << "(" << m.x << ", " << m.z << ")");
    unit->SetPosition({m.x, 0, m.z});
    calls.clear();
    Step();
    EXPECT_EQ(calls, m.calls);
    EXPECT_EQ(follower->target.Get(), m.target);
    EXPECT_FLOAT_EQ(follower->followHeightOffset, m.followOffset);
    if (m.target == nullptr) {
      EXPECT_FLOAT_EQ(follower->unFollowHeightOffset, m.unFollowOffset);
    }
  }

  // Over the bridge with buoyancy off: nothing followed, land height.
  unit->SetPosition({25, 0, 5});
  Step();
  ASSERT_EQ(follower->target.Get(), bridgeFloat);
  manager->SetBuoyancyEnabled(false);
  EXPECT_EQ(follower->target.Get(), nullptr);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, 0);
  EXPECT_FLOAT_EQ(follower->unFollowHeightOffset, 1.0f);
  manager->SetBuoyancyEnabled(true);
  EXPECT_EQ(follower->target.Get(), bridgeFloat);

  // The exact marker: -100.00001 is the unit's own offset.
  manager->SetSpecificFollowHeightOffset(unit, -100.00001f);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, -100.00001f);
  manager->SetSpecificFollowHeightOffset(unit, -100.0f);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, 0.25f);

  // Disabling the bridge's footprint drops it at once: the unit is over water.
  bridgeFloat->parent()->GetComponent<HomeBuoyancyFootprint>()->SetEnabled(false);
  EXPECT_EQ(follower->target.Get(), nullptr);
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"water"}));
}

TEST_F(BuoyancyFootprintTest, PollingStepsAndTheMoveThreshold) {
  TestFollower* follower = nullptr;
  engine::Scenode* unit = Unit(5, 5, &follower);
  int calls = 0;
  manager->RegisterNpc(unit, [&](bool) { ++calls; });
  const int afterSetup = manager->sampleCount();
  Frames(3);
  EXPECT_EQ(calls, 0) << "the default step polls every fourth frame";
  Step();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->sampleCount(), afterSetup + 1);

  manager->SetPollFrameStep(1);
  const std::vector<std::pair<float, bool>> steps{{5.09f, false}, {5.18f, true}, {5.18f, false},
                                                  {5.27f, false}, {5.36f, true}};
  for (const auto& [x, sampled] : steps) {
    const int before = manager->sampleCount();
    unit->SetPosition({x, 0, 5});
    Step();
    EXPECT_EQ(manager->sampleCount() - before, sampled ? 1 : 0) << x;
  }

  // A second registration with a new callback is notified of the current state at the next poll.
  bool heard = true;
  manager->RegisterNpc(unit, [&](bool inWater) { heard = inWater; });
  Step();
  EXPECT_FALSE(heard);

  manager->SetPollFrameStep(0);
  engine::Scenode* wet = nullptr;
  TestFollower* wetFollower = nullptr;
  wet = Unit(25, 5, &wetFollower);
  manager->RegisterNpc(wet, [&](bool) { ++calls; });
  EXPECT_FLOAT_EQ(wetFollower->unFollowHeightOffset, -0.75f) << "the first setup still applies";
  const int callsBefore = calls;
  Frames(5);
  EXPECT_EQ(calls, callsBefore) << "no polling";
}

}  // namespace
}  // namespace vg::home::test
