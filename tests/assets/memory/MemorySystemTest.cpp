// The memory system booted by the root object from its start-up asset: the component it creates
// and configures, the automatic check on its period of game time (and again every frame while
// blocked), pause and resume, teardown; the deferred tuning-file load with its retries, the
// "Memory." overrides (older fallback keys included), the thresholds, the applied-values line;
// and the component's runtime validation with its before/after warning.

#include "assets/memory/MemorySystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetTypes.h"
#include "assets/manager/AssetManager.h"
#include "assets/memory/HotUpdateConfig.h"
#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "assets/memory/UiPoolMaintenanceCoordinator.h"
#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/memory/MemoryCounters.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"
#include "support/LogLines.h"

namespace vg::assets {
namespace {

using nlohmann::json;

// Used both as the manifest location and as the key of the bundle entry, so the two stay equal
// when the path changes.
constexpr const char* kTuningPath = "firstpkg/gamedata/setting/hot_update_config.json";
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Quarter-second frames keep every clock reading exact in single precision.
constexpr double kQuarter = 0.25;

// Order matters in each test: the start-up JSON and package files are written first, the assets
// started if wanted, then Boot() is called, because booting reads the configuration and makes the
// first tuning attempt. Later frames only advance what Boot() set going.
class MemorySystemTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
    WriteStartUp("");
    // 100 MB used: far below every threshold, so a check never starts a clean.
    engine::MemoryCounters::SetSystemUsedMemorySource([this] {
      // The tests recognise a check by this counter moving, so it counts reads of used memory, not
      // cleans. The value is 100 << 20 = 104857600 bytes.
      ++usedMemoryReads;
      return std::int64_t{100} << 20;
    });
  }

  // The memory start-up asset with these extra JSON fields ("" for none).
  void WriteStartUp(const std::string& extraFields) {
    // The comma is added only together with extra fields, since a trailing comma would be invalid
    // JSON. A test that calls this again after SetUp must do so before Boot().
    WriteResource("Settings/Startups/MemoryStartUp",
                  R"({"type": "MemoryStartUp", "m_Order": 5, "m_WakeupState": 1)" +
                      (extraFields.empty() ? "" : ", " + extraFields) + "}");
  }

  // A default package with the tuning file (no such location when nullopt).
  void WriteTuningPackage(std::optional<std::string> text) {
    json manifest = {{"version", "1"},
                     {"bundles", json::array({{{"name", "setting.bundle"}, {"group", ""}}})},
                     {"assets", json::array()}};
    json bundle = {{"assets", json::object()}};
    if (text) {
      // Manifest and bundle are extended together. With nullopt both stay without the entry, which
      // gives a package that starts normally but does not know the location, unlike assets that
      // are not started at all.
      manifest["assets"].push_back(
          {{"location", kTuningPath}, {"bundle", "setting.bundle"}, {"type", "TextAsset"}});
      bundle["assets"][kTuningPath] = {{"m_Text", *text}};
    }
    content.Write("packages/DefaultPackage/manifest.json", manifest.dump());
    content.Write("packages/DefaultPackage/setting.bundle", bundle.dump());
  }
  // The asset manager and the default package, as the asset-package procedure sets them up.
  std::shared_ptr<engine::AssetPackage> StartAssets() {
    AssetManager::Init();
    auto package = engine::PackageSystem::Get().CreatePackage("DefaultPackage");
    package->InitializeAsync();
    // Handed back so that a test can make a later load fail through the package's load knobs.
    return package;
  }
  void WithTuningFile(const std::string& text) {
    WriteTuningPackage(text);
    StartAssets();
  }

  // The root object; its creation hook wakes the memory start-up (the first Awake visit).
  void Boot() {
    engine::Ref<engine::Scenode> node = engine::Scenode::Create("GameManager");
    root = node->AddComponent<core::GameManager>("Settings");
    // The loop variable hides the member of the same name, hence `this->system` in the body.
    for (const auto& system : root->Systems()) {
      if (auto memory = system.As<MemorySystem>()) this->system = memory;
    }
    // A fatal assertion leaves only Boot(), not the calling test. The test then goes on with a
    // null system, and Mono() returns null.
    ASSERT_TRUE(this->system) << "the start-up created no MemorySystem";
  }

