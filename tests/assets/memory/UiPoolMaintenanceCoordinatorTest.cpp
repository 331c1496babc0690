// Sessions of the UI pool maintenance: owner ranks, policy updates, the retain count and release
// limit, the step trace of emptying and releasing a pool, pools that change under a session, and
// the pacing of Daily sessions on the fake clock. Real UI template pools over a small package.

#include "assets/memory/UiPoolMaintenanceCoordinator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "assets/manager/UiScenodePool.h"
#include "core/log/GLog.h"
#include "engine/packages/PackageSystem.h"
#include "support/EngineTest.h"

namespace vg::assets {
namespace {

using State = UiPoolMaintenanceCoordinator::State;

constexpr const char* kManifest = R"({"version": "1",
  "bundles": [{"name": "ui.bundle", "group": ""}],
  "assets": [
    {"location": "ui/w1", "bundle": "ui.bundle", "type": "ScenodeTemplate", "memorySize": 1000, "test": {"frames": 0}},
    {"location": "ui/w2", "bundle": "ui.bundle", "type": "ScenodeTemplate", "memorySize": 1000, "test": {"frames": 0}},
    {"location": "ui/w3", "bundle": "ui.bundle", "type": "ScenodeTemplate", "memorySize": 1000, "test": {"frames": 0}}]})";

constexpr const char* kUiBundle = R"({"assets": {
  "ui/w1": {"name": "W1"}, "ui/w2": {"name": "W2"}, "ui/w3": {"name": "W3"}}})";

// Enabled, nothing retained, no idle grace, two Daily steps per second.
const DailyUiPolicy kPolicy{true, 0, 0.0f, 2.0f, 8, 1, 3, 8};

const char* Name(State state) {
  switch (state) {
    case State::Idle: return "Idle";
    case State::Observe: return "Observe";
    case State::Select: return "Select";
    case State::DestroyOne: return "DestroyOne";
    case State::ConfirmDestroy: return "ConfirmDestroy";
    case State::ReleasePool: return "ReleasePool";
    case State::Settle: return "Settle";
  }
  return "?";
}

class UiPoolMaintenanceCoordinatorTest : public test::EngineTest {
 protected:
  // Frames of a quarter second keep every real-time reading exact in single precision.
  static constexpr double kQuarter = 0.25;

  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
    content.Write("packages/DefaultPackage/manifest.json", kManifest);
    content.Write("packages/DefaultPackage/ui.bundle", kUiBundle);
    AssetManager::Init();
    engine::PackageSystem::Get().CreatePackage("DefaultPackage")->InitializeAsync();
    coordinator.UpdatePolicy(kPolicy);
  }

  // Touches the pool of `key` with `idle` idle instances (the older the call, the nearer the head
  // of the recency list), then runs a frame.
  std::shared_ptr<UiScenodePool> IdlePool(const char* key, int idle) {
    std::vector<AssetManager::HandlePtr<engine::Scenode>> handles;
    for (int i = 0; i < idle; ++i) handles.push_back(AssetManager::GetUiPoolScenode(key));
    for (auto& handle : handles) handle->Recycle();
    Step(kQuarter);
    return AssetManager::GetOrCreateUiPool(key);
  }
  // The pool of `key` with one instance out.
  std::shared_ptr<UiScenodePool> PoolInUse(const char* key) {
    m_Held.push_back(AssetManager::GetUiPoolScenode(key));
    Step(kQuarter);
    return AssetManager::GetOrCreateUiPool(key);
  }
  void TakeOneInstance(const char* key) { m_Held.push_back(AssetManager::GetUiPoolScenode(key)); }

  // Ticks and names the state the session is in afterwards ("Idle" once it has ended).
  std::string TickState() {
    coordinator.Tick();
    return Name(coordinator.CurrentState());
  }
  // Observe, then Select: the session holds its candidate and is about to destroy.
  void TickToDestroyOne() {
    ASSERT_EQ(TickState(), "Select");
    Step(kQuarter);  // a new frame and half a Daily step interval
    Step(kQuarter);
    ASSERT_EQ(TickState(), "DestroyOne");
    ASSERT_NE(coordinator.Candidate(), nullptr);
  }

  UiPoolMaintenanceCoordinator coordinator;
  std::vector<AssetManager::HandlePtr<engine::Scenode>> m_Held;
};

