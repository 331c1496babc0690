// The island's navigation-mesh paths on the shared fixture: path queries with their snapping
// and warnings, the agent follower's moves and outcomes, the obstacle grid, and the scripts'
// view of all three.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/log/GLog.h"
#include "engine/loop/TimeSeed.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/scene/Scenode.h"
#include "island/IslandServices.h"
#include "island/navmesh/NavMeshAgentFollower.h"
#include "island/navmesh/NavMeshGridManager.h"
#include "island/navmesh/NavMeshPathfinder.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/binding/LuaState.h"
#include "support/EngineTest.h"
#include "support/NavMeshFixture.h"

namespace vg::island {
namespace {

using engine::Ref;
using engine::Scenode;
using engine::Vector3;

// Checks path queries, the agent follower, the obstacle grid and their script bindings against one
// mesh that SetUp bakes from the shared fixture. The parts meet in the mesh: blocks switched on in
// the grid carve it, and a follower under way then has to deal with a path that no longer reaches
// its target. Carving and movement need frames, so tests call Step or Frames between an action and
// its check. The log capture is part of the checks, since several refusals show up as a warning.
class NavMeshPathsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    RegisterIslandServices();
    mesh = engine::Object::Create<engine::NavMeshData>();
    ASSERT_TRUE(mesh->Load(test::NavMeshFixtureSource(), {}, {test::kNavMeshFixtureWater}));
    ASSERT_TRUE(engine::NavMesh::AddNavMeshData(*mesh));
  }

  // A unit with an agent and a follower, its agent enabled.
  NavMeshAgentFollower* MakeUnit(Vector3 at, const char* name = "Unit") {
    // The follower works through the agent on its own node, so the agent is added first; without
    // the final SetAgentEnabled(true) SetDestination would be refused.
    Ref<Scenode> unit = Scenode::Create(name);
    unit->SetPosition(at);
    unit->AddComponent<engine::NavMeshAgent>();
    auto* follower = unit->AddComponent<NavMeshAgentFollower>();
    follower->SetSpeed(4);
    follower->SetAgentEnabled(true);
    return follower;
  }

  // A grid at the world origin with no random blocks.
  NavMeshGridManager* MakeEmptyGrid() {
    Ref<Scenode> node = Scenode::Create("Grid");
    // The node stays inactive while the component is added, so obstacleCount is already 0 when
    // activation starts the grid. Otherwise the default scatter could put blocks on the paths
    // under test.
    node->SetActive(false);
    auto* grid = node->AddComponent<NavMeshGridManager>();
    grid->obstacleCount = 0;
    node->SetActive(true);
    return grid;
  }

  Ref<engine::NavMeshData> mesh;
};

TEST_F(NavMeshPathsTest, PathsStartAtTheSnappedStartAndEndAtTheStartsHeight) {
  const NavMeshPathfinder& finder = NavMeshPathfinder::Instance();
  const Vector3 start(2, 1.2f, 8);
  Vector3 snapped;
  ASSERT_TRUE(finder.GetClosestPoint(start, snapped, 2));
  EXPECT_NEAR(snapped.y, 0.0f, 0.25f);

  // The end's own height is 3.5 units above the land; looked for at the start's height it is
  // found.
  const auto path = finder.FindPath(start, Vector3(18, 4.7f, 8));
  ASSERT_TRUE(path.has_value());
  ASSERT_GE(path->size(), 3u) << "around the wall";
  // The first corner is the same point GetClosestPoint returned, not the raw start at height 1.2.
  EXPECT_EQ(path->front(), snapped);
  EXPECT_NEAR(path->back().x, 18.0f, 1e-3f);
  EXPECT_NEAR(path->back().z, 8.0f, 1e-3f);
  EXPECT_EQ(logs->Count("NavMeshPathfinder:"), 0);
}