  // Null before Boot() and once the component has been destroyed, so fetch it again instead of
  // keeping the raw pointer across a teardown.
  RuntimeMemorySystemMono* Mono() const { return system ? system->Component() : nullptr; }

  // Steps quarter-second frames until a check reads used memory (at most `limit` seconds);
  // returns the seconds waited, or -1.
  double SecondsUntilNextCheck(double limit = 120.0) {
    // The frame that performs the read is included in the result: with a 10 s interval and the
    // count at zero, the fortieth quarter-second step reads and 10.0 is returned. The time is what
    // was passed to Step, so it is unscaled.
    const int before = usedMemoryReads;
    for (double waited = kQuarter; waited <= limit; waited += kQuarter) {
      Step(kQuarter);
      if (usedMemoryReads != before) return waited;
    }
    return -1.0;
  }

  core::GameManager* root = nullptr;
  engine::Ref<MemorySystem> system;
  int usedMemoryReads = 0;
};

// The rates are deliberately out of order. Light stays 0.9, normal is lifted from 0.5 to light +
// 0.01 = 0.91, and hard stays 0.95. Against a heap of 1024 MB this gives 921.6, 931.84 and 972.8,
// truncated to 921, 931 and 972.
TEST_F(MemorySystemTest, BootCreatesTheConfiguredComponentUnderTheRootObject) {
  WriteStartUp(R"("checkIntervalTime": 0, "lightGCThresholdRate": 0.9,
      "normalGCThresholdRate": 0.5, "hardGCThresholdRate": 0.95, "fullCleanPassCount": 3,
      "dailyUiRetainPoolCount": 12, "continuousQexUnloadMaxLoopsPerSession": 7)");
  Boot();
  EXPECT_EQ(logs->Count("[MemoryStartUp] Invalid CheckIntervalTime=0; normalized to 1."), 1);
  EXPECT_EQ(system->CheckIntervalTime(), 1);

  engine::Ref<engine::Scenode> node = engine::Scenode::Find("[RuntimeMemorySystemMono]");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->parent(), root->node());
  RuntimeMemorySystemMono* mono = node->GetComponent<RuntimeMemorySystemMono>();
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono, Mono());
  EXPECT_EQ(mono->SoftGCThreshold(), 921);
  EXPECT_EQ(mono->NormalGCThreshold(), 931);
  EXPECT_EQ(mono->HardGCThreshold(), 972);
  EXPECT_EQ(mono->_fullCleanPassCount, 3);
  EXPECT_EQ(mono->_continuousQexUnloadMaxLoopsPerSession, 7);
  EXPECT_EQ(mono->GetDailyUiPolicy().RetainPoolCount(), 12);
  ASSERT_NE(mono->UiCoordinator(), nullptr);
  // The coordinator holds a policy of its own to compare, so configuring has to reach both places.
  EXPECT_EQ(mono->UiCoordinator()->Policy(), mono->GetDailyUiPolicy());
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig deferred load started"), 1);
}

TEST_F(MemorySystemTest, ConfigureEndsWithTheStricterRuntimeValidation) {
  // Valid for the start-up asset (non-negative), out of range for the component.
  WriteStartUp(R"("qexAssetOperationTimeoutSeconds": 0, "resumeCleanupGraceSeconds": 500)");
  Boot();
  EXPECT_EQ(Mono()->_qexAssetOperationTimeoutSeconds, 1.0f);
  EXPECT_EQ(Mono()->_resumeCleanupGraceSeconds, 300.0f);
  // Comparing the whole list also shows that no other warning was logged. Only the fourth and
  // sixth fields change: the Qex timeout goes from 0 to 1 and the resume grace from 500 to 300.
  EXPECT_EQ(logs->Messages(engine::LogType::Warning),
            std::vector<std::string>{
                "[MemorySystem] Invalid hot-update memory config normalized: "
                "before=2|60|60|0|30|500|1|1.3|1.5|3|10|15|30|5|16384|524288|8388608|5|1|10, "
                "after=2|60|60|1|30|300|1|1.3|1.5|3|10|15|30|5|16384|524288|8388608|5|1|10"});
}

