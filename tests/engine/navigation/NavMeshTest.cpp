// The runtime's navigation mesh on the shared fixture: the bake and its areas, sampling, paths
// against Detour's own answer, bake failures, agents and carving obstacles.
#include "engine/navigation/NavMesh.h"

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshWorld.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/NavMeshFixture.h"

namespace vg::test {
namespace {

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

// Comparisons with NaN are false, so a simple range check can let it through; the tests feed it in
// to make sure it is rejected explicitly.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Baking is left to each test instead of a SetUp, so that the behaviour without a mesh can be
// tested too.
class NavMeshTest : public EngineTest {
 protected:
  // An ASSERT that fails here returns from Bake but not from the calling test, which then carries
  // on without a mesh. The asset is kept in `data` so that it stays referenced for the whole test.
  void Bake() {
    data = engine::Object::Create<engine::NavMeshData>();
    ASSERT_TRUE(data->Load(NavMeshFixtureSource(), {}, {kNavMeshFixtureWater})) << data->lastError();
    ASSERT_TRUE(NavMesh::AddNavMeshData(*data));
  }
  engine::Ref<engine::NavMeshData> data;
};

TEST_F(NavMeshTest, QueriesFindNothingBeforeABake) {
  // Without mesh data even the built-in area name is unknown and gives -1. The outputs must still
  // be left in a defined state: no hit, an invalid status and no corners.
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(5, 0, 2), hit, 2, NavMesh::AllAreas));
  EXPECT_FALSE(hit.hit);
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath(Vector3(2, 0, 2), Vector3(5, 0, 2), NavMesh::AllAreas, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners().empty());
  EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), -1);
  EXPECT_TRUE(NavMesh::CalculateTriangulation().indices.empty());
}

TEST_F(NavMeshTest, AreasByNameAndTheirBitsInTheTriangulation) {
  Bake();
  // Indices 0 to 2 belong to the built-in areas, so the first name passed to the bake, the water,
  // becomes 3. An unknown or empty name gives -1.
  const struct {
    const char* name;
    int area;
  } cases[] = {{"Walkable", 0}, {"Not Walkable", 1}, {"Jump", 2}, {"Water", 3}, {"Lava", -1}, {"", -1}};
  for (const auto& c : cases) EXPECT_EQ(NavMesh::GetAreaFromName(c.name), c.area) << c.name;

  const engine::NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
  ASSERT_FALSE(tri.indices.empty());
  // Each triangle has three indices but one area, so triangle t uses indices t * 3 to t * 3 + 2
  // and areas[t].
  ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
  bool water = false;
  bool land = false;
  for (std::size_t t = 0; t < tri.areas.size(); ++t) {
    // The centre is tested because a triangle's corners may lie right on the shoreline.
    const Vector3 c = (tri.vertices[tri.indices[t * 3]] + tri.vertices[tri.indices[t * 3 + 1]] +
                       tri.vertices[tri.indices[t * 3 + 2]]) / 3.0f;
    if (tri.areas[t] == 3) {
      water = true;
      // The water starts at about x = 20; the half unit of slack allows for the bake rounding
      // edges to its cells.
      EXPECT_GT(c.x, 19.5f) << "water triangles lie over the water quad";
    } else {
      land = true;
      EXPECT_EQ(tri.areas[t], 0);
    }
  }
  // Both kinds must turn up, otherwise the loop would also accept a mesh that had lost its water
  // or its land.
  EXPECT_TRUE(water);
  EXPECT_TRUE(land);
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
  Bake();
  // Masks have one bit per area, so area 3 is bit value 8 and plain walkable ground, area 0, is
  // bit value 1.
  const int water = 1 << 3;
  // The distance is measured in three dimensions: a point 1.5 above the ground is found with a
  // radius of 2 but not with 1. Leaving an area out of the mask makes its surface invisible to the
  // query, as if nothing were there.
  const struct {
    const char* what;
    Vector3 p;
    float radius;
    int mask;
    bool found;
    int hitMask;
  } cases[] = {
      {"on the land", {5, 0, 2}, 1, NavMesh::AllAreas, true, 1},
      {"above the land", {5, 1.5f, 2}, 2, NavMesh::AllAreas, true, 1},
      {"too far above", {5, 1.5f, 2}, 1, NavMesh::AllAreas, false, 0},
      {"on the water", {25, 0, 5}, 1, NavMesh::AllAreas, true, water},
      {"water left out of the mask", {25, 0, 5}, 1, ~water, false, 0},
      {"in the gap", {31.5f, 0, 5}, 0.5f, NavMesh::AllAreas, false, 0},
      {"NaN", {kNaN, 0, 5}, 1, NavMesh::AllAreas, false, 0},
      {"negative distance", {5, 0, 2}, -1, NavMesh::AllAreas, false, 0},
  };
  for (const auto& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(NavMesh::SamplePosition(c.p, hit, c.radius, c.mask), c.found) << c.what;
    EXPECT_EQ(hit.hit, c.found) << c.what;
    // After a miss the remaining fields of the hit carry no promise, so they are not checked.
    if (!c.found) continue;
    EXPECT_EQ(hit.mask, c.hitMask) << c.what;
    EXPECT_NEAR(hit.position.x, c.p.x, 0.01f) << c.what;
    // The height gets a looser tolerance than x because the baked surface is quantized to cells.
    EXPECT_NEAR(hit.position.y, 0.0f, 0.25f) << c.what;
    EXPECT_LE(hit.distance, c.radius) << c.what;
  }
}