TEST_F(NavMeshPathsTest, PathFailuresAndPartialPathsWarn) {
  // found and warning are independent: a partial path is returned and warned about. A null warning
  // means that no pathfinder line at all may appear.
  const struct {
    const char* what;
    Vector3 start, end;
    bool found;
    const char* warning;
  } cases[] = {
      {"across the gap", {2, 0, 2}, {36, 0, 5}, true, "NavMeshPathfinder: 找到了部分路径，目标点可能不可达。"},
      {"no mesh near the end", {2, 0, 2}, {31.5f, 0, 5}, false,
       "NavMeshPathfinder: 终点 (31.50, 0.00, 5.00) 附近没有找到有效的 NavMesh 点。"},
      {"the end's mesh far below the start's height", {2, 0, 2}, {18, -3, 2}, true, nullptr},
      {"no mesh near the start", {31.5f, 0, 5}, {2, 0, 2}, false,
       "NavMeshPathfinder: 起点 (31.50, 0.00, 5.00) 附近没有找到有效的 NavMesh 点。"},
  };
  for (const auto& c : cases) {
    // The log keeps growing over the cases, so the difference between two counts is checked
    // instead of mere presence. For a null warning the common prefix is counted, which catches
    // every kind of pathfinder line.
    const int before = logs->Count(c.warning != nullptr ? c.warning : "NavMeshPathfinder:");
    const auto path = NavMeshPathfinder::Instance().FindPath(c.start, c.end);
    EXPECT_EQ(path.has_value(), c.found) << c.what;
    const int after = logs->Count(c.warning != nullptr ? c.warning : "NavMeshPathfinder:");
    EXPECT_EQ(after - before, c.warning != nullptr ? 1 : 0) << c.what;
    if (path) EXPECT_GE(path->size(), 2u) << c.what;
  }
  Vector3 closest;
  // The output is written on failure too, so a caller has to look at the returned bool and not at
  // the point.
  EXPECT_FALSE(NavMeshPathfinder::Instance().GetClosestPoint(Vector3(31.5f, 0, 5), closest, 1));
  EXPECT_EQ(closest, Vector3(31.5f, 0, 5)) << "the point itself when nothing is near";
}

TEST_F(NavMeshPathsTest, AFollowerArrivesOnceAndStopsMoving) {
  NavMeshAgentFollower* unit = MakeUnit(Vector3(2, 0, 8));
  int reached = 0;
  int hit = 0;
  unit->SetOnDestinationReached([&] { ++reached; });
  unit->SetOnDestinationReached([&] { reached += 100; });  // kept out: one is set
  unit->SetOnObstacleHit([&] { ++hit; });
  ASSERT_TRUE(unit->SetDestination(Vector3(18, 0, 8)));
  EXPECT_TRUE(unit->IsMoving());
  // Read before any Step, so the turn must happen inside SetDestination. The target lies along +x,
  // hence forward.x near 1.
  Vector3 facing = unit->node()->forward();
  EXPECT_GT(facing.x, 0.9f) << "faces the target at once";
  // The cap of 600 frames makes a follower that never arrives fail the check below instead of
  // hanging the run.
  for (int i = 0; i < 600 && reached == 0; ++i) Step();
  // Extra frames after arrival give a repeated callback the chance to show up. A count of exactly
  // 1 also proves that the second function, which adds 100, never ran.
  Frames(10);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(hit, 0);
  EXPECT_FALSE(unit->isMoving());
  EXPECT_FALSE(unit->IsMoving());
  EXPECT_NEAR(unit->node()->position().x, 18.0f, 0.01f);
  EXPECT_TRUE(unit->OnDestinationReached) << "callbacks stay set after they ran";

  // Null empties the slot even though a second function is ignored while one is set.
  unit->SetOnDestinationReached(nullptr);
  EXPECT_FALSE(unit->OnDestinationReached);
  unit->Stop();
  EXPECT_FALSE(unit->OnObstacleHit) << "Stop clears both callbacks";
}

