// Buoyancy areas: rotated rectangles one by one, walks of a unit through areas in all four
// quadrants with the callbacks each step gives and what the follower ends up doing, the per-unit
// offset, units changed from inside a callback, and the config's load, failure and staleness.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BuoyancyTest.h"

namespace vg::home::test {
namespace {

using Lines = std::vector<std::string>;
using Area = BuoyancyAreaData;
using Type = BuoyancyAreaType;

// Middle (0, 0). Quadrant 0 (low x, low z): a building (3) lying across a small land square (2);
// quadrant 1: two water squares side by side (0 turned by -90, 1 by 720) and a land strip on the
// x middle line (6); quadrant 2: a bridge turned by 45 (4) and a water strip on the z middle line
// (7); quadrant 3: a building turned by 180 (5). Lists name a missing and a negative index.
constexpr const char* kConfig = R"({
  "worldMin": {"x": -100, "y": -60}, "worldMax": {"x": 100, "y": 60},
  "areas": [
    {"areaType": 0, "center": {"x": 20, "y": -20}, "size": {"x": 6, "y": 6}, "rotationY": -90},
    {"areaType": 0, "center": {"x": 26, "y": -20}, "size": {"x": 6, "y": 6}, "rotationY": 720},
    {"areaType": 3, "center": {"x": -20, "y": -20}, "size": {"x": 4, "y": 4}},
    {"areaType": 1, "buildingId": 7, "center": {"x": -20, "y": -20}, "size": {"x": 10, "y": 2}, "rotationY": 90},
    {"areaType": 2, "bridgePath": "home/bridge_a", "center": {"x": -20, "y": 20}, "size": {"x": 8, "y": 2},
     "rotationY": 45},
    {"areaType": 1, "buildingId": 9, "center": {"x": 20, "y": 20}, "size": {"x": 4, "y": 4}, "rotationY": 180},
    {"areaType": 3, "center": {"x": 0, "y": -5}, "size": {"x": 4, "y": 2}},
    {"areaType": 0, "center": {"x": -5, "y": 0}, "size": {"x": 2, "y": 4}}
  ],
  "quadrants": [
    {"areaIndices": [3, 2, 99, -1]}, {"areaIndices": [0, 1, 6]}, {"areaIndices": [4, 7]}, {"areaIndices": [5]}
  ]})";

TEST(BuoyancyRotatedRect, RotationsAndEdges) {
  struct Case {
    float rotation;
    engine::Vector2 size, offset;
    bool inside;
  };
  const std::vector<Case> cases{
      {90, {10, 2}, {0.9f, 4.9f}, true},    // the long side now runs along z
      {90, {10, 2}, {4.9f, 0.9f}, false},
      {0, {10, 2}, {4.9f, 0.9f}, true},
      {720, {10, 2}, {4.9f, 0.9f}, true},   // a whole number of turns is no rotation
      {720, {10, 2}, {0.9f, 4.9f}, false},
      {-90, {10, 2}, {0.9f, -4.9f}, true},  // as 270
      {270, {10, 2}, {0.9f, -4.9f}, true},
      {-90, {10, 2}, {4.9f, 0.9f}, false},
      {0, {10, 2}, {5.0f, 1.0f}, true},     // edges count
      {0, {10, 2}, {5.01f, 0}, false},
      {45, {8, 2}, {2.5f, -2.5f}, true},    // along the turned long side
      {45, {8, 2}, {2.5f, 2.5f}, false},
  };
  for (const Case& c : cases) {
    Area area;
    area.center = {3, -4};
    area.size = c.size;
    area.rotationY = c.rotation;
    EXPECT_EQ(HomeBuoyancyManager::PointInRotatedRect({3 + c.offset.x, -4 + c.offset.y}, area), c.inside)
        << c.rotation << " at (" << c.offset.x << ", " << c.offset.y << ")";
  }
}

class BuoyancyAreasTest : public BuoyancyTest {
 protected:
  HomeBuoyancyManager& Manager() {
    Package(kConfig);
    HomeBuoyancyManager& manager = Ready();
    manager.SetHeightOffset(0.25f, 0.5f, 1.0f, -0.75f);
    building7 = engine::Scenode::Create("building7").Get();
    bridge = engine::Scenode::Create("bridge").Get();
    (*buildings)[7] = building7;
    (*bridges)["home/bridge_a"] = bridge;
    return manager;
  }

  // Registers a unit that records "area a>b" and "type a>b" into `lines`.
  engine::Scenode* Recorded(HomeBuoyancyManager& manager, float x, float z, TestFollower** follower = nullptr) {
    engine::Scenode* unit = Unit(x, z, follower);
    manager.RegisterNpc(
        unit, [this](int a, int b) { lines.push_back("area " + std::to_string(a) + ">" + std::to_string(b)); },
        [this](int a, int b) { lines.push_back("type " + std::to_string(a) + ">" + std::to_string(b)); });
    return unit;
  }