TEST_F(MemorySystemTest, TheCheckRunsEveryCheckIntervalOfGameTime) {
  WriteStartUp(R"("checkIntervalTime": 10)");
  Boot();
  Step(kQuarter);  // the component's first frame reads once
  ASSERT_EQ(usedMemoryReads, 1);
  // The first period gets a tolerance because counting may already have begun in the frames around
  // boot. The later ones start at a check and are exact.
  const double first = SecondsUntilNextCheck();
  EXPECT_GE(first, 9.5);
  EXPECT_LE(first, 10.25);
  EXPECT_EQ(SecondsUntilNextCheck(), 10.0);
  EXPECT_EQ(SecondsUntilNextCheck(), 10.0);

  engine::Time::SetTimeScale(0.5f);  // game time runs at half speed: twice the real time
  // This period is left unmeasured. The next one lies wholly at half speed: each step adds 0.125 s
  // of game time, so 10 s takes 80 steps, or 20 s.
  SecondsUntilNextCheck();
  EXPECT_EQ(SecondsUntilNextCheck(), 20.0);
}

TEST_F(MemorySystemTest, ABlockedCheckIsAskedAgainEveryFrameUntilItRuns) {
  WriteStartUp(R"("checkIntervalTime": 10)");
  Boot();
  Step(kQuarter);
  Mono()->SetBattleRuntimePhase(true);  // the check refuses in the battle phase
  const int reads = usedMemoryReads;
  // Longer than the 10 s interval, so a check falls due and is refused while the phase lasts.
  Frames(60, kQuarter);  // 15 s
  EXPECT_EQ(usedMemoryReads, reads);
  EXPECT_GE(system->DeltaTime(), 10.0f) << "the count waits for a check that runs";

  Mono()->SetBattleRuntimePhase(false);
  // One frame is enough because the count is still past the interval. Had the refusal reset it,
  // the next check would be up to 10 s away.
  Step(kQuarter);
  EXPECT_EQ(usedMemoryReads, reads + 1);
  EXPECT_EQ(system->DeltaTime(), 0.0f);
  EXPECT_EQ(SecondsUntilNextCheck(), 10.0);
}

TEST_F(MemorySystemTest, PauseSuspendsTheComponentAndHoldsTheCount) {
  WriteStartUp(R"("checkIntervalTime": 10)");
  Boot();
  // Two seconds, well short of the 10 s interval, so no periodic check resets the count before it
  // is noted.
  Frames(8, kQuarter);
  const float counted = system->DeltaTime();
  ASSERT_GT(counted, 0.0f);

  runtime().SetPause(true);
  EXPECT_TRUE(Mono()->IsLifecycleSuspended());
  // Twenty seconds, twice the interval: a count that kept running would either differ or have been
  // reset by a check.
  Frames(80, kQuarter);
  EXPECT_EQ(system->DeltaTime(), counted);

  runtime().SetPause(false);
  EXPECT_FALSE(Mono()->IsLifecycleSuspended());
  Step(kQuarter);
  EXPECT_EQ(system->DeltaTime(), counted + 0.25f);
}

// Contrast with a blocked check, where the count stays above the interval: with no component to
// ask, the count is reset instead of waiting.
TEST_F(MemorySystemTest, WithoutAComponentTheCountStartsOverEachPeriod) {
  WriteStartUp(R"("checkIntervalTime": 2)");
  Boot();
  Step(kQuarter);
  engine::Object::Destroy(Mono()->node());
  // Destruction is given a frame to complete before the system is asked for its component.
  Step(kQuarter);
  EXPECT_EQ(system->Component(), nullptr);
  // Four seconds, two whole periods of 2 s, so a count that was not reset would end well above 2.
  Frames(16, kQuarter);
  EXPECT_LT(system->DeltaTime(), 2.0f);
  runtime().SetPause(true);  // nothing to forward to
  runtime().SetPause(false);
}