TEST_F(NavMeshPathsTest, RefusedDestinationsNameTheUnit) {
  NavMeshAgentFollower* unit = MakeUnit(Vector3(5, 0, 2), "Walker");
  // The two switches are tested one at a time: first the follower off with its agent on, then the
  // reverse, so each message can come only from its own check.
  unit->SetEnabled(false);
  EXPECT_FALSE(unit->SetDestination(Vector3(8, 0, 2)));
  EXPECT_TRUE(logs->Contains("Walker NavMeshAgentFollower 未启用，无法设置目标点。"));
  unit->SetEnabled(true);
  unit->SetAgentEnabled(false);
  EXPECT_FALSE(unit->SetDestination(Vector3(8, 0, 2)));
  EXPECT_TRUE(logs->Contains("Walker NavMeshAgent 未启用，无法设置目标点。请先调用 SetAgentEnabled(true)。"));
  // This call returns nothing, so the log line is the sign that it was refused.
  unit->SafeSetPosToNavMesh(Vector3(6, 0, 2));
  EXPECT_TRUE(logs->Contains("Walker NavMeshAgent 未启用，无法执行 SafeSetPosToNavMesh。"));

  // Half a unit decides here: from x 31.5 no mesh is in reach and the destination is refused,
  // while from x 31 the unit is put on the mesh first.
  NavMeshAgentFollower* lost = MakeUnit(Vector3(31.5f, 0, 5), "Swimmer");
  EXPECT_FALSE(lost->SetDestination(Vector3(8, 0, 2)));
  EXPECT_TRUE(logs->Contains("Swimmer 不在 NavMesh 上，无法设置目标点。"));
  // Near the mesh (within the warp radius) the unit is put on it and moves.
  NavMeshAgentFollower* near = MakeUnit(Vector3(31, 0, 5), "Wader");
  EXPECT_TRUE(near->SetDestination(Vector3(25, 0, 5)));

  near->SafeSetPosToNavMesh(Vector3(31.5f, 0, 5));
  EXPECT_TRUE(logs->Contains("附近 1 米内找不到有效的导航网格！"));
  EXPECT_TRUE(logs->Contains("targetPos: (31.50, 0.00, 5.00)"));
  near->SafeSetPosToNavMesh(Vector3(5, 0.5f, 5));
  EXPECT_TRUE(logs->Contains("目标位置 (5.00, 0.50, 5.00) 附近找到有效的导航网格点"));
  // Checked without a Step: the node is moved inside the call, from the requested height 0.5 down
  // to the mesh.
  EXPECT_NEAR(near->node()->position().y, 0.0f, 0.25f);
}

TEST_F(NavMeshPathsTest, ACarvingBlockOnThePathEndsTheMoveAfterTwoStalledFrames) {
  NavMeshGridManager* grid = MakeEmptyGrid();
  NavMeshAgentFollower* unit = MakeUnit(Vector3(2, 0, 2), "Runner");
  int reached = 0;
  int hit = 0;
  std::vector<float> speeds;  // the squared speed the follower sees in each frame
  unit->SetOnDestinationReached([&] { ++reached; });
  unit->SetOnObstacleHit([&] { ++hit; });
  ASSERT_TRUE(unit->SetDestination(Vector3(18, 0, 2)));
  // The unit has to be under way on a complete path before the blocks appear, so that the move is
  // cut off and not refused at the start.
  Frames(5);
  ASSERT_TRUE(unit->isMoving());
  // Blocks at x 10..11 from z 0 to 6: with the wall they cut the land in two.
  for (int y = 0; y < 6; ++y) grid->SetObstacleState(10, y, true);
  int hitFrame = -1;
  for (int i = 0; i < 600 && hit == 0; ++i) {
    // Recorded before the Step, so speeds[i] belongs to the frame that Step number i runs, and
    // speeds[hitFrame] is what led to the callback.
    speeds.push_back(unit->agent()->velocity().sqrMagnitude());
    Step();
    if (hit != 0) hitFrame = i;
  }
  ASSERT_EQ(hit, 1);
  EXPECT_EQ(reached, 0) << "a partial path never reports arrival";
  EXPECT_FALSE(unit->isMoving());
  EXPECT_LT(unit->node()->position().x, 10.0f);
  // Guards the hitFrame - 1 index below, and rules out a hit before two frames could have stalled.
  ASSERT_GE(hitFrame, 2);
  EXPECT_LT(speeds[hitFrame], unit->stallVelocitySqrThreshold);
  EXPECT_LT(speeds[hitFrame - 1], unit->stallVelocitySqrThreshold);
  EXPECT_TRUE(logs->Contains("Runner 移动目标不可达 (路径不完整，agent 已停滞)。"));
  Frames(5);
  EXPECT_EQ(hit, 1) << "once";
}