// Detour called directly, the way the engine is meant to: nearest polygons, findPath, the
// closest point of a partial path's last polygon, findStraightPath.
std::vector<Vector3> DetourCorners(const dtNavMesh& mesh, Vector3 from, Vector3 to, bool& partial) {
  // 4096 is the size of the search's node pool, which bounds how far findPath can explore.
  dtNavMeshQuery query;
  EXPECT_TRUE(dtStatusSucceed(query.init(&mesh, 4096)));
  dtQueryFilter filter;
  // These are half extents, so the search box is 1 wide, 2 high and 1 deep around the point. They
  // have to select the same start and end polygons as the engine, or the corners would differ.
  const float extents[3] = {0.5f, 1.0f, 0.5f};
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  float start[3];
  float end[3];
  // Detour reads three consecutive floats from the address of x, which relies on Vector3 storing
  // x, y and z next to each other.
  query.findNearestPoly(&from.x, extents, &filter, &startRef, start);
  query.findNearestPoly(&to.x, extents, &filter, &endRef, end);
  dtPolyRef polys[256];
  int count = 0;
  query.findPath(startRef, endRef, start, end, &filter, polys, &count, 256);
  // When the goal cannot be reached, findPath returns the route to the polygon closest to it, so a
  // last polygon other than the goal's marks a partial path.
  partial = polys[count - 1] != endRef;
  // A complete path aims at the snapped end point. A partial one is redirected to the nearest
  // point of its last polygon, since the real end lies outside the corridor of polygons.
  float goal[3] = {end[0], end[1], end[2]};
  if (partial) query.closestPointOnPoly(polys[count - 1], end, goal, nullptr);
  float corners[256 * 3];
  int cornerCount = 0;
  query.findStraightPath(start, goal, polys, count, corners, nullptr, nullptr, &cornerCount, 256);
  std::vector<Vector3> out;
  // The corners are packed as x, y, z triples, so corner i starts at index i * 3.
  for (int i = 0; i < cornerCount; ++i) out.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  return out;
}