TEST_F(MemorySystemTest, DestroyingTheSystemDestroysTheSceneObject) {
  Boot();
  Step(kQuarter);
  // Held as a Ref, which tests false once its object is destroyed. A raw pointer could not be
  // checked after the teardown.
  engine::Ref<RuntimeMemorySystemMono> mono = Mono();
  system->Dispose();
  Step(kQuarter);
  EXPECT_FALSE(mono);
  EXPECT_FALSE(engine::Scenode::Find("[RuntimeMemorySystemMono]"));
}

// ---- the tuning file ---------------------------------------------------------------------------

TEST_F(MemorySystemTest, TheTuningFileIsAppliedAtOnceWhenTheAssetsAreReady) {
  // Numbers and booleans may also arrive as strings: "false", "1.1" and "9000000000" are
  // converted, while "fast" cannot become a number and leaves the 60 s cooldown alone.
  // Out-of-range values are clamped rather than dropped.
  WithTuningFile(R"({"Memory": {"FullCleanPassCount": 9, "LightLuaGc": -5, "HardLuaGc": 64,
      "EnableBattlePrepareV2": "false", "HardCleanAssetManagerShrinkPoolSize": "9000000000",
      "LowDeviceMemoryRatio": "1.1", "HardCleanCooldownSeconds": "fast",
      "DailyUiRetainPoolCount": 5000, "DailyUiEnabled": false}})");
  Boot();
  // No frame has been stepped yet, so the first attempt runs within Boot() itself.
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig applied (attempt 1)"), 1);
  RuntimeMemorySystemMono* mono = Mono();
  EXPECT_EQ(mono->_fullCleanPassCount, 4);
  // The pass count, clamped from 9 to 4, is the only difference. The Lua sizes and the daily UI
  // values are not part of this line, so their corrections do not show here.
  EXPECT_EQ(
      CountOf(*logs, engine::LogType::Warning,
              "[MemorySystem] Invalid hot-update memory config normalized: "
              "before=9|60|60|10|30|1|1.1|1.3|1.5|3|10|15|30|5|16384|524288|9000000000|5|1|10, "
              "after=4|60|60|10|30|1|1.1|1.3|1.5|3|10|15|30|5|16384|524288|9000000000|5|1|10"),
      1);
  EXPECT_EQ(mono->_lightLuaGc, 0);
  EXPECT_EQ(mono->_hardLuaGc, 64);
  EXPECT_FALSE(mono->_enableBattlePrepareV2);
  // Larger than a 32-bit integer can hold (2147483647), so the string has to be parsed into a
  // 64-bit value.
  EXPECT_EQ(mono->_hardCleanAssetManagerShrinkPoolSize, 9000000000LL);
  EXPECT_EQ(mono->_lowDeviceMemoryRatio, 1.1f);
  EXPECT_EQ(mono->_hardCleanCooldownSeconds, 60.0f)
      << "a value of the wrong type keeps the current";
  EXPECT_EQ(logs->Count("[MemoryStartUp] Invalid DailyUiRetainPoolCount=5000; normalized to 1024."),
            1);
  EXPECT_EQ(mono->GetDailyUiPolicy().RetainPoolCount(), 1024);
  EXPECT_FALSE(mono->GetDailyUiPolicy().Enabled());
  // A reload must replace the coordinator's policy too, or its sessions would go on with the old
  // limits.
  EXPECT_EQ(mono->UiCoordinator()->Policy(), mono->GetDailyUiPolicy());
}

// The last three members are the values expected after boot. Where a key is absent or unusable,
// they are the start-up values true, 1 s and 10 loops.
struct ContinuousCase {
  const char* name;
  const char* memory;  // members of "Memory"
  bool enabled;
  float minInterval;
  int loops;
};
// Found by GoogleTest through argument-dependent lookup, so it must stay in the struct's
// namespace. Without it a failure would print the raw bytes of the case.
void PrintTo(const ContinuousCase& c, std::ostream* out) { *out << c.name; }

