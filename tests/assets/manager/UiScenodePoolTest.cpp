// The UI template pools: reuse, double recycles, release with instances out, the destroy
// scheduling confirmed in a later frame, candidate selection over the recency list, the registry
// queries and LoadAsynUIScenode.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "AssetManagerTestSupport.h"
#include "support/LogLines.h"

namespace vg::assets {
namespace {

using engine::LoadKnob;
using engine::Ref;
using engine::Scenode;
using PendingDestroyState = UiScenodePool::PendingDestroyState;

// Drives the pools through the static calls of AssetManager and checks them from three sides: the
// handle a caller gets, the pool looked up by key, and the log. A get raises the pool's use count,
// a recycle lowers it and leaves the instance idle, and an idle instance is destroyed in two
// steps, scheduled in one frame and confirmed after the engine has moved on. The pools live in the
// static state of AssetManager, so a test can reach the same pool by handle, by key or by the
// recency list. The second fixture adds a canvas type probe and follows LoadAsynUIScenode through
// its callbacks.
class UiScenodePoolTest : public test::AssetManagerTest {
 protected:
  std::shared_ptr<UiScenodePool> Pool(const char* key) {
    // at() adds no entry, so asking for a pool that no get has made fails here rather than showing
    // a fresh, empty one.
    return AssetManager::GetUiScenodePoolsInternal().at(key);
  }
  // A pool with one idle instance.
  std::shared_ptr<UiScenodePool> PoolWithOneIdle(const char* key) {
    // Leaves an idle instance only when the load finishes inside the call; with a frame delay on
    // the key the instance would still be on its way. If another instance of the key is in use,
    // this makes a second one.
    AssetManager::GetUiPoolScenode(key)->Recycle();
    return Pool(key);
  }
};

TEST_F(UiScenodePoolTest, ReopeningReusesTheIdleInstanceBeforeTheCallReturns) {
  Ref<Scenode> parent = Scenode::Create("Canvas");
  auto first = AssetManager::GetUiPoolScenode("base/ui/coin", parent.Get());
  Ref<Scenode> instance = first->Result();
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->parent(), parent.Get());
  first->Recycle();
  EXPECT_FALSE(instance->activeSelf());
  EXPECT_EQ(instance->parent(), AssetManagerState::Get()._uiScenodePoolRoot.Get());
  // Taken after the first load, so a reopening that went back to the package would show up as one
  // more loader.
  const std::size_t loads = loader->made.size();
  Ref<Scenode> again;
  // The local is read on the next line without stepping a frame, so this passes only if the
  // callback runs before the call returns.
  AssetManager::GetUiPoolScenode("base/ui/coin", [&](const auto& h) { again = h->Result(); });
  EXPECT_EQ(again, instance);
  EXPECT_TRUE(instance->activeSelf());
  EXPECT_EQ(loader->made.size(), loads);
}

TEST_F(UiScenodePoolTest, DoubleRecycleOfOneInstanceLogsAndKeepsOneIdleEntry) {
  auto pool = AssetManager::GetOrCreateUiPool("base/ui/coin");
  auto handle = AssetManager::GetUiPoolScenode("base/ui/coin");
  Ref<Scenode> instance = handle->Result();
  // Goes to the pool with the instance itself instead of through the handle, so the second call
  // meets the pool's own check for duplicates.
  pool->Recycle(instance, {});
  pool->Recycle(instance, {});
  EXPECT_EQ(pool->IdleCount(), 1);
  // Exactly one error for two calls: the first recycle is the regular one and stays silent.
  EXPECT_EQ(vg::test::CountOf(*logs, engine::LogType::Error,
                              "[UiScenodePool] Double recycle detected: assetKey=base/ui/coin, "
                              "instanceId=" + std::to_string(instance.GetInstanceID())),
            1);
}

// Follows one instance through the whole sequence: idle 1, then pending with idle 0, then
// confirmed with total 0. The pool can be released only at the end, because an idle or a pending
// instance each blocks TryReleaseUiPool.
TEST_F(UiScenodePoolTest, ScheduledDestroyIsPendingInItsFrameAndConfirmedAfterTheEngineDestroyedIt) {
  auto pool = PoolWithOneIdle("base/ui/coin");
  EXPECT_EQ(pool->TotalCount(), 1);
  EXPECT_FALSE(AssetManager::TryReleaseUiPool("base/ui/coin"));  // one idle instance
  Ref<Scenode> scheduled;
  ASSERT_TRUE(pool->TryScheduleDestroyOneIdle(scheduled));
  // The engine has only been asked to destroy the node, so in this frame the reference still
  // counts as alive.
  EXPECT_TRUE(scheduled);
  EXPECT_TRUE(pool->HasPendingDestroy());
  EXPECT_EQ(pool->IdleCount(), 0);
  Ref<Scenode> second;
  EXPECT_FALSE(pool->TryScheduleDestroyOneIdle(second));  // one pending at a time
  EXPECT_FALSE(second);
  // Asking too early changes nothing; the pending entry stays and can be asked about again.
  EXPECT_EQ(pool->TryConfirmPendingDestroy(), PendingDestroyState::Pending);
  EXPECT_FALSE(AssetManager::TryReleaseUiPool("base/ui/coin"));  // still pending
  // The frame step carries out the destroy, which turns the reference null. Without it the
  // confirmation below would stay Pending.
  Step();
  EXPECT_FALSE(scheduled);
  EXPECT_EQ(pool->TryConfirmPendingDestroy(), PendingDestroyState::Confirmed);
  EXPECT_EQ(pool->TotalCount(), 0);
  // Confirmed is reported once. That call clears the entry, so the next one finds nothing to
  // confirm.
  EXPECT_EQ(pool->TryConfirmPendingDestroy(), PendingDestroyState::None);
  EXPECT_TRUE(AssetManager::TryReleaseUiPool("base/ui/coin"));
  EXPECT_FALSE(AssetManager::HasUiPool("base/ui/coin"));
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 0);
}