TEST_F(NavMeshTest, PathsEqualDetoursOwn) {
  Bake();
  const dtNavMesh& mesh = engine::NavMeshWorld::Current().mesh()->navMesh();
  // The minimum corner count keeps the comparison meaningful: a path round the wall needs its
  // start, its end and at least two bends. If the fixture lost its wall, both sides would still
  // agree on a straight line, and this check would catch it.
  const struct {
    const char* what;
    Vector3 from, to;
    NavMeshPathStatus status;
    int minCorners;
  } cases[] = {
      {"straight on the land", {2, 0, 2}, {18, 0, 2}, NavMeshPathStatus::PathComplete, 2},
      {"around the wall", {2, 0, 8}, {18, 0, 8}, NavMeshPathStatus::PathComplete, 4},
      {"into the water, over tiles", {2, 0, 8}, {28, 0, 8}, NavMeshPathStatus::PathComplete, 4},
      {"across the gap", {2, 0, 2}, {36, 0, 5}, NavMeshPathStatus::PathPartial, 2},
  };
  for (const auto& c : cases) {
    NavMeshPath path;
    // A partial path still counts as found: CalculatePath returns true for the gap row, and the
    // status tells it apart.
    ASSERT_TRUE(NavMesh::CalculatePath(c.from, c.to, NavMesh::AllAreas, path)) << c.what;
    EXPECT_EQ(path.status(), c.status) << c.what;
    bool partial = false;
    const std::vector<Vector3> expected = DetourCorners(mesh, c.from, c.to, partial);
    EXPECT_EQ(partial, c.status == NavMeshPathStatus::PathPartial) << c.what;
    // Has to stop the test, because the loop below indexes the engine's corners up to the expected
    // count.
    ASSERT_EQ(path.corners().size(), expected.size()) << c.what;
    EXPECT_GE(static_cast<int>(expected.size()), c.minCorners) << c.what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(path.corners()[i].x, expected[i].x, 1e-4f) << c.what << " corner " << i;
      EXPECT_NEAR(path.corners()[i].y, expected[i].y, 1e-4f) << c.what << " corner " << i;
      EXPECT_NEAR(path.corners()[i].z, expected[i].z, 1e-4f) << c.what << " corner " << i;
    }
  }
}