class ContinuousKeysTest : public MemorySystemTest,
                           public ::testing::WithParamInterface<ContinuousCase> {};

TEST_P(ContinuousKeysTest, TheNewerKeyWinsThenTheOlderOneThenTheCurrentValue) {
  // The members are spliced between the braces, so an empty string yields the valid document
  // {"Memory": {}}, a section without keys.
  WithTuningFile(std::string(R"({"Memory": {)") + GetParam().memory + "}}");
  Boot();
  RuntimeMemorySystemMono* mono = Mono();
  EXPECT_EQ(mono->_continuousQexUnloadEnabled, GetParam().enabled);
  EXPECT_EQ(mono->_continuousQexUnloadTriggeredMinIntervalSeconds, GetParam().minInterval);
  EXPECT_EQ(mono->_continuousQexUnloadMaxLoopsPerSession, GetParam().loops);
}

// Each setting is tried with the older key alone and with both keys, where the two values differ
// so the winner is visible. Two more cases cover an older value that is not a number and a newer
// one clamped from 65 to 64. Case names become part of the test name, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Keys, ContinuousKeysTest,
    ::testing::Values(
        ContinuousCase{"None", "", true, 1.0f, 10},
        ContinuousCase{"OlderLoops", R"("CoordinatorLazyQexUnloadMaxSteps": 4)", true, 1.0f, 4},
        ContinuousCase{"BothLoops",
                       R"("CoordinatorLazyQexUnloadMaxSteps": 4,
                          "ContinuousQexUnloadMaxLoopsPerSession": 6)",
                       true, 1.0f, 6},
        ContinuousCase{"OlderEnabled", R"("CoordinatorLazyQexUnloadEnabled": false)", false, 1.0f,
                       10},
        ContinuousCase{"BothEnabled",
                       R"("CoordinatorLazyQexUnloadEnabled": false,
                          "ContinuousQexUnloadEnabled": true)",
                       true, 1.0f, 10},
        ContinuousCase{"OlderMinInterval", R"("CoordinatorLazyQexUnloadMinIntervalSeconds": 3)",
                       true, 3.0f, 10},
        ContinuousCase{"BothMinInterval",
                       R"("CoordinatorLazyQexUnloadMinIntervalSeconds": 3,
                          "ContinuousQexUnloadTriggeredMinIntervalSeconds": 2)",
                       true, 2.0f, 10},
        ContinuousCase{"UnusableOlder", R"("CoordinatorLazyQexUnloadMaxSteps": "many")", true, 1.0f,
                       10},
        ContinuousCase{"OutOfRange", R"("ContinuousQexUnloadMaxLoopsPerSession": 65)", true, 1.0f,
                       64}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemorySystemTest, ThresholdsComeFromTheTuningRatesOrStayWhenThereAreNone) {
  WithTuningFile(R"({"Memory": {"FullCleanPassCount": 2}})");
  Boot();
  RuntimeMemorySystemMono* mono = Mono();
  // Applied again on top of the load at boot to show that repeated reloads do not shift the
  // thresholds. They stay at 1024 times 0.55, 0.8 and 0.9: 563.2, 819.2 and 921.6, truncated.
  ASSERT_TRUE(mono->ReloadHotUpdateConfigAndApply());
  ASSERT_TRUE(mono->ReloadHotUpdateConfigAndApply());
  EXPECT_EQ(mono->SoftGCThreshold(), 563);
  EXPECT_EQ(mono->NormalGCThreshold(), 819);
  EXPECT_EQ(mono->HardGCThreshold(), 921);
}

TEST_F(MemorySystemTest, TuningRatesAreNormalisedIntoThresholds) {
  WithTuningFile(R"({"Memory": {"LightGCThresholdRate": 0.9, "NormalGCThresholdRate": "0.5",
      "HardGCThresholdRate": 0.95}})");
  Boot();
  EXPECT_EQ(Mono()->SoftGCThreshold(), 921);
  EXPECT_EQ(Mono()->NormalGCThreshold(), 931);
  EXPECT_EQ(Mono()->HardGCThreshold(), 972);
}