TEST_F(UiPoolMaintenanceCoordinatorTest, StartsWithoutSessionAndWithTheDisabledPolicy) {
  UiPoolMaintenanceCoordinator fresh;
  EXPECT_EQ(fresh.Policy(), DailyUiPolicy::Disabled());
  EXPECT_EQ(fresh.PolicyVersion(), 0);
  EXPECT_FALSE(fresh.IsSessionActive());
  EXPECT_EQ(fresh.CurrentState(), State::Idle);
  fresh.Tick();  // nothing to do
  EXPECT_FALSE(fresh.IsSessionActive());
  EXPECT_FALSE(fresh.TrySubmitSession(UiPoolOwner::None, 0, 1));
  EXPECT_EQ(coordinator.PolicyVersion(), 1);
}

TEST_F(UiPoolMaintenanceCoordinatorTest, HigherOwnerTakesOverAndEqualOrLowerIsRefused) {
  struct Case {
    UiPoolOwner running;
    UiPoolOwner submitted;
    bool accepted;
  };
  const Case cases[] = {
      {UiPoolOwner::PeriodicLight, UiPoolOwner::Daily, false},
      {UiPoolOwner::Daily, UiPoolOwner::PeriodicNormal, true},
      {UiPoolOwner::Daily, UiPoolOwner::Daily, false},
      {UiPoolOwner::PeriodicNormal, UiPoolOwner::PeriodicNormal, false},
      {UiPoolOwner::PeriodicNormal, UiPoolOwner::PeriodicLight, false},
      {UiPoolOwner::PeriodicLight, UiPoolOwner::Full, true},
      {UiPoolOwner::Daily, UiPoolOwner::None, false},
  };
  IdlePool("ui/w1", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UiPoolOwnerName(c.running)) + " then " + UiPoolOwnerName(c.submitted));
    coordinator.Settle();
    Step(1.0);  // past the previous Daily step
    ASSERT_TRUE(coordinator.TrySubmitSession(c.running, 0, 1));
    TickToDestroyOne();

    EXPECT_EQ(coordinator.TrySubmitSession(c.submitted, 5, 7), c.accepted);
    if (c.accepted) {
      // The running session was settled: its candidate is gone, the new one starts over.
      EXPECT_EQ(coordinator.ActiveOwner(), c.submitted);
      EXPECT_EQ(coordinator.CurrentState(), State::Observe);
      EXPECT_EQ(coordinator.Candidate(), nullptr);
      EXPECT_EQ(coordinator.SessionRetainPoolCount(), 5);
      EXPECT_EQ(coordinator.SessionMaxReleasedPoolCount(), 7);
    } else {
      EXPECT_EQ(coordinator.ActiveOwner(), c.running);
      EXPECT_EQ(coordinator.CurrentState(), State::DestroyOne);
      EXPECT_NE(coordinator.Candidate(), nullptr);
      EXPECT_EQ(coordinator.SessionMaxReleasedPoolCount(), 1);
    }
  }
}

TEST_F(UiPoolMaintenanceCoordinatorTest, NegativeRetainAndLimitBecomeZero) {
  ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicLight, -3, -1));
  EXPECT_EQ(coordinator.SessionRetainPoolCount(), 0);
  EXPECT_EQ(coordinator.SessionMaxReleasedPoolCount(), 0);
  EXPECT_EQ(coordinator.SessionPolicyVersion(), coordinator.PolicyVersion());
}

TEST_F(UiPoolMaintenanceCoordinatorTest, PolicyUpdateEndsTheSessionAtTheNextTickWithoutAStep) {
  auto pool = IdlePool("ui/w1", 2);
  ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicLight, 0, 1));
  TickToDestroyOne();
  coordinator.UpdatePolicy(kPolicy);
  EXPECT_TRUE(coordinator.IsSessionActive());  // until the next tick
  EXPECT_EQ(TickState(), "Idle");
  EXPECT_FALSE(coordinator.IsSessionActive());
  EXPECT_EQ(coordinator.Candidate(), nullptr);
  EXPECT_EQ(pool->IdleCount(), 2);  // no destruction was scheduled
  EXPECT_FALSE(pool->HasPendingDestroy());
}

TEST_F(UiPoolMaintenanceCoordinatorTest, RetainCountOrZeroLimitGoesFromObserveStraightToSettle) {
  struct Case {
    int retain;
    int limit;
  };
  const Case cases[] = {{2, 3}, {5, 3}, {0, 0}};
  auto first = IdlePool("ui/w1", 1);
  auto second = IdlePool("ui/w2", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE("retain " + std::to_string(c.retain) + ", limit " + std::to_string(c.limit));
    ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicNormal, c.retain, c.limit));
    EXPECT_EQ(TickState(), "Settle");
    EXPECT_EQ(TickState(), "Idle");
    EXPECT_FALSE(coordinator.IsSessionActive());
  }
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 2);
  EXPECT_EQ(first->IdleCount(), 1);
  EXPECT_EQ(second->IdleCount(), 1);
}