TEST_F(NavMeshTest, PathStatusesAndMasks) {
  Bake();
  const int water = 1 << 3;
  // An end point that finds no polygon under the mask makes the path invalid, not partial: with
  // water left out the goal at x = 28 has no polygon, and with water alone the start has none.
  // Partial is kept for two valid ends that are not connected.
  const struct {
    const char* what;
    Vector3 from, to;
    int mask;
    bool found;
    NavMeshPathStatus status;
  } cases[] = {
      {"water left out stops at the shore", {2, 0, 2}, {28, 0, 2}, ~water, false, NavMeshPathStatus::PathInvalid},
      {"water only, from the land", {2, 0, 2}, {28, 0, 2}, water, false, NavMeshPathStatus::PathInvalid},
      {"start off the mesh", {2, 5, 2}, {18, 0, 2}, NavMesh::AllAreas, false, NavMeshPathStatus::PathInvalid},
      {"NaN end", {2, 0, 2}, {kNaN, 0, 2}, NavMesh::AllAreas, false, NavMeshPathStatus::PathInvalid},
      {"land into water", {2, 0, 2}, {28, 0, 2}, NavMesh::AllAreas, true, NavMeshPathStatus::PathComplete},
  };
  for (const auto& c : cases) {
    NavMeshPath path;
    EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, c.mask, path), c.found) << c.what;
    EXPECT_EQ(path.status(), c.status) << c.what;
    // Corners exist exactly when a path was found, so a failed call must not leave points behind.
    EXPECT_EQ(path.corners().empty(), !c.found) << c.what;
  }
  // With water left out the end point itself is off the filtered mesh; a land goal behind the
  // water is reached partially.
  NavMeshPath path;
  // x = 19 is still on land, short of the shore, so leaving water out of the mask does not affect
  // this path.
  ASSERT_TRUE(NavMesh::CalculatePath(Vector3(2, 0, 2), Vector3(19, 0, 2), ~water, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshTest, BakesFailClearly) {
  using engine::NavMeshBuildSource;
  NavMeshBuildSource notWalkable;
  notWalkable.AddQuad(0, 0, 10, 10, 0, engine::NavMeshAreas::kNotWalkable);
  NavMeshBuildSource vertical;
  // The vertices share x = 0, so the triangle stands upright and is too steep to walk on, even
  // though its area is walkable.
  vertical.AddTriangle(Vector3(0, 0, 0), Vector3(0, 5, 0), Vector3(0, 5, 5));
  NavMeshBuildSource badIndex;
  badIndex.AddQuad(0, 0, 10, 10, 0);
  badIndex.indices[2] = 99;
  NavMeshBuildSource badArea;
  // With one extra name passed to the bake, the valid areas are 0 to 3, so 7 is unknown.
  badArea.AddQuad(0, 0, 10, 10, 0, 7);
  NavMeshBuildSource tiny;
  // The bake keeps the surface an agent's radius away from edges, which leaves nothing of a 0.3
  // wide quad. The triangles are walkable, so the failure is reported at a later stage, with a
  // different message.
  tiny.AddQuad(0, 0, 0.3f, 0.3f, 0);
  engine::NavMeshBuildSettings badSettings;
  badSettings.cellSize = kNaN;
  const struct {
    const char* what;
    NavMeshBuildSource source;
    engine::NavMeshBuildSettings settings;
    const char* reason;
  } cases[] = {
      {"only not-walkable triangles", notWalkable, {}, "no walkable triangle"},
      {"a vertical triangle", vertical, {}, "no walkable triangle"},
      {"an index past the vertices", badIndex, {}, "index outside"},
      {"an unknown area", badArea, {}, "unknown area"},
      {"narrower than the agent", tiny, {}, "no walkable surface"},
      {"a NaN cell size", NavMeshFixtureSource(), badSettings, "finite and positive"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::NavMeshBuilder::Bake(c.source, c.settings, {"Water"}, error), nullptr) << c.what;
    // Matches a fragment of the message, so that each input is shown to fail for its own reason
    // and not for one of the others.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  engine::Ref<engine::NavMeshData> asset = engine::Object::Create<engine::NavMeshData>();
  // The name is set before loading because the logged message includes it.
  asset->SetName("Empty");
  EXPECT_FALSE(asset->Load(notWalkable, {}, {}));
  EXPECT_TRUE(logs->Contains("[NavMeshData] Empty: the bake failed: the source has no walkable triangle"));
  // An asset whose bake failed has nothing to add to the world and is refused.
  EXPECT_FALSE(NavMesh::AddNavMeshData(*asset));
}

TEST_F(NavMeshTest, TheAssetReadsItsDataAndBakesOnLoad) {
  engine::Ref<engine::NavMeshData> asset = engine::Object::Create<engine::NavMeshData>();
  // The quad is two triangles with areas 0 and 3. The box is centred at y = -0.5 with height 1, so
  // its top lies at y = 0, and it spans x from 15 to 25, apart from the quad.
  ASSERT_TRUE(asset->LoadJson(nlohmann::json::parse(R"({
    "areas": ["Water"], "settings": {"tileSize": 32},
    "vertices": [[0,0,0],[0,0,10],[10,0,10],[10,0,0]], "indices": [0,1,2,0,2,3],
    "triangleAreas": [0, 3], "boxes": [{"center": [20, -0.5, 5], "size": [10, 1, 10], "area": 3}]
  })"))) << asset->lastError();
  ASSERT_TRUE(NavMesh::AddNavMeshData(*asset));
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(20, 0, 5), hit, 1, NavMesh::AllAreas));
  EXPECT_EQ(hit.mask, 1 << 3) << "the box's top carries its area";
  // The bad inputs are a root that is not an object, a vertex with two numbers, a fractional index
  // and a box without a centre.
  for (const char* bad : {R"([1,2])", R"({"vertices": [[0,0]]})", R"({"indices": [0.5]})",
                          R"({"boxes": [{"size": [1,1,1]}]})"}) {
    EXPECT_FALSE(asset->LoadJson(nlohmann::json::parse(bad))) << bad;
    // The asset held a good bake from the first load; a failed load must drop it, so that old data
    // is not mistaken for the new.
    EXPECT_EQ(asset->baked(), nullptr) << bad;
  }
}

TEST_F(NavMeshTest, AnAssetReadFromDataBakesWhenItWakes) {
  // This asset has boxes but no triangles, and the test never calls Load or LoadJson on it:
  // loading the resource alone has to produce the bake.
  WriteResource("Navigation/Plain", R"({"type": "NavMeshData", "areas": ["Water"],
    "boxes": [{"center": [5, -0.5, 5], "size": [10, 1, 10], "area": 3}]})");
  WriteResource("Navigation/Broken", R"({"type": "NavMeshData", "vertices": [[0, 0, 0]],
    "indices": [0, 0, 0], "triangleAreas": [1]})");
  engine::Ref<engine::NavMeshData> plain = engine::Resources::Load<engine::NavMeshData>("Navigation/Plain");
  ASSERT_TRUE(plain.IsAlive());
  ASSERT_NE(plain->baked(), nullptr) << plain->lastError();
  ASSERT_TRUE(NavMesh::AddNavMeshData(*plain));
  EXPECT_EQ(NavMesh::GetAreaFromName("Water"), 3);
  engine::Ref<engine::NavMeshData> broken = engine::Resources::Load<engine::NavMeshData>("Navigation/Broken");
  // A failed bake does not fail the resource load. The asset comes back alive, and callers have to
  // check baked() or read the log.
  ASSERT_TRUE(broken.IsAlive());
  EXPECT_EQ(broken->baked(), nullptr);
  EXPECT_TRUE(logs->Contains("[NavMeshData] Broken: the bake failed: the source has no walkable triangle"));
}

