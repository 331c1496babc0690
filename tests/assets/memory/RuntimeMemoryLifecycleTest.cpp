// The manager's conditions over its activities: the pending Full clean, the battle phase and
// battle preparation, suspension in the background, the continuous unload, the daily UI
// sessions and destruction.

#include <string>
#include <vector>

#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemoryTestFixture.h"

namespace vg::assets::test {
namespace {

// Drives the manager through conflicts between its activities and checks which one starts, waits,
// is dropped or is stopped. Setup runs the manager's first frame, so periodic checks are already
// on when a test body begins. A test then calls the manager directly, advances fake time with
// Step, Frames or RunUntilIdle, and reads the manager's state, the recorded calls and the log.
// Calls are recorded at once with their frame number, so tests clear the list or note its size
// before the action they measure. The continuous unload is off in the base fixture; a test that
// needs it switches it on.
class RuntimeMemoryLifecycleTest : public RuntimeMemoryTest {
 protected:
  void SetUp() override {
    RuntimeMemoryTest::SetUp();
    StartManager();
  }

  // The frame of the first call starting with `prefix`, or -1.
  std::int64_t FrameOf(const std::string& prefix) const {
    // Calls are appended in order, so the first match is the earliest. Only the start of the text
    // is compared, which keeps "GC 0" from matching "LuaGc 0".
    for (const Call& call : calls) {
      if (call.text.rfind(prefix, 0) == 0) return call.frame;
    }
    return -1;
  }
};

TEST_F(RuntimeMemoryLifecycleTest, LowMemoryDuringARoutineCleanStartsTheFullCleanWhenItEnds) {
  mono->ForceDoLightClean();
  Step();
  // The Light clean is one frame in, so the warning cannot start a second activity. It is stored
  // as pending and already carries its permission to run in battle.
  mono->OnLowMemory();
  EXPECT_TRUE(mono->IsFullCleanPending());
  EXPECT_FALSE(mono->IsFullCleaning());
  EXPECT_TRUE(mono->IsFullCleanAllowedInBattle());

  RunUntilIdle();
  // The runner starts it right after the Light clean's last stage, in the same frame.
  EXPECT_EQ(FrameOf("LuaGc 0"), FrameOf("GC 0"));
  EXPECT_FALSE(mono->IsFullCleanPending());
  // One Full clean makes two engine unload passes, so a count of 2 also shows that the warning led
  // to a single clean.
  EXPECT_EQ(CountCalls("EngineUnload FullClean pass="), 2);
}

TEST_F(RuntimeMemoryLifecycleTest, LowMemoryInBattleRunsTheFullCleanAndBattlePreparationWaitsForIt) {
  mono->SetBattleRuntimePhase(true);
  // The battle phase is already on, yet the clean starts at once: a low-memory request may run in
  // battle.
  mono->OnLowMemory();
  ASSERT_TRUE(mono->IsFullCleaning());
  Step();
  // False tells the caller to ask again later. Here preparation gives way to the running clean
  // instead of stopping it, and the second refusal adds no second log line.
  EXPECT_FALSE(mono->PrepareForBattle());
  EXPECT_FALSE(mono->PrepareForBattle());
  EXPECT_EQ(logs->Count("[RuntimeMemorySystemMono] PrepareForBattle waiting for LowMemory FullClean"), 1);
  EXPECT_TRUE(mono->IsFullCleaning());  // it goes on

  RunUntilIdle();
  EXPECT_EQ(CountCalls("EngineUnload FullClean pass="), 2);  // allowed in battle
  // Emptied so that the list below holds only what the preparation itself does, which is one Lua
  // step and one generation 0 collection.
  calls.clear();
  EXPECT_TRUE(mono->PrepareForBattle());
  EXPECT_EQ(CallsSince(0), (std::vector<std::string>{"LuaGc 512", "GC 0"}));
  EXPECT_TRUE(mono->IsBattleRuntimePhase());
}

TEST_F(RuntimeMemoryLifecycleTest, FullCleanRequestsWithoutBattlePermissionAreRefusedOrDropped) {
  mono->SetBattleRuntimePhase(true);
  // Passing false asks without battle permission, so during battle the request is refused outright
  // and does not become pending.
  mono->ForceDoFullClean(false);
  EXPECT_TRUE(logs->Contains("ForceDoFullClean skipped: battle runtime phase"));
  EXPECT_FALSE(mono->IsFullCleaning());
  mono->SetBattleRuntimePhase(false);

  // Pending behind a routine clean, then the battle begins before it could start.
  mono->ForceDoLightClean();
  mono->ForceDoFullClean(false);
  EXPECT_TRUE(mono->IsFullCleanPending());
  // The battle condition is tested again when the pending request is taken up, so a request
  // accepted outside battle can still be dropped.
  mono->SetBattleRuntimePhase(true);
  RunUntilIdle();
  EXPECT_TRUE(logs->Contains("FullClean pending request dropped: battle runtime phase"));
  EXPECT_FALSE(mono->IsFullCleanPending());
  EXPECT_FALSE(mono->IsFullCleaning());
}

TEST_F(RuntimeMemoryLifecycleTest, BattlePreparationStopsWhateverRunsAndCollects) {
  struct Case {
    const char* name;
    std::function<void()> start;
  };
  const std::vector<Case> cases = {
      {"routine clean", [this] { mono->ForceDoHardClean(); }},
      {"full clean", [this] { mono->ForceDoFullClean(false); }},
      {"continuous unload",
       [this] {
         // Enabled for one frame only: Step starts the unload, and with the flag off again no
         // further one can follow it.
         mono->_continuousQexUnloadEnabled = true;
         Step();
         mono->_continuousQexUnloadEnabled = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // PrepareForBattle leaves the battle phase on, and that would refuse the Full clean of a later
    // case.
    mono->SetBattleRuntimePhase(false);
    c.start();
    Step();
    // Read right before the preparation, so that the increase of one below measures that call
    // alone.
    const int generation = mono->CleanupGeneration();
    calls.clear();
    // This Full clean was requested without battle permission, so it is stopped like the others,
    // while one started by low memory makes preparation wait.
    EXPECT_TRUE(mono->PrepareForBattle());
    EXPECT_EQ(mono->CleanupGeneration(), generation + 1);
    EXPECT_FALSE(mono->IsRoutineCleaning());
    EXPECT_FALSE(mono->IsFullCleaning());
    EXPECT_FALSE(mono->IsContinuousQexUnloading());
    EXPECT_FALSE(mono->HasActiveCleanupRoutine());
    // A routine that survived the stop would record more calls during these frames and make the
    // list below longer than the preparation's own two.
    Frames(40);
    EXPECT_EQ(CallsSince(0), (std::vector<std::string>{"LuaGc 512", "GC 0"}));
  }
}

TEST_F(RuntimeMemoryLifecycleTest, BattlePreparationWaitsWhileAnOperationDrains) {
  // With a zero timeout and an operation that nobody completes, the manager stops waiting and the
  // clean ends, but the operation is still outstanding. That is the draining state.
  mono->_qexAssetOperationTimeoutSeconds = 0.0f;
  packageOperation = [] { return std::make_shared<ManualOperation>(); };
  mono->ForceDoLightClean();
  RunUntilIdle();
  // RunUntilIdle watches the routine, Full and continuous activities only, so it returns even
  // though the operation is still draining.
  ASSERT_TRUE(mono->IsDrainingExternalOperation());
  calls.clear();

  EXPECT_FALSE(mono->PrepareForBattle());
  EXPECT_FALSE(mono->PrepareForBattle());
  EXPECT_EQ(logs->Count("[RuntimeMemorySystemMono] PrepareForBattle waiting: suspended=False, "
                        "drainingExternal=True"),
            1);
  // The refusal comes before any collection, so a caller that keeps asking causes no work.
  EXPECT_TRUE(calls.empty());
  // Leaving the battle phase clears the once-flag. (The logger drops a repeat of the line just
  // written, so another line goes between.)
  mono->SetBattleRuntimePhase(false);
  core::GLog::Info("between");
  EXPECT_FALSE(mono->PrepareForBattle());
  EXPECT_EQ(logs->Count("PrepareForBattle waiting: suspended=False"), 2);
}

TEST_F(RuntimeMemoryLifecycleTest, BattlePreparationV2OffOnlyAnswersTrue) {
  mono->_enableBattlePrepareV2 = false;
  mono->ForceDoLightClean();
  // Taken after the Light clean has started, so its first calls are not counted against the
  // preparation.
  const std::size_t before = calls.size();
  EXPECT_TRUE(mono->PrepareForBattle());
  EXPECT_TRUE(logs->Contains(
      "[RuntimeMemorySystemMono] PrepareForBattle V2 disabled; skip phase switch and lightweight GC"));
  EXPECT_FALSE(mono->IsBattleRuntimePhase());
  EXPECT_TRUE(mono->IsRoutineCleaning());
  EXPECT_EQ(calls.size(), before);
}

TEST_F(RuntimeMemoryLifecycleTest, SuspensionAbandonsTheCleanAndKeepsAPendingFullClean) {
  mono->ForceDoNormalClean();
  Step();
  mono->OnLowMemory();
  ASSERT_TRUE(mono->IsFullCleanPending());
  mono->SuspendForBackground();
  EXPECT_TRUE(mono->IsLifecycleSuspended());
  EXPECT_FALSE(mono->IsRoutineCleaning());
  // The running Normal clean is lost, but the request waiting behind it outlives the suspension.
  EXPECT_TRUE(mono->IsFullCleanPending());
  EXPECT_TRUE(mono->IsFullCleanAllowedInBattle());  // kept for the pending Full clean
  const std::size_t before = calls.size();
  Frames(20);
  EXPECT_EQ(calls.size(), before);  // nothing resumes in the background
  mono->ForceDoLightClean();
  // The log names ForceDoFullClean although RequestFullClean is called here. The refusal leaves
  // the earlier pending request in place.
  mono->RequestFullClean(false, false);
  EXPECT_TRUE(logs->Contains("ForceDoFullClean skipped: lifecycle suspended"));
  EXPECT_FALSE(mono->IsRoutineCleaning());

  mono->ResumeFromBackground();
  Frames(20);  // the resume grace: one second
  EXPECT_FALSE(mono->IsFullCleaning());
  // The first 20 frames are about 0.67 s, still inside the grace time. These bring the total to 32
  // frames, about 1.07 s, and the kept request starts.
  Frames(12);
  EXPECT_TRUE(mono->IsFullCleaning());
  EXPECT_FALSE(mono->IsFullCleanPending());
}

TEST_F(RuntimeMemoryLifecycleTest, SuspensionWithoutAPendingFullCleanDropsItsBattlePermission) {
  // Nothing else runs, so the Full clean starts at once and no request is left pending. Its battle
  // permission therefore goes when the suspension stops it.
  mono->OnLowMemory();
  ASSERT_TRUE(mono->IsFullCleanAllowedInBattle());
  mono->SuspendForBackground();
  EXPECT_FALSE(mono->IsFullCleaning());
  EXPECT_FALSE(mono->IsFullCleanAllowedInBattle());
  mono->SuspendForBackground();  // a second call does nothing
  EXPECT_EQ(logs->Count("SuspendForBackground: cleanup stopped"), 1);
}

TEST_F(RuntimeMemoryLifecycleTest, ContinuousUnloadRunsEveryFiveSecondsOnePackageStepPerFrame) {
  mono->_continuousQexUnloadEnabled = true;
  // Step moves to the next frame before the manager works, so the first unload call belongs to the
  // current frame number plus one.
  const std::int64_t start = Frame() + 1;
  Step();  // due at once: the last start lies at minus infinity
  EXPECT_TRUE(mono->IsContinuousQexUnloading());
  RunUntilIdle();
  std::vector<std::string> expected;
  // Ten loops over two packages give 20 calls. The packages alternate, since each call asks for a
  // single loop.
  for (int loop = 0; loop < 10; ++loop) {
    expected.push_back("Unload ContinuousQexUnload PkgA 1");
    expected.push_back("Unload ContinuousQexUnload PkgB 1");
  }
  EXPECT_EQ(CallsSince(0), expected);
  const Trace trace = FramesSince(start);
  ASSERT_EQ(trace.size(), 20u);  // one package step per frame
  // A skipped frame would appear as an empty list and a doubled one as two entries, so a size of
  // one rules out both.
  for (const auto& frame : trace) EXPECT_EQ(frame.size(), 1u);

  calls.clear();
  Frames(120);  // 140 frames, 4.7 s since it started (at 30 frames a second)
  EXPECT_FALSE(mono->IsContinuousQexUnloading());
  // The total is now about 152 frames, or 5.07 s. The interval counts from the start of the
  // previous unload, not from its end.
  Frames(12);
  EXPECT_TRUE(mono->IsContinuousQexUnloading());
}

TEST_F(RuntimeMemoryLifecycleTest, RequestedContinuousUnloadStartsAfterTheShorterInterval) {
  mono->_continuousQexUnloadEnabled = true;
  Step();
  RunUntilIdle();  // 20 frames
  mono->RequestContinuousQexAssetMaintenance();
  Frames(5);  // under a second since the start
  EXPECT_FALSE(mono->IsContinuousQexUnloading());
  // At 25 frames, about 0.83 s, the request was still too early; at 35 frames, about 1.17 s, it is
  // due. Starting the unload clears the request.
  Frames(10);
  EXPECT_TRUE(mono->IsContinuousQexUnloading());
  EXPECT_FALSE(mono->IsContinuousQexUnloadRequested());
}

TEST_F(RuntimeMemoryLifecycleTest, WithoutPackagesTheContinuousUnloadNeverStartsAndTheRequestStays) {
  // The packages service reads this list at each call, so emptying it reaches the manager without
  // new services.
  packages.clear();
  mono->_continuousQexUnloadEnabled = true;
  mono->RequestContinuousQexAssetMaintenance();
  // 200 frames are about 6.7 s, longer than both intervals, so it is the empty list and not the
  // timing that holds the unload back.
  Frames(200);
  EXPECT_FALSE(mono->IsContinuousQexUnloading());
  EXPECT_TRUE(mono->IsContinuousQexUnloadRequested());
}

TEST_F(RuntimeMemoryLifecycleTest, UninitialisedPackageIsSkippedSilently) {
  auto fresh = engine::PackageSystem::Get().CreatePackage("PkgC");  // never initialised
  // The uninitialised package comes first, so the three PkgB calls show that skipping it does not
  // end the walk over the packages.
  packages = {fresh, pkgB};
  mono->ForceDoLightClean();
  RunUntilIdle();
  EXPECT_EQ(CountCalls("Unload LightClean0 PkgC"), 0);
  EXPECT_EQ(CountCalls("Unload LightClean0 PkgB"), 3);
  EXPECT_EQ(logs->Count("PkgC"), 0);
}

TEST_F(RuntimeMemoryLifecycleTest, DailySessionsRunBetweenCleansAndEndAtACleanOrBattle) {
  auto startUp = engine::Object::Create<MemoryStartUp>();
  startUp->continuousQexUnloadEnabled = false;
  mono->Configure(startUp.Get());
  UiPoolMaintenanceCoordinator* coordinator = mono->UiCoordinator();
  ASSERT_NE(coordinator, nullptr);

  Step();
  EXPECT_FALSE(coordinator->IsSessionActive());  // the asset manager is not ready
  assetManagerInitialized = true;
  Step();
  EXPECT_TRUE(coordinator->IsSessionActive());
  EXPECT_EQ(coordinator->ActiveOwner(), UiPoolOwner::Daily);
  // The session is submitted in the same frame in which the asset manager is first seen as ready.
  EXPECT_EQ(mono->LastDailySubmitFrame(), static_cast<int>(Frame()));
  EXPECT_EQ(coordinator->SessionRetainPoolCount(), 20);
  EXPECT_EQ(coordinator->SessionMaxReleasedPoolCount(), 1);

  mono->ForceDoHardClean();  // a clean start ends the daily session
  EXPECT_FALSE(coordinator->IsSessionActive());
  Step();
  EXPECT_FALSE(coordinator->IsSessionActive());  // none while the clean runs
  RunUntilIdle();
  // The clean ends inside RunUntilIdle; one more frame is enough for a new session to open.
  Step();
  EXPECT_TRUE(coordinator->IsSessionActive());

  mono->SetBattleRuntimePhase(true);
  // Entering battle ends the session inside the call itself, with no frame in between.
  EXPECT_FALSE(coordinator->IsSessionActive());
  Frames(3);
  EXPECT_FALSE(coordinator->IsSessionActive());
}

TEST_F(RuntimeMemoryLifecycleTest, DestructionStopsEverythingAndUnsubscribesFromLowMemory) {
  mono->_continuousQexUnloadEnabled = true;
  Step();
  ASSERT_TRUE(mono->IsContinuousQexUnloading());
  engine::Object::Destroy(node.Get());
  Step();
  ASSERT_EQ(node, nullptr);
  // The component went with its node, so this raw pointer would dangle. From here on only the
  // recorded calls and the log are read.
  mono = nullptr;
  const std::size_t before = calls.size();
  // The unload was stopped part way and the manager is gone, so neither this warning nor the
  // following frames may add a call.
  engine::Runtime::Current().NotifyLowMemory();
  Frames(30);
  EXPECT_EQ(calls.size(), before);
  EXPECT_FALSE(logs->Contains("[FullClean] System low-memory warning received."));
}

TEST_F(RuntimeMemoryLifecycleTest, DisabledComponentHearsNoLowMemoryWarning) {
  mono->SetEnabled(false);
  engine::Runtime::Current().NotifyLowMemory();
  EXPECT_FALSE(mono->IsFullCleaning());
  // Enabling listens again. The missed warning left no cooldown behind, otherwise the next one
  // would be skipped.
  mono->SetEnabled(true);
  engine::Runtime::Current().NotifyLowMemory();
  EXPECT_TRUE(mono->IsFullCleaning());
}

}  // namespace
}  // namespace vg::assets::test