  engine::Scenode* building7 = nullptr;
  engine::Scenode* bridge = nullptr;
  Lines lines;
};

struct WalkStep {
  float x, z;
  Lines lines;
  // What the follower does afterwards: "building7", "bridge", or "none" with the held height.
  const char* target;
  float offset;  // followHeightOffset when following, unFollowHeightOffset otherwise
  bool followed = false;  // an area that follows (its offset set) even though its target is unmapped
};
struct Walk {
  const char* name;
  std::optional<std::map<int, int>> overrides;
  std::vector<WalkStep> steps;
};

TEST_F(BuoyancyAreasTest, WalksGiveTheCallbacksAndTheFollowerTargets) {
  const std::vector<Walk> walks{
      {"quadrant 0: building, none, land over building",
       std::nullopt,
       {{-19.1f, -15.1f, {"area -1>3", "type 0>1"}, "building7", 0.5f},
        {-15.1f, -19.1f, {"area 3>-1", "type 1>3"}, "none", 1.0f},
        {-20, -20, {"area -1>2"}, "none", 1.0f},
        {-20, -20, {}, "none", 1.0f}}},
      {"quadrant 0 with building priority 5",
       std::map<int, int>{{1, 5}},
       {{-20, -20, {"area -1>3", "type 0>1"}, "building7", 0.5f}}},
      {"quadrant 0 with land priority -1: never chosen",
       std::map<int, int>{{3, -1}, {1, -2}},
       {{-20, -20, {}, "none", -1.0f}}},
      {"quadrant 1: water to water, the middle line",
       std::nullopt,
       {{20, -20, {"area -1>0"}, "none", -0.75f},
        {23, -20, {}, "none", -0.75f},  // on both edges: the first listed keeps it
        {26, -20, {"area 0>1"}, "none", -0.75f},
        {0, -5, {"area 1>6", "type 0>3"}, "none", 1.0f},  // x on the middle: high-x quadrant
        {-0.001f, -5, {"area 6>-1"}, "none", 1.0f}}},
      {"quadrant 2: the turned bridge, the z middle line",
       std::nullopt,
       {{-17.5f, 17.5f, {"area -1>4", "type 0>2"}, "bridge", 0.25f},
        {-5, 0, {"area 4>7", "type 2>0"}, "none", -0.75f},  // z on the middle: high-z quadrant
        {-5, -0.001f, {"area 7>-1", "type 0>3"}, "none", 1.0f}}},
      {"quadrant 3: an unmapped building id follows nothing",
       std::nullopt,
       {{21.9f, 21.9f, {"area -1>5", "type 0>1"}, "none", 0.5f, true}}},
  };
  HomeBuoyancyManager& manager = Manager();
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    manager.SetPriorityOverrides(walk.overrides);
    TestFollower* follower = nullptr;
    engine::Scenode* unit = Recorded(manager, 1000, 1000, &follower);
    for (const WalkStep& step : walk.steps) {
      SCOPED_TRACE(::testing::Message() << "(" << step.x << ", " << step.z << ")");
      unit->SetPosition({step.x, 0, step.z});
      lines.clear();
      Step();
      EXPECT_EQ(lines, step.lines);
      const std::string target = follower->target == building7 ? "building7"
                                 : follower->target == bridge   ? "bridge"
                                                                : "none";
      EXPECT_EQ(target, step.target);
      const bool following = target != "none" || step.followed;
      EXPECT_FLOAT_EQ(following ? follower->followHeightOffset : follower->unFollowHeightOffset, step.offset);
    }
    manager.UnregisterNpc(unit);
  }
}