TEST_F(UiScenodePoolTest, ConfirmAnyUiPoolPendingDestroysConfirmsEveryPool) {
  auto a = PoolWithOneIdle("base/ui/coin");
  auto b = PoolWithOneIdle("base/ui/gem");
  Ref<Scenode> scheduled;
  ASSERT_TRUE(a->TryScheduleDestroyOneIdle(scheduled));
  // Overwrites the reference from the line above, which is fine here because the test looks only
  // at the state of the pools. One pending destroy at a time is a limit per pool, so both calls
  // succeed.
  ASSERT_TRUE(b->TryScheduleDestroyOneIdle(scheduled));
  // Still the frame of the scheduling, so this pass must leave the entries in place.
  AssetManager::ConfirmAnyUiPoolPendingDestroys();
  EXPECT_TRUE(a->HasPendingDestroy());
  Step();
  AssetManager::ConfirmAnyUiPoolPendingDestroys();
  EXPECT_FALSE(a->HasPendingDestroy());
  EXPECT_FALSE(b->HasPendingDestroy());
  EXPECT_EQ(a->TotalCount() + b->TotalCount(), 0);
}

TEST_F(UiScenodePoolTest, SchedulingRefusesAPoolInUse) {
  auto pool = PoolWithOneIdle("base/ui/coin");
  // Takes the idle instance, so the get on the next line has to make a second one, which then goes
  // idle. The pool ends with one instance in use and one idle, and the refusal below is due to the
  // use, not to a lack of idle instances.
  auto handle = AssetManager::GetUiPoolScenode("base/ui/coin");
  AssetManager::GetUiPoolScenode("base/ui/coin")->Recycle();
  Ref<Scenode> scheduled;
  EXPECT_FALSE(pool->TryScheduleDestroyOneIdle(scheduled));
  // With a required idle time of 0 the waiting time cannot be the reason for the refusal.
  EXPECT_FALSE(pool->IsEligibleForDailyDestroy(0));
}