TEST_F(NavMeshPathsTest, AnInjectedSeedScattersTwentyFiveBlocks) {
  // The lambda returns a set, and gtest's ASSERT macros need a void function. That is why EXPECT
  // is used inside, with explicit null checks before a pointer is followed.
  auto scatter = [&](int seed) -> std::set<std::pair<int, int>> {
    // The seed must be in place before SetActive(true), since activation is what scatters the
    // blocks.
    engine::TimeSeed::Inject(seed);
    Ref<Scenode> node = Scenode::Create("Grid");
    node->SetPosition(Vector3(-5, 0, -5));
    node->SetActive(false);
    auto* grid = node->AddComponent<NavMeshGridManager>();
    grid->cellSize = 0.5f;
    node->SetActive(true);
    std::set<std::pair<int, int>> cells;
    for (int x = 0; x < NavMeshGridManager::GridWidth; ++x) {
      for (int y = 0; y < NavMeshGridManager::GridHeight; ++y) {
        Scenode* block = grid->BlockAt(x, y);
        if (block == nullptr) continue;
        cells.emplace(x, y);
        EXPECT_TRUE(block->activeInHierarchy());
        EXPECT_EQ(block->parent(), node.Get());
        // The node sits at (-5, 0, -5) with cells of 0.5, so this holds only if GridToWorld and
        // the placing of blocks both take origin and cell size into account.
        EXPECT_EQ(block->position(), grid->GridToWorld(x, y));
        EXPECT_EQ(block->localScale(), Vector3(0.5f, 2, 0.5f));
        auto* obstacle = block->GetComponent<engine::NavMeshObstacle>();
        EXPECT_TRUE(obstacle != nullptr && obstacle->carving);
      }
    }
    // The test sets no prefab, so the grid has made this one itself. It is inactive, so the
    // template does not act as an obstacle.
    Scenode* prefab = grid->obstaclePrefab.Get();
    EXPECT_NE(prefab, nullptr);
    if (prefab != nullptr) {
      EXPECT_EQ(prefab->GetName(), "DefaultObstacle");
      EXPECT_FALSE(prefab->activeSelf());
    }
    // The blocks are children of the node and go with it, which keeps one scatter's blocks out of
    // the next.
    engine::Object::Destroy(node.Get());
    return cells;
  };
  const auto first = scatter(20261229);
  EXPECT_EQ(first.size(), 25u);
  EXPECT_EQ(scatter(20261229), first) << "the same seed, the same cells";
  EXPECT_NE(scatter(7), first);
}

TEST_F(NavMeshPathsTest, ScatterStopsAfterItsAttempts) {
  engine::TimeSeed::Inject(3);
  Ref<Scenode> node = Scenode::Create("Grid");
  node->SetActive(false);
  auto* grid = node->AddComponent<NavMeshGridManager>();
  // More than the 60 x 60 = 3600 cells there are, so the wanted count can never be reached and
  // only the limit on attempts ends the scatter.
  grid->obstacleCount = 5000;
  node->SetActive(true);
  EXPECT_GT(grid->BlockCount(), 400);
  // An attempt adds at most one block, and one that draws a taken cell adds none, so the count may
  // stay below the limit.
  EXPECT_LE(grid->BlockCount(), NavMeshGridManager::kMaxScatterAttempts);
}