TEST_F(UiPoolMaintenanceCoordinatorTest, EmptiesAPoolOfThreeIdleInstancesOneConfirmedAtATime) {
  auto pool = IdlePool("ui/w1", 3);
  PoolInUse("ui/w2");  // keeps the pool count above the retain count after the release
  ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicNormal, 0, 3));

  // newFrame: a frame runs before the tick, so the engine has carried out the destruction
  // requested in the previous one.
  struct Tick {
    bool newFrame;
    const char* state;
  };
  const Tick trace[] = {
      {false, "Select"},      {false, "DestroyOne"},
      {false, "ConfirmDestroy"}, {false, "ConfirmDestroy"},  // pending within its frame
      {true, "DestroyOne"},   {false, "ConfirmDestroy"}, {false, "ConfirmDestroy"},
      {true, "DestroyOne"},   {false, "ConfirmDestroy"}, {false, "ConfirmDestroy"},
      {true, "ReleasePool"},  // the last one confirmed, nothing idle left
      {false, "Observe"},     // released; one pool left, above the retain count of 0
      {false, "Select"},      {false, "Settle"},  // the other pool is in use
      {false, "Idle"},
  };
  std::vector<std::string> seen;
  std::vector<std::string> expected;
  for (const Tick& tick : trace) {
    if (tick.newFrame) Step(kQuarter);
    seen.push_back(TickState());
    expected.push_back(tick.state);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(pool->TotalCount(), 0);
  EXPECT_TRUE(pool->IsReleased());
  EXPECT_FALSE(AssetManager::HasUiPool("ui/w1"));
  EXPECT_TRUE(AssetManager::HasUiPool("ui/w2"));
  EXPECT_EQ(coordinator.TotalReleasedPoolCount(), 1);
  EXPECT_EQ(coordinator.ReleasedPoolCount(), 0);  // settled
}

TEST_F(UiPoolMaintenanceCoordinatorTest, ReleaseReachingTheLimitOrTheRetainCountSettlesAtOnce) {
  struct Case {
    const char* name;
    int retain;
    int limit;
  };
  const Case cases[] = {{"limit reached", 0, 1}, {"retain count reached", 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdlePool("ui/w1", 1);
    IdlePool("ui/w2", 1);
    ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicLight, c.retain, c.limit));
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) seen.push_back(TickState());
    Step(kQuarter);
    for (int i = 0; i < 3; ++i) seen.push_back(TickState());
    EXPECT_EQ(seen, (std::vector<std::string>{"Select", "DestroyOne", "ConfirmDestroy",
                                              "ReleasePool", "Settle", "Idle"}));
    EXPECT_FALSE(AssetManager::HasUiPool("ui/w1"));  // the least recently used one
    EXPECT_TRUE(AssetManager::HasUiPool("ui/w2"));
    AssetManager::ClearUiScenodePools();
  }
}

TEST_F(UiPoolMaintenanceCoordinatorTest, PoolTakenIntoUseAfterSelectionGoesBackToSelect) {
  auto pool = IdlePool("ui/w1", 2);
  ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicLight, 0, 1));
  TickToDestroyOne();
  TakeOneInstance("ui/w1");
  EXPECT_EQ(TickState(), "Select");
  EXPECT_EQ(TickState(), "Settle");  // the only pool is in use now
  EXPECT_EQ(pool->IdleCount(), 1);
  EXPECT_FALSE(pool->HasPendingDestroy());
  EXPECT_TRUE(AssetManager::HasUiPool("ui/w1"));
}

TEST_F(UiPoolMaintenanceCoordinatorTest, PoolTakenIntoUseWhileADestructionIsPendingIsDropped) {
  // Two idle instances: the take empties the pool. Three: one stays idle while the pool is used.
  for (int idle : {2, 3}) {
    SCOPED_TRACE(idle);
    auto pool = IdlePool("ui/w1", idle);
    ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicLight, 0, 1));
    TickToDestroyOne();
    ASSERT_EQ(TickState(), "ConfirmDestroy");
    TakeOneInstance("ui/w1");
    Step(kQuarter);
    EXPECT_EQ(TickState(), "ReleasePool");
    EXPECT_EQ(TickState(), "Observe");
    EXPECT_EQ(coordinator.Candidate(), nullptr);
    EXPECT_EQ(TickState(), "Select");
    EXPECT_EQ(TickState(), "Settle");
    EXPECT_EQ(TickState(), "Idle");
    EXPECT_TRUE(AssetManager::HasUiPool("ui/w1"));
    EXPECT_EQ(pool->UseCount(), 1);
    EXPECT_EQ(pool->IdleCount(), idle - 2);
    EXPECT_EQ(coordinator.TotalReleasedPoolCount(), 0);
    for (auto& handle : m_Held) handle->Recycle();
    m_Held.clear();
    AssetManager::ClearUiScenodePools();
  }
}