TEST_F(UiScenodePoolTest, SelectCandidatePassesOverPoolsInUseWithoutCountingThem) {
  // Ten pools in use at the head of the list, then an idle one that qualifies.
  const char* inUse[] = {"base/ui/coin", "base/ui/gem",     "base/ui/WinBag", "ui/hud/coin",
                         "ui/hud/mid/coin", "ui/bag/icon",  "ui/bag/low/icon", "top",
                         "low/top",      "base/ui/broken"};
  // This template fails its cast when the load completes, which would give the use back. A load
  // that is still running keeps the pool in use for the whole test.
  defaultPackage->SetLoadKnob("base/ui/broken", LoadKnob::AfterFrames(100));
  // Holds the handles unrecycled, so the ten pools stay in use.
  std::vector<AssetManager::HandlePtr<Scenode>> held;
  for (const char* key : inUse) held.push_back(AssetManager::GetUiPoolScenode(key));
  auto idle = PoolWithOneIdle("patch/ui/coin");
  // 20 seconds lies between the two thresholds used below: enough for 15, too short for 30.
  clock.Advance(20.0);
  // Ten pools stand before the idle one and the scan limit is 8, so the idle pool is found only if
  // pools in use do not count against the limit.
  EXPECT_EQ(AssetManager::SelectUiPoolCandidateForDestroy(15, 8), idle);
  EXPECT_EQ(AssetManager::SelectUiPoolCandidateForDestroy(15, 0), nullptr);
  EXPECT_EQ(AssetManager::SelectUiPoolCandidateForDestroy(30, 8), nullptr);  // not idle long enough
}

TEST_F(UiScenodePoolTest, SelectCandidateStopsAfterMaxScanPoolsThatDoNotQualify) {
  auto first = PoolWithOneIdle("base/ui/coin");
  clock.Advance(10.0);
  auto second = PoolWithOneIdle("base/ui/gem");  // idle for a shorter time
  clock.Advance(6.0);
  // At this point the first pool has been idle for 10 + 6 = 16 seconds and the second for 6. With
  // a threshold of 15 only the first qualifies, and it stands at the head of the list, so a limit
  // of 1 reaches it.
  EXPECT_EQ(AssetManager::SelectUiPoolCandidateForDestroy(15, 1), first);
  AssetManager::TouchUiPoolLru(first.get());  // now the most recent: scanned last
  // The head is now the second pool, whose 6 seconds are too few. It uses up the limit of 1, so
  // the scan ends before the qualifying pool.
  EXPECT_EQ(AssetManager::SelectUiPoolCandidateForDestroy(15, 1), nullptr);
  // Touching a pool moves it in the list but does not restart its idle time; the first pool still
  // has its 16 seconds and is found as the second one scanned.
  EXPECT_EQ(AssetManager::SelectUiPoolCandidateForDestroy(15, 2), first);
}