TEST_F(NavMeshPathsTest, GridCellsAndSwitches) {
  NavMeshGridManager* grid = MakeEmptyGrid();
  // World z becomes grid y. Coordinates are rounded down, not toward zero: -0.5 gives -1 and -2.5
  // gives -3. With plain truncation -0.5 would land in cell 0 and count as inside.
  const struct {
    Vector3 world;
    int x, y;
    bool inside;
  } cases[] = {
      {{0.5f, 0, 0.5f}, 0, 0, true},   {{59.99f, 0, 59.99f}, 59, 59, true}, {{60, 0, 3}, 60, 3, false},
      {{-0.5f, 0, 3}, -1, 3, false},   {{3, 0, -2.5f}, 3, -3, false},
  };
  for (const auto& c : cases) {
    // 99 is no expected result, so an output left unwritten for a point outside the grid would be
    // noticed.
    int x = 99;
    int y = 99;
    EXPECT_EQ(grid->WorldToGrid(c.world, x, y), c.inside) << c.world.ToString();
    EXPECT_EQ(x, c.x) << c.world.ToString();
    EXPECT_EQ(y, c.y) << c.world.ToString();
  }
  // A cell's world position is its centre: 70 + 0.5 and -1 + 0.5.
  EXPECT_EQ(grid->GridToWorld(70, -1), Vector3(70.5f, 0, -0.5f)) << "no bounds check";

  // Neither a cell outside the grid nor switching off a cell that has no block may create one.
  grid->SetObstacleState(-1, 3, true);
  grid->SetObstacleState(3, 60, true);
  grid->SetObstacleState(4, 4, false);
  EXPECT_EQ(grid->BlockCount(), 0);
  grid->SetObstacleState(4, 4, true);
  Scenode* block = grid->BlockAt(4, 4);
  ASSERT_NE(block, nullptr);
  Step();
  engine::NavMeshHit hit;
  // The block covers 4..5 on both axes, so its centre is 0.5 from the nearest edge. A search
  // radius of 0.3 cannot reach the mesh around the hole.
  EXPECT_FALSE(engine::NavMesh::SamplePosition(Vector3(4.5f, 0, 4.5f), hit, 0.3f, -1)) << "carved";
  // Switching off only deactivates the block, which closes the hole in the mesh at the next Step.
  // The object is kept for reuse, so the pointer taken above stays good.
  grid->SetObstacleState(4, 4, false);
  EXPECT_FALSE(block->activeSelf());
  Step();
  EXPECT_TRUE(engine::NavMesh::SamplePosition(Vector3(4.5f, 0, 4.5f), hit, 0.3f, -1)) << "open again";
  grid->SetObstacleState(4, 4, true);
  EXPECT_EQ(grid->BlockAt(4, 4), block) << "the same block, activated";
}