TEST_F(MemorySystemTest, TheAppliedValuesAreLoggedInOneDebugLine) {
  WithTuningFile(R"({"Memory": {"ContinuousQexUnloadMaxLoopsPerSession": 6}})");
  Boot();
  // Only LoopsPerSession comes from the tuning file; the other values were already in place from
  // the start-up asset. The whole text is one message, so a changed default, label or number
  // format has to be changed here as well.
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig applied values:\n"
                        "  FullCleanPassCount=2\n"
                        "  HardCleanCooldownSeconds=60\n"
                        "  FullCleanCooldownSeconds=60\n"
                        "  OperationTimeout Qex/Res=10s/30s  ResumeGrace=1s\n"
                        "  DeviceMemoryRatio Low/Medium/High=1/1.3/1.5\n"
                        "  QexAssetUnloadMaxSteps Light/Normal/Hard/Full=3/10/15/30\n"
                        "  QexAssetUnloadSingleStepMaxDeeps=5\n"
                        "  EnableFrameSlicedQexAssetUnload=True\n"
                        "  EnableBattlePrepareV2=True\n"
                        "  LuaGc Light/Normal/Hard/Full=512/2048/0/0\n"
                        "  ShrinkPoolSize Light/Normal/Hard=16384/524288/8388608\n"
                        "  DailyUiPolicy Enabled=True Retain=20 IdleGrace=15s StepsPerSec=2 "
                        "ScanPerStep=8 MaxRelease Light/Normal/Hard=1/3/8\n"
                        "  ContinuousQexUnload Enabled=True Interval=5s TriggeredMinInterval=1s "
                        "LoopsPerSession=6\n"
                        "  GCThreshold Light/Normal/Hard=563/819/921 (heapMb=1024)"),
            1);
}

// The package files exist from the beginning but the assets are not started, so the attempts fail
// for lack of a ready asset manager, which is worth retrying, and not for a missing file.
TEST_F(MemorySystemTest, TheDeferredLoadRetriesEveryHalfSecondUntilTheAssetsAreReady) {
  WriteTuningPackage(R"({"Memory": {"FullCleanPassCount": 3}})");
  Boot();
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig retry 1, HasConfig=False "
                        "AssetManager.IsInitialized=False"),
            1);
  Frames(3, kQuarter);  // 0.75 s: the second attempt at 0.5 s
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig retry 2,"), 1);
  // The comma after the number keeps the match exact, since "retry 3" would also be found in
  // "retry 30".
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig retry 3,"), 0);
  StartAssets();
  // Runs from 0.75 s to 1.75 s. The third attempt is due at 1.0 s, the first one after the assets
  // became ready.
  Frames(4, kQuarter);
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig applied (attempt 3)"), 1);
  EXPECT_EQ(Mono()->_fullCleanPassCount, 3);
  // Two more seconds, room for four further attempts if the load had not stopped.
  Frames(8, kQuarter);
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig retry"), 2) << "no attempt after success";
}

TEST_F(MemorySystemTest, TheDeferredLoadGivesUpAfterThirtySecondsKeepingTheStartUpValues) {
  WriteStartUp(R"("fullCleanPassCount": 3)");
  Boot();
  // Attempts run at 0, 0.5 and so on up to 29.5 s, which makes 60. Stepping past 30 s covers the
  // closing warning and shows that no sixty-first attempt follows.
  Frames(130, kQuarter);  // 32.5 s
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig retry"), 60);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Warning,
                    "[MemorySystem] HotUpdateConfig not loaded after 30s (60 attempts); keeping "
                    "the MemoryStartUp values"),
            1);
  EXPECT_EQ(Mono()->_fullCleanPassCount, 3);
}

