// The automatic check: thresholds scaled by the device level and compared in single precision,
// the Hard and Full cooldowns, the conditions that make DoGC ask again, and the used-memory
// counter going invalid.

#include <cmath>
#include <string>
#include <vector>

#include "assets/memory/RuntimeMemoryTestFixture.h"

namespace vg::assets::test {
namespace {

// Checks which clean DoGC starts for a given used-memory reading, and when it starts none. The
// table tests set a reading, run one check, recognise the clean by its first Lua collection and
// let it finish before the next row. They remove the Hard cooldown, while the other tests use the
// plain fixture and keep it. DoGC answering true means the check counts as done, even if nothing
// was started; false means the caller should ask again. Steps of many seconds pass the cooldowns
// in a single frame.
enum class Level { None, Light, Normal, Hard };

// Comparing names instead of enum values makes a failed row print a word such as "Light".
const char* NameOf(Level level) {
  switch (level) {
    case Level::Light: return "Light";
    case Level::Normal: return "Normal";
    case Level::Hard: return "Hard";
    default: return "None";
  }
}

class RuntimeMemoryThresholdTest : public RuntimeMemoryTest {
 protected:
  void SetUp() override {
    RuntimeMemoryTest::SetUp();
    mono->_hardCleanCooldownSeconds = 0.0f;  // lets each row start a Hard clean
    StartManager();
  }

  // Runs one check at `bytes` and names the clean it started, by its Lua collection size.
  Level CheckAt(std::int64_t bytes) {
    usedBytes = bytes;
    // The size before the check is the index of the first call the check records, if it records
    // one.
    const std::size_t before = calls.size();
    EXPECT_TRUE(mono->DoGC());
    Level started = Level::None;
    // A clean makes its Lua collection inside DoGC itself, so no frame has to pass before the
    // level can be read. An unchanged size means nothing was started.
    if (calls.size() > before) {
      const std::string& first = calls[before].text;
      started = first == "LuaGc 512" ? Level::Light : first == "LuaGc 2048" ? Level::Normal
                                                   : first == "LuaGc 0"    ? Level::Hard
                                                                           : Level::None;
    }
    // The clean must finish here, because DoGC answers false while one is running and the next row
    // would fail.
    RunUntilIdle();
    return started;
  }