class NavMeshAgentTest : public NavMeshTest {
 protected:
  // The position is set before the agent is added, because callers check isOnNavMesh() straight
  // away with no frame in between. The returned pointer is owned by the node and is valid as long
  // as the node exists.
  engine::NavMeshAgent* MakeAgent(Vector3 at) {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("Walker");
    node->SetPosition(at);
    auto* agent = node->AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(4);
    return agent;
  }
  // Frames until the agent has no path (or the limit).
  int RunUntilArrived(engine::NavMeshAgent& agent, int limit) {
    // Counts from 1, so the result is the number of frames run, and a positive value can be told
    // from the -1 for running out of frames.
    for (int i = 1; i <= limit; ++i) {
      Step();
      // A pending agent has no path yet either, so testing hasPath() alone would report arrival
      // before the walk had begun.
      if (!agent.pathPending() && !agent.hasPath()) return i;
    }
    return -1;
  }
};

TEST_F(NavMeshAgentTest, AnAgentWalksAroundTheWallAndEndsOnItsDestination) {
  Bake();
  engine::NavMeshAgent* agent = MakeAgent(Vector3(2, 0, 8));
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(Vector3(18, 0, 8)));
  // SetDestination only queues the request; the path is there after the next frame.
  EXPECT_TRUE(agent->pathPending());
  Step();
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
  // The straight distance from x = 2 to x = 18 is 16, so anything longer shows that the path bends
  // round the wall.
  EXPECT_GT(agent->remainingDistance(), 16.0f) << "around the wall, longer than the straight line";
  ASSERT_GT(RunUntilArrived(*agent, 600), 0);
  const Vector3 end = agent->node()->position();
  EXPECT_NEAR(end.x, 18.0f, 1e-3f);
  EXPECT_NEAR(end.z, 8.0f, 1e-3f);
  EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
  // The velocity is checked a frame after arrival, when the agent no longer covers any distance.
  Step();
  EXPECT_LT(agent->velocity().sqrMagnitude(), 1e-6f);
}