TEST_F(MemorySystemTest, AMissingTuningFileEndsTheDeferredLoadAfterOneAttempt) {
  WriteTuningPackage(std::nullopt);
  StartAssets();
  Boot();
  // Enough time for four retries, so a count of zero means that the load really ended.
  Frames(8, kQuarter);
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig terminal state after 1 attempts; stop "
                        "retrying"),
            1);
  EXPECT_EQ(logs->Count("[MemorySystem] HotUpdateConfig retry"), 0);
  EXPECT_TRUE(HotUpdateConfig::ShouldStopRetrying());
}

TEST_F(MemorySystemTest, AFailedReloadAppliesNothing) {
  WriteTuningPackage(R"({"Memory": {"FullCleanPassCount": 3}})");
  auto package = StartAssets();
  Boot();
  RuntimeMemorySystemMono* mono = Mono();
  // Differs from both the file's 3 and the default 2, so a write by the failed reload would show
  // whichever value it used.
  mono->_fullCleanPassCount = 1;
  package->SetLoadKnob(kTuningPath, engine::LoadKnob::Failing("gone"));
  EXPECT_FALSE(mono->ReloadHotUpdateConfigAndApply());
  EXPECT_EQ(mono->_fullCleanPassCount, 1);
}

// ---- the component's own configuration ------------------------------------------------------

class RuntimeConfigurationTest : public test::EngineTest {
 protected:
  // The component is created alone, without root object, MemorySystem or start-up asset, so its
  // fields hold their own defaults until a test sets them.
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
    mono = engine::Scenode::Create("Memory")->AddComponent<RuntimeMemorySystemMono>();
  }
  RuntimeMemorySystemMono* mono = nullptr;
};

// NaN falls back to the field's default, while other values are clamped to the range of their
// field. Ordered groups are then raised so that no member is below the one before it. Fields not
// set here keep their defaults and appear unchanged in the warning.
TEST_F(RuntimeConfigurationTest, ValidationNormalisesTheSettingsAndLogsBeforeAndAfter) {
  mono->_hardCleanCooldownSeconds = kNaN;
  mono->_fullCleanCooldownSeconds = 4000.0f;
  mono->_qexAssetOperationTimeoutSeconds = 0.0f;
  mono->_resourcesOperationTimeoutSeconds = 5000.0f;
  mono->_resumeCleanupGraceSeconds = 400.0f;
  // The low ratio is cut from 5 to 3. The medium ratio 1 is raised to that 3, and so is the high
  // one after its NaN has become a default below 3.
  mono->_lowDeviceMemoryRatio = 5.0f;
  mono->_mediumDeviceMemoryRatio = 1.0f;
  mono->_highDeviceMemoryRatio = kNaN;
  // Cut to 256, which then lifts the following step limits 5, 0 and 1 to 256 as well.
  mono->_lightCleanQexAssetUnloadMaxSteps = 300;
  mono->_normalCleanQexAssetUnloadMaxSteps = 5;
  mono->_hardCleanQexAssetUnloadMaxSteps = 0;
  mono->_fullCleanQexAssetUnloadMaxSteps = 1;
  mono->_qexAssetUnloadSingleStepMaxDeeps = 0;
  // Becomes 0 and stays below the light size of 16384: unlike the step limits, the shrink sizes
  // are not forced into ascending order.
  mono->_normalCleanAssetManagerShrinkPoolSize = -1;
  mono->_continuousQexUnloadIntervalSeconds = 0.0f;
  mono->_continuousQexUnloadTriggeredMinIntervalSeconds = kNaN;
  mono->_continuousQexUnloadMaxLoopsPerSession = 65;
  mono->ValidateRuntimeConfiguration();
  EXPECT_EQ(logs->Messages(engine::LogType::Warning),
            std::vector<std::string>{
                "[MemorySystem] Invalid hot-update memory config normalized: "
                "before=2|NaN|4000|0|5000|400|5|1|NaN|300|5|0|1|0|16384|-1|8388608|0|NaN|65, "
                "after=2|60|3600|1|1800|300|3|3|3|256|256|256|256|1|16384|0|8388608|0.1|1|64"});
  logs->Clear();
  // Normalised values must pass unchanged. Otherwise each validation would warn again about
  // settings it had itself produced.
  mono->ValidateRuntimeConfiguration();
  EXPECT_TRUE(logs->Messages(engine::LogType::Warning).empty()) << "valid settings log nothing";
}