TEST_F(UiScenodePoolTest, PoolWhoseOnlyGetFailedIsEligibleAtOnceWithItsUseGivenBack) {
  defaultPackage->SetLoadKnob("base/ui/gem", LoadKnob::Failing("gone"));
  int failures = 0;
  AssetManager::GetUiPoolScenode("base/ui/gem", {}, [&](std::exception_ptr) { ++failures; });
  EXPECT_EQ(failures, 1);
  auto pool = Pool("base/ui/gem");
  EXPECT_EQ(pool->UseCount(), 0);
  // No instance ever went idle here, so there is no time to start from. Minus infinity makes any
  // finite waiting time count as passed, which is why even 1e9 seconds qualifies below.
  EXPECT_EQ(pool->IdleSinceRealtime(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(pool->IsEligibleForDailyDestroy(1e9));
}

TEST_F(UiScenodePoolTest, ReleaseWithInstancesOutDestroysThemWhenTheyComeBack) {
  auto a = AssetManager::GetUiPoolScenode("base/ui/coin");
  auto b = AssetManager::GetUiPoolScenode("base/ui/coin");
  auto pool = Pool("base/ui/coin");
  EXPECT_EQ(pool->TotalCount(), 2);
  // Two instances are out, so the pool cannot destroy them now. It logs the open uses and is left
  // to deal with the instances as they return.
  pool->Release();
  EXPECT_TRUE(logs->Contains("[UiScenodePool] Release with UseCount=2: base/ui/coin"));
  // Fetched before the recycle, because the test needs the instance afterwards for its id in the
  // log line and to see it destroyed.
  Ref<Scenode> instanceA = a->Result();
  a->Recycle();
  b->Recycle();
  EXPECT_TRUE(logs->Contains("[UiScenodePool] Recycle after Release, destroy instance: "
                             "assetKey=base/ui/coin, instanceId=" +
                             std::to_string(instanceA.GetInstanceID())));
  // The returned instances are scheduled for destruction rather than kept idle, so the reference
  // turns null only after a frame.
  Step();
  EXPECT_FALSE(instanceA);
  EXPECT_EQ(pool->TotalCount(), 0);
  EXPECT_EQ(pool->UseCount(), 0);
}

TEST_F(UiScenodePoolTest, FailedTemplateLoadGivesBackExactlyOneUse) {
  struct Case {
    const char* name;
    const char* key;
    std::function<void(engine::AssetPackage&)> arrange;
    // Text expected in the log; an empty string means the case asks for no particular message.
    const char* warning;
  };
  const Case cases[] = {
      {"LoadFails", "base/ui/gem",
       [](engine::AssetPackage& p) { p.SetLoadKnob("base/ui/gem", LoadKnob::Failing("x")); }, ""},
      {"NotANode", "base/ui/broken", [](engine::AssetPackage&) {},
       "[UiScenodePool] mouldra cast null: base/ui/broken"},
      // The package refuses a location of another type.
      {"NotATemplate", "base/text/hello", [](engine::AssetPackage&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*defaultPackage);
    auto held = AssetManager::GetUiPoolScenode("base/ui/coin");  // an unrelated use
    int failures = 0;
    AssetManager::GetUiPoolScenode(c.key, {}, [&](std::exception_ptr) { ++failures; });
    EXPECT_EQ(failures, 1);
    // The get took one use and the failure gave it back: 0 + 1 - 1 = 0. Giving it back twice would
    // show as -1.
    EXPECT_EQ(Pool(c.key)->UseCount(), 0);
    EXPECT_EQ(Pool(c.key)->Status(), AssetLoadStatus::None);  // the next get loads again
    // Looks at the first character, so cases with an empty warning skip the log check.
    if (*c.warning) {
      EXPECT_TRUE(logs->Contains(c.warning));
    }
    held->Recycle();
  }
}

TEST_F(UiScenodePoolTest, LateInstanceGoesIdleAndDiagnosticsCountIt) {
  defaultPackage->SetLoadKnob("base/ui/coin", LoadKnob::AfterFrames(1));
  auto handle = AssetManager::GetUiPoolScenode("base/ui/coin");
  // The instance does not exist yet. The recycle has to be remembered, so that the instance goes
  // straight to the idle ones when the load ends.
  handle->Recycle();
  // The load needs one frame, so two are enough for the instance to arrive.
  Frames(2);
  // Starts from -1, a value no correct count has, so the 0 expected for the use count must have
  // been written by the call.
  std::int32_t use = -1, total = -1, idle = -1;
  std::int64_t bytes = -1;
  ASSERT_TRUE(AssetManager::TryGetUiPoolDiagnostics("base/ui/coin", use, total, idle, bytes));
  EXPECT_EQ(use, 0);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(idle, 1);
  EXPECT_EQ(bytes, 2048);
}

TEST_F(UiScenodePoolTest, DiagnosticsOfUnknownOrEmptyKeysAreAllZero) {
  for (const char* key : {"", "base/ui/none"}) {
    // Starts from 7 to show that the failing call really writes zeros and does not leave the
    // arguments as they were.
    std::int32_t use = 7, total = 7, idle = 7;
    std::int64_t bytes = 7;
    EXPECT_FALSE(AssetManager::TryGetUiPoolDiagnostics(key, use, total, idle, bytes));
    EXPECT_EQ(use + total + idle, 0);
    EXPECT_EQ(bytes, 0);
  }
  // The queries answer an empty key with false, while the calls that would create a pool throw for
  // it, as the next test shows.
  EXPECT_FALSE(AssetManager::HasUiPool(""));
  EXPECT_FALSE(AssetManager::TryReleaseUiPool(""));
  EXPECT_FALSE(AssetManager::TryReleaseUiPool("base/ui/none"));
}

TEST_F(UiScenodePoolTest, EmptyKeyIsAnArgumentError) {
  EXPECT_THROW(AssetManager::GetUiPoolScenode(""), std::invalid_argument);
  EXPECT_THROW(AssetManager::GetOrCreateUiPool(""), std::invalid_argument);
}

TEST_F(UiScenodePoolTest, CrossDomainCountAndUnloadUnusedReleaseOnlyUnusedPools) {
  auto generic = AssetManager::GetPoolScenode("base/ui/coin");
  auto ui = AssetManager::GetUiPoolScenode("base/ui/coin");
  PoolWithOneIdle("base/ui/gem");
  AssetManager::LoadTextAssetAsync("base/text/hello", {})->Recycle();
  // Only the coin key is in both domains. The generic pool is stored under the key plus its type,
  // "base/ui/coinScenode", and the UI pool under the bare key, so the count has to compare asset
  // keys, not pool names.
  EXPECT_EQ(AssetManager::GetCrossDomainSameAssetKeyCount(), 1);
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 2);
  // The unused text pool and the unused UI pool go; the two in use stay.
  EXPECT_EQ(AssetManager::UnloadUnusedAssets(), 2);
  EXPECT_TRUE(AssetManager::HasUiPool("base/ui/coin"));
  EXPECT_FALSE(AssetManager::HasUiPool("base/ui/gem"));
  EXPECT_EQ(UseCountOf("base/ui/coinScenode"), 1);
  std::int32_t use = 0, total = 0;
  EXPECT_FALSE(AssetManager::TryGetPoolCount("base/text/helloTextAsset", use, total));
  ui->Recycle();
  // The coin pool still holds its idle instance but has no use left, and that is enough here.
  // TryReleaseUiPool is stricter and refuses a pool with an idle instance.
  EXPECT_EQ(AssetManager::UnloadUnusedUiPools(), 1);
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 0);
  // A get after the release makes a fresh pool at the tail.
  AssetManager::GetUiPoolScenode("base/ui/gem")->Recycle();
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 1);
  generic->Recycle();
}