TEST_F(NavMeshPathsTest, AScriptFindsPathsAndDrivesAFollower) {
  NavMeshAgentFollower* unit = MakeUnit(Vector3(2, 0, 2), "Scripted");
  MakeEmptyGrid();
  scripting::LuaState lua;
  // Output parameters of the C++ methods come back as extra return values after the bool: ok,
  // point and inside, gx, gy. The scripts find the nodes by name, so Scripted and Grid must exist
  // before this runs.
  lua.DoString(R"(
    local finder = NavMeshPathfinder.Instance
    ok, point = finder:GetClosestPoint({x = 5, y = 1, z = 2}, 2)
    missing, same = finder:GetClosestPoint({x = 31.5, y = 0, z = 5}, 1)
    local path = finder:FindPath({x = 2, y = 0, z = 2}, {x = 18, y = 0, z = 2})
    corners = #path
    lastX = path[#path].x
    none = finder:FindPath({x = 2, y = 0, z = 2}, {x = 31.5, y = 0, z = 5}) == nil
    local grid = Scenode.Find("Grid"):GetComponent("NavMeshGridManager")
    inside, gx, gy = grid:WorldToGrid({x = -0.5, y = 0, z = 3.2})
    width = NavMeshGridManager.GridWidth
    local unit = Scenode.Find("Scripted"):GetComponent("NavMeshAgentFollower")
    arrived = 0
    unit:SetOnDestinationReached(function() arrived = arrived + 1 end)
    unit.stallFrameCount = 3
    accepted = unit:SetDestination({x = 8, y = 0, z = 2})
    moving = unit.IsMoving
  )", "navmesh");
  EXPECT_EQ(lua.Global().Get<bool>("ok"), true);
  // Get returns an optional. value_or turns an unset global into a zero vector, which then fails
  // the comparison instead of being read while empty.
  EXPECT_NEAR(lua.Global().Get<Vector3>("point").value_or(Vector3()).x, 5.0f, 0.01f);
  EXPECT_EQ(lua.Global().Get<bool>("missing"), false);
  EXPECT_EQ(lua.Global().Get<Vector3>("same"), Vector3(31.5f, 0, 5));
  EXPECT_EQ(lua.Global().Get<int>("corners"), 2);
  EXPECT_NEAR(lua.Global().Get<float>("lastX").value_or(0), 18.0f, 1e-3f);
  EXPECT_EQ(lua.Global().Get<bool>("none"), true);
  EXPECT_EQ(lua.Global().Get<bool>("inside"), false);
  EXPECT_EQ(lua.Global().Get<int>("gx"), -1);
  EXPECT_EQ(lua.Global().Get<int>("gy"), 3);
  EXPECT_EQ(lua.Global().Get<int>("width"), 60);
  EXPECT_EQ(lua.Global().Get<bool>("accepted"), true);
  EXPECT_EQ(lua.Global().Get<bool>("moving"), true);
  EXPECT_EQ(unit->stallFrameCount, 3);
  // The callback is a Lua function that counts in a global, so the arrival is read back through
  // the same LuaState once the unit has stopped.
  for (int i = 0; i < 300 && unit->isMoving(); ++i) Step();
  EXPECT_EQ(lua.Global().Get<int>("arrived"), 1);
}

TEST_F(NavMeshPathsTest, AScriptBakesAMeshFromItsDataAsText) {
  scripting::LuaState lua;
  // The box is centred at y -0.5 with height 1, so its top lies at y 0, and it spans x 45..55; the
  // query at (50, 0, 5) falls in the middle of it.
  lua.DoString(R"(
    notJson = NavMeshData.FromText("Broken", "{not json") == nil
    empty = NavMeshData.FromText("Empty", '{"boxes": []}') == nil
    local mesh = NavMeshData.FromText("Shore", '{"areas": ["Water"], "boxes": [{"center": [50, -0.5, 5], "size": [10, 1, 10], "area": 3}]}')
    added = NavMesh.AddNavMeshData(mesh)
    water = NavMesh.GetAreaFromName("Water")
    ok = NavMeshPathfinder.Instance:GetClosestPoint({x = 50, y = 0, z = 5}, 1)
    oldLand = NavMeshPathfinder.Instance:GetClosestPoint({x = 5, y = 0, z = 5}, 1)
  )", "navmesh");
  EXPECT_EQ(lua.Global().Get<bool>("notJson"), true);
  EXPECT_TRUE(logs->Contains("[NavMeshData] Broken: the data is not JSON"));
  EXPECT_EQ(lua.Global().Get<bool>("empty"), true);
  EXPECT_TRUE(logs->Contains("[NavMeshData] Empty: the bake failed: the source has no triangles"));
  EXPECT_EQ(lua.Global().Get<bool>("added"), true);
  // The first name in the areas list got number 3, the same number the box gives as its area.
  EXPECT_EQ(lua.Global().Get<int>("water"), 3);
  EXPECT_EQ(lua.Global().Get<bool>("ok"), true);
  EXPECT_EQ(lua.Global().Get<bool>("oldLand"), false) << "the new mesh replaced the fixture";
}

}  // namespace
}  // namespace vg::island