TEST_F(RuntimeConfigurationTest, ThresholdRatesAreNormalisedInOrder) {
  struct Case {
    float light, normal, hard;
    float expectedLight, expectedNormal, expectedHard;
  };
  // The rows cover the defaults for NaN, the limits at both ends, and rates below their
  // predecessor, which are lifted to 0.01 above it. In the last row the defaults 0.8 and 0.9 are
  // lifted too, since light is already 0.95. The sums are written out because the comparison is
  // exact and a literal such as 0.97f may round differently.
  const Case cases[] = {
      {kNaN, kNaN, kNaN, 0.55f, 0.8f, 0.9f},
      {0.0f, 2.0f, 2.0f, 0.01f, 0.98f, 1.0f},
      {0.95f, 0.2f, 0.3f, 0.95f, 0.95f + 0.01f, 0.95f + 0.01f + 0.01f},
      {0.95f, kNaN, kNaN, 0.95f, 0.95f + 0.01f, 0.95f + 0.01f + 0.01f},
  };
  for (const Case& c : cases) {
    // Copied because the call rewrites its three arguments in place and the table is const.
    float light = c.light, normal = c.normal, hard = c.hard;
    RuntimeMemorySystemMono::NormalizeThresholdRates(light, normal, hard);
    EXPECT_EQ(light, c.expectedLight);
    EXPECT_EQ(normal, c.expectedNormal);
    EXPECT_EQ(hard, c.expectedHard);
  }
}

TEST_F(RuntimeConfigurationTest, ThresholdsAreTruncatedMegabytesAndNeverUndefined) {
  mono->SetThreshold(0.55f, 0.8f, 0.9f);
  EXPECT_EQ(mono->SoftGCThreshold(), 563);
  EXPECT_EQ(mono->NormalGCThreshold(), 819);
  EXPECT_EQ(mono->HardGCThreshold(), 921);
  // Converting NaN or an out-of-range float to int is undefined in C++, so these must be caught
  // before the cast: NaN and negatives give 0, and a huge rate gives the largest int.
  mono->SetThreshold(kNaN, -1.0f, 1e30f);
  EXPECT_EQ(mono->SoftGCThreshold(), 0);
  EXPECT_EQ(mono->NormalGCThreshold(), 0);
  EXPECT_EQ(mono->HardGCThreshold(), std::numeric_limits<int>::max());
}

TEST_F(RuntimeConfigurationTest, AMissingAssetConfiguresNothingAndDisablesTheDailyPolicy) {
  mono->_fullCleanPassCount = 3;
  mono->Configure(nullptr);
  // The hand-set 3 survives a null asset. The later Configure with a real one replaces it with the
  // asset's default of 2.
  EXPECT_EQ(mono->_fullCleanPassCount, 3);
  EXPECT_EQ(RuntimeMemorySystemMono::BuildDailyUiPolicy(nullptr), DailyUiPolicy::Disabled());
  engine::Ref<MemoryStartUp> startUp = engine::Object::Create<MemoryStartUp>();
  startUp->normalLuaGc = -4;
  mono->Configure(*startUp);
  EXPECT_EQ(mono->_normalLuaGc, 0);
  EXPECT_EQ(mono->_fullCleanPassCount, 2);
  // In order: enabled, 20 pools retained, 15 s idle grace, 2 steps per second, 8 scanned per step,
  // and at most 1, 3 and 8 releases for light, normal and hard. The extra parentheses keep the
  // macro from splitting the braces at their commas.
  EXPECT_EQ(mono->GetDailyUiPolicy(), (DailyUiPolicy{true, 20, 15.0f, 2.0f, 8, 1, 3, 8}));
}

}  // namespace
}  // namespace vg::assets