TEST_F(BuoyancyAreasTest, PerUnitOffsetAndRegistrationRules) {
  HomeBuoyancyManager& manager = Manager();
  TestFollower* follower = nullptr;
  engine::Scenode* unit = Recorded(manager, -17.5f, 17.5f, &follower);
  int otherCalls = 0;
  manager.RegisterNpc(unit, [&](int, int) { ++otherCalls; }, [&](int, int) { ++otherCalls; });
  Step();
  EXPECT_EQ(lines, (Lines{"area -1>4", "type 0>2"})) << "the first callbacks are kept";
  EXPECT_EQ(otherCalls, 0);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, 0.25f);
  const int retargets = follower->retargets;

  manager.SetSpecificFollowHeightOffset(unit, 1.5f);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, 1.5f) << "applied at once on a bridge";
  manager.SetSpecificFollowHeightOffset(unit, -100.00001f);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, 0.25f) << "about -100 restores the bridge offset";
  EXPECT_EQ(follower->retargets, retargets) << "the target is not changed";

  manager.SetHeightOffset(2, 3, 4, 5);
  EXPECT_FLOAT_EQ(follower->followHeightOffset, 0.25f) << "new offsets wait for the next change";

  // A unit named only by SetSpecificFollowHeightOffset is registered without callbacks.
  TestFollower* quiet = nullptr;
  engine::Scenode* other = Unit(-19.1f, -15.1f, &quiet);
  manager.SetSpecificFollowHeightOffset(other, 0.125f);
  Step();
  EXPECT_EQ(quiet->target, building7);
  EXPECT_FLOAT_EQ(quiet->followHeightOffset, 0.125f);

  // Without the height-follow driver a building changes the index but applies nothing.
  *driver = false;
  TestFollower* idle = nullptr;
  Recorded(manager, -19.1f, -15.1f, &idle);
  lines.clear();
  Step();
  EXPECT_EQ(lines, (Lines{"area -1>3", "type 0>1"}));
  EXPECT_EQ(idle->retargets, 0);

  // A destroyed unit is dropped by the next pass; its callbacks are not called.
  engine::Object::DestroyImmediate(unit);
  lines.clear();
  Step();
  EXPECT_EQ(manager.npcCount(), 2u);
  EXPECT_TRUE(lines.empty());
}

TEST_F(BuoyancyAreasTest, CallbacksMayRegisterAndRemoveUnits) {
  HomeBuoyancyManager& manager = Manager();
  engine::Scenode* a = Unit(20, -20);
  engine::Scenode* b = Unit(26, -20);
  engine::Scenode* late = nullptr;
  Lines calls;
  auto removeOther = [&](engine::Scenode* self, engine::Scenode* other, const char* name) {
    return [&, self, other, name](int, int) {
      calls.push_back(name);
      manager.UnregisterNpc(other);
      manager.UnregisterNpc(self);  // and itself: its type callback is skipped
      if (late == nullptr) {
        late = Unit(-20, -20);
        manager.RegisterNpc(late, [&](int, int b2) { calls.push_back("late " + std::to_string(b2)); }, {});
      }
    };
  };
  auto typeCall = [&](int, int) { calls.push_back("type"); };
  manager.RegisterNpc(a, removeOther(a, b, "a"), typeCall);
  manager.RegisterNpc(b, removeOther(b, a, "b"), typeCall);
  Step();
  ASSERT_EQ(calls.size(), 1u) << "the removed unit is skipped in the same pass";
  EXPECT_EQ(manager.npcCount(), 1u);
  Step();
  EXPECT_EQ(calls.back(), "late 2") << "the unit registered in a callback is seen the next frame";
}

TEST_F(BuoyancyAreasTest, AScriptErrorInACallbackIsLoggedAndThePassGoesOn) {
  HomeBuoyancyManager& manager = Manager();
  int reached = 0;
  manager.RegisterNpc(Unit(20, -20), [](int, int) { throw std::runtime_error("boom"); }, {});
  manager.RegisterNpc(Unit(26, -20), [&](int, int) { ++reached; }, {});
  Step();
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(logs->Count("[HomeBuoyancyManager] onAreaChanged failed: boom"), 1);
}

TEST_F(BuoyancyTest, AFailedConfigLoadEndsLoadingWithAnErrorLine) {
  Package(R"({"areas": 5})");
  HomeBuoyancyManager* manager = HomeBuoyancyManager::Instance();
  EXPECT_TRUE(manager->isLoading());
  Frames(3);
  EXPECT_FALSE(manager->isReady());
  EXPECT_FALSE(manager->isLoading());
  EXPECT_TRUE(logs->Contains(
      "[HomeBuoyancyManager] loading firstpkg/sceneres/home/prefabs/homebuoyancyconfig.asset failed"))
      << ::testing::PrintToString(logs->Messages());
  EXPECT_EQ(manager->QueryAreaIndex({}), -1);
}

TEST_F(BuoyancyTest, ClearMakesAPendingLoadStaleAndReloadLoadsAgain) {
  Package(kConfig);
  HomeBuoyancyManager* manager = HomeBuoyancyManager::Instance();
  manager->Clear();
  Frames(3);
  EXPECT_FALSE(manager->isReady());
  EXPECT_FALSE(manager->isLoading());

  manager->Reload();
  Frames(3);
  ASSERT_TRUE(manager->isReady());
  EXPECT_EQ(manager->config()->areas.size(), 8u);
  EXPECT_EQ(manager->config()->areas[4].bridgePath, "home/bridge_a");
  EXPECT_EQ(manager->QueryAreaIndex({0, 7, -5}), 6);
  EXPECT_EQ(HomeBuoyancyManager::Instance(), manager);
}

}  // namespace
}  // namespace vg::home::test