TEST_F(UiPoolMaintenanceCoordinatorTest, CandidateReleasedElsewhereNeverReleasesItsSuccessor) {
  auto pool = IdlePool("ui/w1", 1);
  ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicLight, 0, 1));
  TickToDestroyOne();
  ASSERT_EQ(AssetManager::UnloadUnusedUiPools(), 1);
  auto successor = AssetManager::GetOrCreateUiPool("ui/w1");  // unused and empty
  ASSERT_NE(successor, pool);
  EXPECT_EQ(TickState(), "ReleasePool");  // nothing idle to destroy in the released pool
  EXPECT_EQ(TickState(), "Observe");
  EXPECT_TRUE(AssetManager::HasUiPool("ui/w1"));
  EXPECT_EQ(coordinator.TotalReleasedPoolCount(), 0);
}

TEST_F(UiPoolMaintenanceCoordinatorTest, InvalidateEndsTheSessionAndKeepsTheLifetimeCount) {
  IdlePool("ui/w1", 1);
  IdlePool("ui/w2", 1);
  ASSERT_TRUE(coordinator.TrySubmitSession(UiPoolOwner::PeriodicNormal, 0, 3));
  for (int i = 0; i < 3; ++i) coordinator.Tick();  // w1 scheduled
  Step(kQuarter);
  coordinator.Tick();  // confirmed
  coordinator.Tick();  // released
  ASSERT_EQ(coordinator.TotalReleasedPoolCount(), 1);
  coordinator.Tick();  // Observe
  coordinator.Tick();  // Select: w2 becomes the candidate
  ASSERT_NE(coordinator.Candidate(), nullptr);
  coordinator.Invalidate("battle");
  EXPECT_FALSE(coordinator.IsSessionActive());
  EXPECT_EQ(coordinator.CurrentState(), State::Idle);
  EXPECT_EQ(coordinator.Candidate(), nullptr);
  EXPECT_EQ(coordinator.ReleasedPoolCount(), 0);
  EXPECT_EQ(coordinator.TotalReleasedPoolCount(), 1);
  coordinator.Invalidate("again");  // no session: nothing
  EXPECT_FALSE(coordinator.IsSessionActive());
}

TEST_F(UiPoolMaintenanceCoordinatorTest, DailySessionsStepAtThePolicysPace) {
  // Each case ticks once (a step), then after half the interval (none), then after the whole
  // interval (a step). Sessions of the cleans step on every tick.
  struct Case {
    const char* name;
    UiPoolOwner owner;
    float stepsPerSecond;
    double interval;  // expected seconds between steps; 0: every tick
  };
  const Case cases[] = {
      {"two per second", UiPoolOwner::Daily, 2.0f, 0.5},
      {"zero becomes one per second", UiPoolOwner::Daily, 0.0f, 1.0},
      {"four per second", UiPoolOwner::Daily, 4.0f, 0.25},
      {"Light clean ignores the pace", UiPoolOwner::PeriodicLight, 2.0f, 0.0},
  };
  IdlePool("ui/w1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    coordinator.UpdatePolicy(DailyUiPolicy{true, 0, 0.0f, c.stepsPerSecond, 8, 1, 3, 8});
    ASSERT_EQ(coordinator.Policy().StepsPerSecond(), c.interval > 0 ? 1.0f / c.interval : 2.0f);
    Step(1.0);  // well past any earlier step
    ASSERT_TRUE(coordinator.TrySubmitSession(c.owner, 0, 1));
    EXPECT_EQ(TickState(), "Select");
    if (c.interval > 0) {
      EXPECT_EQ(TickState(), "Select");  // same moment: no step
      Step(c.interval / 2);
      EXPECT_EQ(TickState(), "Select");
      Step(c.interval / 2);
      EXPECT_EQ(TickState(), "DestroyOne");
      const double now = engine::Time::realtimeSinceStartup();
      EXPECT_DOUBLE_EQ(coordinator.NextDailyStepRealtime(), now + c.interval);
    } else {
      EXPECT_EQ(TickState(), "DestroyOne");
    }
    coordinator.Settle();
  }
}

}  // namespace
}  // namespace vg::assets