TEST_F(UiScenodePoolTest, ClearWarnsForPoolsInUseAndForgetsThemAll) {
  auto generic = AssetManager::GetPoolScenode("base/ui/coin");
  auto ui = AssetManager::GetUiPoolScenode("base/ui/gem");
  AssetManager::Clear();
  EXPECT_TRUE(logs->Contains("[AssetManager] Clear: pool base/ui/coinScenode UseCount=1 not recycled yet"));
  EXPECT_TRUE(logs->Contains("[AssetManager] Clear: UI pool base/ui/gem UseCount=1 not recycled yet"));
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 0);
  EXPECT_EQ(AssetManager::GetScenodePoolCount("base/ui/coin"), 0);
  // The handles still recycle into their forgotten pools.
  generic->Recycle();
  ui->Recycle();
  // The manager has dropped its entry, but the handle still reaches its pool, whose use count goes
  // from 1 to 0.
  EXPECT_EQ(generic->Pool()->UseCount(), 0);
}

// Fixture for LoadAsynUIScenode. The probe decides which nodes are windows, and the default loads
// complete within the call, so the tests read the callback results without stepping frames.
class LoadAsynUIScenodeTest : public test::AssetManagerTest {
 protected:
  void SetUp() override {
    // Runs first, so that the base set-up cannot replace the probe installed below.
    AssetManagerTest::SetUp();
    // Windows are the templates whose root is named "Win...": canvas type 2 (Fixed).
    AssetManager::SetCanvasTypeProbe([](Scenode& node) -> std::optional<int> {
      // rfind with position 0 tests for a prefix: the node WinBag matches, coin does not. The name
      // of the node counts, not the asset key.
      if (node.GetName().rfind("Win", 0) == 0) return 2;
      return std::nullopt;
    });
  }
};

