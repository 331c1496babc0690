// The four cleans frame by frame over two packages: which stage runs in which frame, with which
// size, target, clean name and loop count; and how a failing stage or unload changes the trace.

#include <stdexcept>
#include <string>
#include <vector>

#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemoryTestFixture.h"
#include "core/messaging/Messenger.h"
#include "engine/packages/PackageAssets.h"

namespace vg::assets::test {
namespace {

using Calls = std::vector<std::string>;

// Records the UI-pool session in each frame after the routines ran.
class SessionProbe final : public engine::Behaviour {
 public:
  SessionProbe(RuntimeMemorySystemMono* mono, std::function<void(std::string)> record)
      : m_Mono(mono), m_Record(std::move(record)) {}
  void LateUpdate() override {
    UiPoolMaintenanceCoordinator* coordinator = m_Mono->UiCoordinator();
    if (coordinator != nullptr && coordinator->IsSessionActive()) {
      m_Record(std::string("UiSession ") + UiPoolOwnerName(coordinator->ActiveOwner()));
    }
  }

 private:
  RuntimeMemorySystemMono* m_Mono;
  std::function<void(std::string)> m_Record;
};

// The package sweep of one clean: `chunks` chunks of `loops` single-loop operations (or one
// operation of `loops` loops unsliced) for PkgA, then the same for PkgB.
Calls Sweep(const std::string& clean, const std::vector<int>& chunks, bool sliced = true) {
  Calls all;
  for (const char* package : {"PkgA", "PkgB"}) {
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      const std::string prefix = "Unload " + clean + std::to_string(i) + " " + package + " ";
      Calls part = sliced ? Repeat(prefix + "1", chunks[i]) : Calls{prefix + std::to_string(chunks[i])};
      all.insert(all.end(), part.begin(), part.end());
    }
  }
  return all;
}

Trace FullPass(int pass) {
  return {{"LuaGc 0"},
          {"ShrinkImagePool"},
          {"AssetLoaderMgr.UnloadUnusedAssets"},
          {"AssetManager.UnloadUnusedAssets"},
          Sweep("FullClean", {5, 5, 5, 5, 5, 5}),
          {"EngineUnload FullClean pass=" + std::to_string(pass)},
          {},
          {"GC 1"},
          {"WaitForPendingFinalizers"}};
}

struct CleanCase {
  const char* name;
  void (RuntimeMemorySystemMono::*force)();
  Trace expected;
};

class RuntimeMemoryCleanTraceTest : public RuntimeMemoryTest,
                                    public ::testing::WithParamInterface<CleanCase> {};

TEST_P(RuntimeMemoryCleanTraceTest, StagesRunOnePerFrameInOrder) {
  const CleanCase& c = GetParam();
  StartManager();
  const std::int64_t start = Frame();
  RuntimeMemorySystemMono* target = mono;
  (target->*c.force)();
  EXPECT_TRUE(mono->IsRoutineCleaning());
  Frames(12);

  EXPECT_EQ(FramesSince(start), c.expected);
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_FALSE(mono->HasActiveCleanupRoutine());
  EXPECT_FALSE(mono->IsDrainingExternalOperation());
}

INSTANTIATE_TEST_SUITE_P(
    Cleans, RuntimeMemoryCleanTraceTest,
    ::testing::Values(
        // Daily UI policy disabled: from the pool trim straight on to the sweep.
        CleanCase{"Light", &RuntimeMemorySystemMono::ForceDoLightClean,
                  {{"LuaGc 512"},
                   {"ShrinkImagePool"},
                   {"TrimPools 16384"},
                   Concat({Sweep("LightClean", {3}), {"EngineUnload LightClean"}}),
                   {},
                   {"GC 0"}}},
        CleanCase{"Normal", &RuntimeMemorySystemMono::ForceDoNormalClean,
                  {{"LuaGc 2048"},
                   {"ShrinkImagePool"},
                   {},
                   {"TrimPools 524288"},
                   {"AssetLoaderMgr.UnloadUnusedAssets"},
                   Concat({Sweep("NormalClean", {5, 5}), {"EngineUnload NormalClean"}}),
                   {},
                   {"GC 1"}}},
        CleanCase{"Hard", &RuntimeMemorySystemMono::ForceDoHardClean,
                  {{"LuaGc 0"},
                   {"ShrinkImagePool"},
                   {},
                   {"AssetLoaderMgr.UnloadUnusedAssets"},
                   {"TrimPools 8388608"},
                   {"AssetManager.UnloadUnusedUiPools"},
                   Concat({Sweep("HardClean", {5, 5, 5}), {"EngineUnload HardClean"}}),
                   {},
                   {"GC 2"},
                   {"WaitForPendingFinalizers"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeMemoryTest, FullCleanRunsTwoPassesAndResetsAtTheEnd) {
  StartManager();
  const std::int64_t start = Frame();
  const float startTime = engine::Time::realtimeSinceStartup();
  mono->ForceDoFullClean(false);
  EXPECT_TRUE(mono->IsFullCleaning());
  Frames(20);

  Trace expected = FullPass(1);
  Trace second = FullPass(2);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(FramesSince(start), expected);
  EXPECT_FALSE(mono->IsFullCleaning());
  EXPECT_FALSE(mono->HasActiveCleanupRoutine());
  EXPECT_FLOAT_EQ(mono->LastFullCleanRealtime(), startTime);  // the cooldown counts from the start
}

TEST_F(RuntimeMemoryTest, FullCleanWithOnePassNamesItsEngineUnloadPassOne) {
  mono->_fullCleanPassCount = 1;
  StartManager();
  const std::int64_t start = Frame();
  mono->ForceDoFullClean(false);
  Frames(12);

  EXPECT_EQ(FramesSince(start), FullPass(1));
  EXPECT_EQ(CountCalls("EngineUnload"), 1);
  EXPECT_FALSE(mono->IsFullCleaning());
}

TEST_F(RuntimeMemoryTest, FrameSlicingOffHandsOneOperationPerChunk) {
  struct Case {
    bool sliced;
    Calls expected;
  };
  for (const Case& c : {Case{true, Sweep("NormalClean", {5, 5}, true)},
                        Case{false, Sweep("NormalClean", {5, 5}, false)}}) {
    calls.clear();
    mono->_enableFrameSlicedQexAssetUnload = c.sliced;
    mono->ForceDoNormalClean();
    RunUntilIdle();
    Calls unloads;
    for (const std::string& call : CallsSince(0)) {
      if (call.rfind("Unload ", 0) == 0) unloads.push_back(call);
    }
    EXPECT_EQ(unloads, c.expected) << "sliced=" << c.sliced;
  }
}

TEST_F(RuntimeMemoryTest, LightCleanWithDailyPolicyWaitsForItsUiSession) {
  auto startUp = engine::Object::Create<MemoryStartUp>();
  startUp->continuousQexUnloadEnabled = false;
  mono->Configure(startUp.Get());
  ASSERT_TRUE(mono->GetDailyUiPolicy().Enabled());
  node->AddComponent<SessionProbe>(mono, [this](std::string call) { Record(std::move(call)); });
  StartManager();
  const std::int64_t start = Frame();
  mono->ForceDoLightClean();
  Frames(10);

  // With no UI pools the session observes once, settles, and ends at the following tick.
  EXPECT_EQ(FramesSince(start), (Trace{{"LuaGc 512"},
                                       {"ShrinkImagePool"},
                                       {"TrimPools 16384"},
                                       {"UiSession PeriodicLight"},
                                       {"UiSession PeriodicLight"},
                                       Concat({Sweep("LightClean", {3}), {"EngineUnload LightClean"}}),
                                       {},
                                       {"GC 0"}}));
}

TEST_F(RuntimeMemoryTest, NormalCleanSubmitsItsSessionWithTheNormalReleaseLimit) {
  auto startUp = engine::Object::Create<MemoryStartUp>();
  startUp->continuousQexUnloadEnabled = false;
  mono->Configure(startUp.Get());
  StartManager();
  mono->ForceDoNormalClean();
  Frames(4);  // LuaGc, ShrinkImagePool, the extra frame, then the trim and the session
  UiPoolMaintenanceCoordinator* coordinator = mono->UiCoordinator();
  ASSERT_NE(coordinator, nullptr);
  ASSERT_TRUE(coordinator->IsSessionActive());
  EXPECT_EQ(coordinator->ActiveOwner(), UiPoolOwner::PeriodicNormal);
  EXPECT_EQ(coordinator->SessionRetainPoolCount(), 20);
  EXPECT_EQ(coordinator->SessionMaxReleasedPoolCount(), 3);
  RunUntilIdle();
  EXPECT_EQ(CountCalls("GC 1"), 1);
}

TEST_F(RuntimeMemoryTest, ThrowingStageIsLoggedAndTheCleanGoesOn) {
  shrinkThrows = true;
  mono->ForceDoLightClean();
  RunUntilIdle();
  EXPECT_TRUE(logs->Contains(
      "[MemoryCleanupStage] clean=LightClean stage=ShrinkImagePool threw: image pool broken"));
  EXPECT_EQ(CountCalls("GC 0"), 1);

  calls.clear();
  mono->ForceDoFullClean(false);
  RunUntilIdle();
  EXPECT_TRUE(logs->Contains("[FullClean] pass=1 step=ShrinkImagePool threw: image pool broken"));
  EXPECT_TRUE(logs->Contains("[FullClean] pass=2 step=ShrinkImagePool threw: image pool broken"));
  EXPECT_EQ(CountCalls("WaitForPendingFinalizers"), 2);
}

TEST_F(RuntimeMemoryTest, HardCleanCatchesItsLoaderSweepButNormalCleanEndsThroughTheRunner) {
  loaderMgrThrows = true;
  mono->ForceDoHardClean();
  RunUntilIdle();
  EXPECT_TRUE(logs->Contains(
      "[MemoryCleanupStage] clean=HardClean stage=AssetLoaderMgr.UnloadUnusedAssets threw: loader "
      "sweep broken"));
  EXPECT_EQ(CountCalls("WaitForPendingFinalizers"), 1);

  // The Normal clean's sweep is a direct call: its exception ends the clean; the runner resets
  // the state and starts the Full clean that waited.
  calls.clear();
  mono->ForceDoNormalClean();
  engine::Runtime::Current().NotifyLowMemory();
  EXPECT_TRUE(mono->IsFullCleanPending());
  RunUntilIdle();
  EXPECT_TRUE(logs->Contains("[RuntimeMemorySystemMono] RoutineClean 异常: loader sweep broken"));
  EXPECT_EQ(CountCalls("Unload NormalClean"), 0);
  EXPECT_EQ(CountCalls("GC 1"), 2);  // the Full clean's two passes, none from the Normal clean
  EXPECT_FALSE(mono->IsFullCleanPending());
  EXPECT_EQ(CountCalls("EngineUnload FullClean pass="), 2);
}

TEST_F(RuntimeMemoryTest, PackageListThatThrowsEndsBothCleansWithTheirResets) {
  // The package list is read outside any stage: it ends the routine clean through its runner,
  // and the Full clean (which has no runner) through its own end-of-clean reset.
  auto services = RecordingServices();
  services.packages = []() -> std::vector<std::shared_ptr<engine::AssetPackage>> {
    throw std::runtime_error("package list broken");
  };
  mono->SetServices(std::move(services));
  StartManager();
  mono->ForceDoLightClean();
  mono->OnLowMemory();  // waits for the Light clean
  ASSERT_TRUE(mono->IsFullCleanPending());
  RunUntilIdle();

  EXPECT_TRUE(logs->Contains("[RuntimeMemorySystemMono] RoutineClean 异常: package list broken"));
  EXPECT_EQ(CountCalls("GC 0"), 0);           // the Light clean ended at its sweep
  EXPECT_EQ(CountCalls("LuaGc 0"), 1);        // the Full clean started, then ended at its sweep
  EXPECT_EQ(CountCalls("EngineUnload"), 0);
  EXPECT_EQ(logs->Count("package list broken"), 2);  // the runner's warning and the engine's
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_FALSE(mono->IsFullCleaning());
  EXPECT_FALSE(mono->IsFullCleanPending());
  EXPECT_FALSE(mono->IsFullCleanAllowedInBattle());
  EXPECT_FALSE(mono->HasActiveCleanupRoutine());
  mono->ForceDoNormalClean();  // nothing left blocked
  EXPECT_TRUE(mono->IsRoutineCleaning());
}

TEST_F(RuntimeMemoryTest, PackageUnloadThatCannotStartOrFailsEndsOnlyThatChunk) {
  struct Case {
    const char* name;
    bool throws;
    std::string line;
  };
  for (const Case& c :
       {Case{"start throws", true, "[MemoryCleanupStage] clean=LightClean0 QexAsset package=PkgA start threw: package busy"},
        Case{"fails", false, "[MemoryCleanupStage] clean=LightClean0 QexAsset package=PkgA failed: disk gone"}}) {
    calls.clear();
    logs->Clear();
    packageUnloadThrows = c.throws;
    packageOperation = [] {
      auto operation = std::make_shared<ManualOperation>();
      operation->Break("disk gone");
      return operation;
    };
    mono->ForceDoLightClean();
    RunUntilIdle();
    // One call per package (the first operation ends the chunk), then the clean goes on.
    EXPECT_EQ(CountCalls("Unload LightClean0 PkgA"), 1) << c.name;
    EXPECT_EQ(CountCalls("Unload LightClean0 PkgB"), 1) << c.name;
    EXPECT_TRUE(logs->Contains(c.line)) << c.name;
    EXPECT_EQ(CountCalls("GC 0"), 1) << c.name;
  }
}

TEST_F(RuntimeMemoryTest, EngineWideUnloadInBattleOnlyForAFullCleanWithPermission) {
  mono->SetBattleRuntimePhase(true);
  mono->ForceDoNormalClean();
  RunUntilIdle();
  EXPECT_EQ(CountCalls("EngineUnload"), 0);
  EXPECT_EQ(CountCalls("GC 1"), 1);

  calls.clear();
  mono->ForceDoHardClean();
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_TRUE(logs->Contains("ForceDoHardClean skipped: battle runtime phase"));

  mono->OnLowMemory();  // low memory may clean in battle
  RunUntilIdle();
  EXPECT_EQ(CountCalls("EngineUnload FullClean pass="), 2);
  EXPECT_FALSE(mono->IsFullCleanAllowedInBattle());
}

TEST_F(RuntimeMemoryTest, DefaultServicesReachTheEngineAndTheBus) {
  mono->SetServices(RuntimeMemorySystemMono::DefaultServices());
  int luaGcSize = -1;
  core::Messenger::AddListener<int>(RuntimeMemorySystemMono::kLuaGcEvent,
                                    [&](int size) { luaGcSize = size; });
  int shrinks = 0;
  RuntimeMemorySystemMono::SetShrinkImagePoolHook([&] { ++shrinks; });
  // A released load leaves its bundle unused for the sweep.
  auto load = pkgA->LoadAssetAsync<engine::TextAsset>("PkgA/text");
  load->WaitForAsyncComplete();
  load->Release();
  ASSERT_EQ(pkgA->LoadedBundleCount(), 1);
  const int startedBefore = engine::UnusedAssetsUnloader::StartedCount();

  mono->ForceDoHardClean();
  RunUntilIdle();

  EXPECT_EQ(luaGcSize, 0);
  EXPECT_EQ(shrinks, 1);
  EXPECT_EQ(pkgA->LoadedBundleCount(), 0);
  EXPECT_EQ(engine::UnusedAssetsUnloader::StartedCount(), startedBefore + 1);
  EXPECT_EQ(engine::GarbageCollector::CollectionCount(2), 1);
  EXPECT_EQ(engine::GarbageCollector::WaitForPendingFinalizersCount(), 1);
}

}  // namespace
}  // namespace vg::assets::test