  // The limit of a threshold on this device, as the manager computes it.
  static float LimitOf(int thresholdMb, float ratio) {
    // The order of the operations matters. Megabytes to bytes is exact in single precision, so the
    // only rounding is in the product with the ratio, and the result can be compared to the last
    // bit.
    return ratio * (static_cast<float>(thresholdMb) * 1048576.0f);
  }
};

TEST_F(RuntimeMemoryThresholdTest, DeviceRatioScalesEveryLimit) {
  struct Row {
    int deviceLevel;
    float ratio;
    // The limits in MiB for the default thresholds (563, 819 and 921 MB), rounded.
    double lightMiB, normalMiB, hardMiB;
  };
  const Row rows[] = {
      {0, 1.0f, 563.0, 819.0, 921.0},      // Unknown
      {1, 1.0f, 563.0, 819.0, 921.0},      // Low
      {2, 1.3f, 731.9, 1064.7, 1197.3},    // Mid
      {3, 1.5f, 844.5, 1228.5, 1381.5},    // High
  };
  // These follow from the fixture's SetThreshold call and match shares of 1024 cut to whole
  // numbers: 0.55 gives 563.2 and so 563, 0.9 gives 921.6 and so 921.
  ASSERT_EQ(mono->SoftGCThreshold(), 563);
  ASSERT_EQ(mono->NormalGCThreshold(), 819);
  ASSERT_EQ(mono->HardGCThreshold(), 921);
  for (const Row& row : rows) {
    // The performance level service reads this field when it is called, so each row takes effect
    // without a new manager.
    performanceLevel = row.deviceLevel;
    struct Limit {
      int thresholdMb;
      double expectedMiB;
      Level atLimit;     // a reading equal to the limit
      Level aboveLimit;  // the next single-precision value above it
    };
    // The comparison is strict, so a reading equal to a limit still belongs to the level below:
    // exactly 819 MiB at ratio 1.0 starts a Light clean, and the next float above it a Normal one.
    const Limit limits[] = {{563, row.lightMiB, Level::None, Level::Light},
                            {819, row.normalMiB, Level::Light, Level::Normal},
                            {921, row.hardMiB, Level::Normal, Level::Hard}};
    for (const Limit& limit : limits) {
      const float bytes = LimitOf(limit.thresholdMb, row.ratio);
      EXPECT_NEAR(bytes / static_cast<double>(kMiB), limit.expectedMiB, 0.05);
      // Floats of this size are whole multiples of 64 or 128 bytes, so both casts are exact and
      // the reading lands on the intended float.
      const auto atLimit = static_cast<std::int64_t>(bytes);
      const auto above = static_cast<std::int64_t>(std::nextafter(bytes, INFINITY));
      EXPECT_STREQ(NameOf(CheckAt(atLimit)), NameOf(limit.atLimit))
          << "level " << row.deviceLevel << " threshold " << limit.thresholdMb << " at limit";
      EXPECT_STREQ(NameOf(CheckAt(above)), NameOf(limit.aboveLimit))
          << "level " << row.deviceLevel << " threshold " << limit.thresholdMb << " above";
    }
  }
}

TEST_F(RuntimeMemoryThresholdTest, NearTheLightLimitAReadingMustPassItBy64Bytes) {
  // 563 MiB lies between 2^29 and 2^30, where neighbouring floats are 64 bytes apart. Adding 32 is
  // an exact tie and rounds back to the limit; adding 64 reaches the next float and passes it.
  const std::int64_t limit = 563 * kMiB;
  struct Row {
    std::int64_t bytes;
    Level expected;
  };
  // The reading is rounded to single precision too: up to half a step (ties to even) stays at
  // the limit.
  for (const Row& row : {Row{limit, Level::None}, Row{limit + 1, Level::None},
                         Row{limit + 32, Level::None}, Row{limit + 64, Level::Light}}) {
    EXPECT_STREQ(NameOf(CheckAt(row.bytes)), NameOf(row.expected)) << row.bytes - limit;
  }
  // The last row's reading is the one remembered.
  EXPECT_EQ(mono->PreviousMemory(), limit + 64);
}

TEST_F(RuntimeMemoryTest, HardLevelInItsCooldownStartsNothingAndDoesNotFallBack) {
  StartManager();
  // At device level 1 the ratio is 1.0, so 1000 MiB is above the Hard limit of 921 and also above
  // the Normal limit of 819.
  usedBytes = 1000 * kMiB;
  EXPECT_TRUE(mono->DoGC());
  EXPECT_EQ(CountCalls("LuaGc 0"), 1);  // the Hard clean
  RunUntilIdle();
  calls.clear();

  Step(20.0);
  // A fall back to the next level would start a Normal clean here, since the reading passes that
  // limit too. The empty call list rules it out.
  EXPECT_TRUE(mono->DoGC());  // counted as done, nothing started
  EXPECT_FALSE(mono->IsRoutineCleaning());
  EXPECT_TRUE(calls.empty());

  Step(41.0);  // 61 s after the Hard clean started
  EXPECT_TRUE(mono->DoGC());
  EXPECT_EQ(CountCalls("LuaGc 0"), 1);
}

TEST_F(RuntimeMemoryTest, ForcedHardCleanNeitherChecksNorSetsTheCooldown) {
  StartManager();
  mono->ForceDoHardClean();
  RunUntilIdle();
  // Minus infinity stands for no automatic Hard clean so far. The time since then is infinite, so
  // any cooldown has passed, and the check below starts a Hard clean although a forced one has
  // just run.
  EXPECT_EQ(mono->LastHardCleanRealtime(), -INFINITY);
  usedBytes = 1000 * kMiB;
  calls.clear();
  EXPECT_TRUE(mono->DoGC());
  EXPECT_EQ(CountCalls("LuaGc 0"), 1);
}

TEST_F(RuntimeMemoryTest, AfterTheBackgroundAnAutomaticHardCleanWaitsAFullCooldown) {
  StartManager();
  mono->SuspendForBackground();
  mono->ResumeFromBackground();
  EXPECT_TRUE(logs->Contains(
      "[RuntimeMemorySystemMono] ResumeFromBackground: lifecycle resumed (autoGC running=True)"));
  usedBytes = 1000 * kMiB;
  // The two refusals differ: inside the grace time DoGC answers false, to be asked again, while
  // inside the Hard cooldown it answers true and starts nothing.
  EXPECT_FALSE(mono->DoGC());  // within the grace time
  Step(2.0);
  EXPECT_TRUE(mono->DoGC());
  EXPECT_FALSE(mono->IsRoutineCleaning());  // even though no Hard clean ever ran
  // 2 s plus 59 s make 61 s since the resume, which counts as the start of the cooldown here.
  Step(59.0);
  EXPECT_TRUE(mono->DoGC());
  EXPECT_TRUE(mono->IsRoutineCleaning());
}

TEST_F(RuntimeMemoryTest, SecondLowMemoryWarningWithinTheCooldownIsSkipped) {
  StartManager();
  // Sent through the runtime and not to the component, so the subscription is tested as well.
  engine::Runtime::Current().NotifyLowMemory();
  EXPECT_TRUE(logs->Contains(
      "[FullClean] System low-memory warning received. Starting cleanup (subject to cooldown)."));
  EXPECT_TRUE(mono->IsFullCleaning());
  RunUntilIdle();
  const float started = mono->LastFullCleanRealtime();
  const double waited = static_cast<double>(engine::Time::realtimeSinceStartup() - started);
  // The clean itself took some frames. Stepping only the remainder puts the second warning 30.0 s
  // after the first clean's start, as the log text below expects.
  Step(30.0 - waited);

  engine::Runtime::Current().NotifyLowMemory();
  EXPECT_TRUE(logs->Contains("[FullClean] skipped by cooldown: elapsed=30.0s < 60s"));
  EXPECT_FALSE(mono->IsFullCleaning());
  // A warning skipped by the cooldown is not kept for later.
  EXPECT_FALSE(mono->IsFullCleanPending());

  // ForceDoFullClean(false), the scripts' level 4, ignores the cooldown.
  mono->ForceDoFullClean(false);
  EXPECT_TRUE(mono->IsFullCleaning());
}

TEST_F(RuntimeMemoryTest, DoGCAsksAgainWhileBlocked) {
  struct Case {
    const char* name;
    std::function<void()> block;
  };
  const std::vector<Case> cases = {
      {"checks stopped", [this] { mono->StopGC(); }},
      {"suspended", [this] { mono->SuspendForBackground(); }},
      {"battle phase", [this] { mono->SetBattleRuntimePhase(true); }},
      {"resume grace", [this] { mono->ResumeGC(); }},
      {"routine clean", [this] { mono->ForceDoLightClean(); }},
      {"full clean", [this] { mono->ForceDoFullClean(false); }},
      {"continuous unload",
       [this] {
         // The flag alone blocks nothing; the frame after it starts the unload that does.
         mono->_continuousQexUnloadEnabled = true;
         Step();
       }},
      {"draining",
       [this] {
         // The operation never completes and the timeout is zero, so the Light clean ends while
         // the operation is still outstanding. RunUntilIdle returns in that state.
         mono->_qexAssetOperationTimeoutSeconds = 0.0f;
         packageOperation = [] { return std::make_shared<ManualOperation>(); };
         mono->ForceDoLightClean();
         RunUntilIdle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new manager, because states such as stopped checks, suspension or the
    // battle phase would otherwise carry over and block the next case for the wrong reason.
    engine::Object::DestroyImmediate(node.Get());
    node = engine::Scenode::Create(RuntimeMemorySystemMono::kGameObjectName);
    mono = node->AddComponent<RuntimeMemorySystemMono>();
    mono->SetServices(RecordingServices());
    mono->SetThreshold(0.55f, 0.8f, 0.9f);
    mono->_continuousQexUnloadEnabled = false;
    packageOperation = nullptr;
    StartManager();
    // Above the Light limit of 563 MiB, so a check that was not blocked would start a clean.
    usedBytes = 600 * kMiB;
    c.block();
    // Some blocks are cleans and have already recorded their own Lua collection, which must not be
    // counted against DoGC.
    calls.clear();
    EXPECT_FALSE(mono->DoGC());
    EXPECT_EQ(CountCalls("LuaGc"), 0);
  }
}

TEST_F(RuntimeMemoryTest, ResumeGCKeepsTheLaterNotBeforeTime) {
  StartManager();
  mono->_resumeCleanupGraceSeconds = 5.0f;
  mono->SuspendForBackground();
  mono->ResumeFromBackground();  // not before now + 5
  const float notBefore = mono->CleanupNotBeforeRealtime();
  // With one second of grace, ResumeGC alone would give an earlier time than the five seconds set
  // before. No frame passes in between, so the later time must stay exactly as it was.
  mono->_resumeCleanupGraceSeconds = 1.0f;
  mono->StopGC();
  mono->ResumeGC();
  EXPECT_FLOAT_EQ(mono->CleanupNotBeforeRealtime(), notBefore);
  EXPECT_TRUE(mono->IsRunning());
}

TEST_F(RuntimeMemoryTest, InvalidCounterSkipsThresholdCleansWithOneWarning) {
  // Set before the manager's first frame, because that is when the recorder starts.
  engine::MemoryCounters::SetCounterAvailable(engine::MemoryCounter::SystemUsedMemory, false);
  StartManager();
  usedBytes = 2000 * kMiB;
  // The reading would be far above the Hard limit, but it is not used. The check still counts as
  // done, so the caller is not asked to try again.
  EXPECT_TRUE(mono->DoGC());
  EXPECT_TRUE(mono->DoGC());
  EXPECT_EQ(mono->PreviousMemory(), 0);
  EXPECT_EQ(CountCalls("LuaGc"), 0);
  EXPECT_EQ(logs->Count("System Used Memory counter is invalid"), 1);
  // The low-memory Full clean and the forced cleans still work.
  mono->ForceDoLightClean();
  EXPECT_TRUE(mono->IsRoutineCleaning());
}

TEST_F(RuntimeMemoryTest, RecorderThatCannotStartLeavesTheCounterInvalid) {
  engine::MemoryCounters::SetRecorderStartFailure(engine::MemoryCounter::SystemUsedMemory,
                                                  "profiler unavailable");
  StartManager();
  EXPECT_TRUE(logs->Contains(
      "[RuntimeMemorySystemMono] Failed to start System Used Memory recorder: profiler unavailable"));
  // The failure is logged and the first frame goes on. The recorder stays invalid, so the check
  // below treats the reading as unusable and starts nothing.
  EXPECT_FALSE(mono->MemRec().Valid());
  usedBytes = 2000 * kMiB;
  EXPECT_TRUE(mono->DoGC());
  EXPECT_FALSE(mono->IsRoutineCleaning());
}

TEST_F(RuntimeMemoryTest, FirstFrameStartsTheRecorderAndTakesAReading) {
  usedBytes = 321 * kMiB;
  EXPECT_FALSE(mono->IsRunning());
  EXPECT_FALSE(mono->DoGC());  // periodic checks start with the first frame
  StartManager();
  EXPECT_TRUE(mono->IsRunning());
  EXPECT_TRUE(mono->MemRec().Valid());
  // The reading was taken during the first frame, without a call to DoGC. At 321 MiB it is below
  // the Light limit.
  EXPECT_EQ(mono->PreviousMemory(), 321 * kMiB);
}

}  // namespace
}  // namespace vg::assets::test