TEST_F(LoadAsynUIScenodeTest, EmptyKeyOrNoCallbackLoadsNothing) {
  // Both refusals come before a pool or a loader is made, which the two checks at the end confirm.
  EXPECT_FALSE(AssetManager::LoadAsynUIScenode("", nullptr, [](const auto&, int) {}));
  EXPECT_FALSE(AssetManager::LoadAsynUIScenode("base/ui/coin", nullptr, {}));
  EXPECT_EQ(AssetManager::GetUiPoolCount(), 0);
  EXPECT_TRUE(loader->made.empty());
}

TEST_F(LoadAsynUIScenodeTest, WindowKeepsItsPlaceAndOtherNodesMoveUnderTheParentWithCanvasAuto) {
  Ref<Scenode> parent = Scenode::Create("Layer");
  struct Case {
    const char* key;
    int canvasType;
    bool underParent;
  };
  // The probe gives 2 for WinBag, which is passed on and leaves the node where it is. For coin it
  // gives nothing, so the type becomes 1 and the node goes under the parent.
  for (const Case& c : {Case{"base/ui/WinBag", 2, false}, Case{"base/ui/coin", 1, true}}) {
    SCOPED_TRACE(c.key);
    int canvas = -1;
    Scenode* where = nullptr;
    AssetManager::LoadAsynUIScenode(c.key, parent.Get(), [&](const Ref<Scenode>& node, int type) {
      canvas = type;
      where = node->parent();
    });
    EXPECT_EQ(canvas, c.canvasType);
    EXPECT_EQ(where == parent.Get(), c.underParent);
  }
}

TEST_F(LoadAsynUIScenodeTest, WithoutTheProbeNoNodeCountsAsAWindow) {
  // An empty function removes the probe, so even a node named like a window gets type 1.
  AssetManager::SetCanvasTypeProbe({});
  int canvas = -1;
  AssetManager::LoadAsynUIScenode("base/ui/WinBag", nullptr,
                                  [&](const Ref<Scenode>&, int type) { canvas = type; });
  EXPECT_EQ(canvas, 1);
}

TEST_F(LoadAsynUIScenodeTest, OtherFailuresAreLoggedAndReportedAsOther) {
  defaultPackage->SetLoadKnob("base/ui/coin", LoadKnob::Failing("bundle corrupt"));
  std::vector<std::string> errors;
  AssetManager::LoadAsynUIScenode(
      "base/ui/coin", nullptr, [](const Ref<Scenode>&, int) { FAIL(); },
      [&](int code, const std::string& patch, const std::string& key) {
        errors.push_back(std::to_string(code) + "|" + patch + "|" + key);
      });
  // One comparison covers the number of calls and their arguments: a single call with code 1 and
  // an empty patch and key. The key and the reason appear only in the log line.
  EXPECT_EQ(errors, std::vector<std::string>{"1||"});
  EXPECT_TRUE(logs->Contains("Load UI Scenode Failed!! key: base/ui/coin, exp: bundle corrupt"));
  // A missing error callback is skipped.
  AssetManager::LoadAsynUIScenode("base/ui/coin", nullptr, [](const Ref<Scenode>&, int) {});
}

}  // namespace
}  // namespace vg::assets