TEST_F(NavMeshAgentTest, AcrossTheGapThePathIsPartialAndTheAgentStallsAtTheEdge) {
  Bake();
  engine::NavMeshAgent* agent = MakeAgent(Vector3(26, 0, 5));
  ASSERT_TRUE(agent->SetDestination(Vector3(36, 0, 5)));
  // Runs until the agent has a path and has practically stopped, below 0.01 units per second, with
  // 200 frames as the limit. The first five frames run regardless, because an agent that has not
  // started yet is also at rest. RunUntilArrived would not do here, since the path is never
  // dropped.
  for (int i = 0; i < 200 && (agent->pathPending() || agent->velocity().sqrMagnitude() > 1e-4f || i < 5); ++i) Step();
  EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
  // The tolerance leaves room for the margin the bake keeps between the mesh and the real edge.
  EXPECT_NEAR(agent->node()->position().x, 30.0f, 0.8f) << "stopped at the water's far edge";
  EXPECT_TRUE(agent->hasPath()) << "a partial path never counts as arrived";
}

TEST_F(NavMeshAgentTest, OffTheMeshAnAgentRefusesDestinationsAndWarpPutsItBack) {
  Bake();
  // x = 31.5 lies in the gap, so the agent starts without any mesh beneath it.
  engine::NavMeshAgent* agent = MakeAgent(Vector3(31.5f, 0, 5));
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination(Vector3(5, 0, 5)));
  // Warp needs mesh near the target and fails 5 units up. From 0.3 above the land it succeeds and
  // puts the node down on the surface instead of leaving it in the air.
  EXPECT_FALSE(agent->Warp(Vector3(31.5f, 5, 5)));
  ASSERT_TRUE(agent->Warp(Vector3(5, 0.3f, 5)));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->node()->position().y, 0.0f, 0.25f);
  EXPECT_TRUE(agent->SetDestination(Vector3(1, 0, 1)));
  // Disabling takes the agent off the mesh although its node has not moved, so destinations are
  // refused again.
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination(Vector3(5, 0, 5)));
}

TEST_F(NavMeshAgentTest, ACarvingObstacleCutsTheMeshBeforeTheNextStepAndLeavesWithItsNode) {
  Bake();
  engine::Ref<engine::Scenode> block = engine::Scenode::Create("Block");
  block->SetPosition(Vector3(10, 0.5f, 2.5f));
  block->SetLocalScale(Vector3(2, 2, 6));
  auto* obstacle = block->AddComponent<engine::NavMeshObstacle>();
  NavMeshHit hit;
  // The obstacle is present but does not carve yet, so the surface must still be whole after a
  // frame. That makes the later miss attributable to carving.
  Step();
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(10, 0, 2.5f), hit, 0.3f, NavMesh::AllAreas))
      << "not carving yet";
  obstacle->carving = true;
  // One frame has to be enough for the cut to reach both the sampling and the path queries.
  Step();
  EXPECT_EQ(engine::NavMeshWorld::Current().ActiveObstacleCount(), 1);
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(10, 0, 2.5f), hit, 0.3f, NavMesh::AllAreas));
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(Vector3(2, 0, 2), Vector3(18, 0, 2), NavMesh::AllAreas, path));
  // Start and goal are both still on the mesh but in separate pieces, hence partial and not
  // invalid.
  EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial) << "the block and the wall cut the land";

  engine::Object::Destroy(block.Get());
  // Two frames are given for the node to go and the surface to be restored, where the cut was
  // given one.
  Step();
  Step();
  EXPECT_EQ(engine::NavMeshWorld::Current().ActiveObstacleCount(), 0);
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(10, 0, 2.5f), hit, 0.3f, NavMesh::AllAreas));
}

TEST_F(NavMeshAgentTest, TheNavigationPhaseRunsRightAfterUpdate) {
  Bake();
  // The order matters to scripts: a destination set during Update can be picked up by the
  // navigation phase in the same frame.
  const std::vector<std::string> phases = runtime().Loop().PhaseNames();
  const auto update = std::find(phases.begin(), phases.end(), "Update");
  // Has to stop the test: stepping past end() would be undefined, and the check after it protects
  // the dereference when Update is the last phase.
  ASSERT_NE(update, phases.end());
  ASSERT_NE(update + 1, phases.end());
  EXPECT_EQ(*(update + 1), "Navigation");
}

}  // namespace
}  // namespace vg::test
