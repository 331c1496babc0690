// The memory start-up asset: each validation rule with its exact warning, the at-least rules,
// the order of the checks, the near-equality of floats, silent validation, and the asset's JSON
// names (the shipped asset included).

#include "assets/memory/MemoryStartUp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assets/AssetTypes.h"
#include "core/log/GLog.h"
#include "engine/resources/Resources.h"
#include "engine/storage/DataFolders.h"
#include "support/EngineTest.h"

namespace vg::assets {
namespace {

using M = MemoryStartUp;
// NaN fails ordinary range comparisons, so a plain clamp could let it through; the rules must
// catch it on its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity is out of range too, but the tables expect a fallback for it and not the nearest bound.
constexpr float kInf = std::numeric_limits<float>::infinity();

class MemoryStartUpTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterAssetTypes();
    startUp = engine::Object::Create<MemoryStartUp>();
  }

  // Messages come back in the order they were logged, which the order test depends on.
  std::vector<std::string> Warnings() const { return logs->Messages(engine::LogType::Warning); }

  engine::Ref<MemoryStartUp> startUp;
};

// One row of a rule table: the setting as a member pointer, the value put in, the value expected
// after validation, and the full warning text. V is the setting's type, so a table can hold
// settings of one type only.
template <class V>
struct FieldCase {
  V M::*field;
  V bad;
  V normalized;
  const char* warning;
};

// Each case on a fresh asset: the bad value is corrected and logged with exactly one warning.
template <class V>
void CheckOneWarningEach(const std::vector<FieldCase<V>>& cases, test::LogCapture& logs) {
  for (const FieldCase<V>& c : cases) {
    SCOPED_TRACE(c.warning);
    // A new asset leaves the other settings at their defaults, so a correction in one case cannot
    // set off an at-least rule in the next.
    engine::Ref<MemoryStartUp> asset = engine::Object::Create<MemoryStartUp>();
    (*asset).*c.field = c.bad;
    logs.Clear();
    asset->ValidateAndNormalize(true);
    // Exact comparison, floats included: the setting must hold the very value named in the table.
    EXPECT_EQ((*asset).*c.field, c.normalized);
    // Comparing the whole list catches a missing warning and an extra one as well as a wrong text.
    EXPECT_EQ(logs.Messages(engine::LogType::Warning), std::vector<std::string>{c.warning});
  }
}

TEST_F(MemoryStartUpTest, EachRuleCorrectsItsSettingWithOneWarning) {
  // The type argument is spelled out because it cannot be deduced from a braced list. Two kinds of
  // correction appear here: counts move to the nearest bound (4000 to 3600, 0 to 1), while
  // negative Lua GC values jump to a fallback of their own (-1 to 512 for light, -7 to 0 for
  // full).
  CheckOneWarningEach<std::int32_t>(
      {
          {&M::checkIntervalTime, 0, 1,
           "[MemoryStartUp] Invalid CheckIntervalTime=0; normalized to 1."},
          {&M::checkIntervalTime, 4000, 3600,
           "[MemoryStartUp] Invalid CheckIntervalTime=4000; normalized to 3600."},
          {&M::fullCleanPassCount, 9, 4,
           "[MemoryStartUp] Invalid FullCleanPassCount=9; normalized to 4."},
          {&M::lightCleanQexAssetUnloadMaxSteps, 0, 1,
           "[MemoryStartUp] Invalid LightCleanQexAssetUnloadMaxSteps=0; normalized to 1."},
          {&M::fullCleanQexAssetUnloadMaxSteps, 300, 256,
           "[MemoryStartUp] Invalid FullCleanQexAssetUnloadMaxSteps=300; normalized to 256."},
          {&M::qexAssetUnloadSingleStepMaxDeeps, -3, 1,
           "[MemoryStartUp] Invalid QexAssetUnloadSingleStepMaxDeeps=-3; normalized to 1."},
          {&M::lightLuaGc, -1, 512, "[MemoryStartUp] Invalid LightLuaGc=-1; normalized to 512."},
          {&M::normalLuaGc, -1, 2048,
           "[MemoryStartUp] Invalid NormalLuaGc=-1; normalized to 2048."},
          {&M::fullLuaGc, -7, 0, "[MemoryStartUp] Invalid FullLuaGc=-7; normalized to 0."},
          {&M::dailyUiRetainPoolCount, 2000, 1024,
           "[MemoryStartUp] Invalid DailyUiRetainPoolCount=2000; normalized to 1024."},
          {&M::dailyUiScanCountPerStep, 0, 1,
           "[MemoryStartUp] Invalid DailyUiScanCountPerStep=0; normalized to 1."},
          {&M::dailyUiLightMaxReleasedPools, -1, 0,
           "[MemoryStartUp] Invalid DailyUiLightMaxReleasedPools=-1; normalized to 0."},
          {&M::dailyUiHardMaxReleasedPools, 257, 256,
           "[MemoryStartUp] Invalid DailyUiHardMaxReleasedPools=257; normalized to 256."},
          {&M::continuousQexUnloadMaxLoopsPerSession, 100, 64,
           "[MemoryStartUp] Invalid ContinuousQexUnloadMaxLoopsPerSession=100; normalized to 64."},
      },
      *logs);
  // Negative or non-finite times take a fallback, such as -1 to 60 for a cooldown. Rates and
  // ratios clamp finite values (0.005 to 0.01, 2 to 1) and fall back for NaN.
  // DailyUiStepsPerSecond shows both: 0 rises to the bound 0.1, but infinity becomes 2 and not the
  // upper bound 60. The texts also fix the number format: whole floats have no decimals, and the
  // special values read NaN, Infinity and -Infinity.
  CheckOneWarningEach<float>(
      {
          {&M::hardCleanCooldownSeconds, -1.0f, 60.0f,
           "[MemoryStartUp] Invalid HardCleanCooldownSeconds=-1; normalized to 60."},
          {&M::fullCleanCooldownSeconds, kNaN, 60.0f,
           "[MemoryStartUp] Invalid FullCleanCooldownSeconds=NaN; normalized to 60."},
          {&M::qexAssetOperationTimeoutSeconds, kInf, 10.0f,
           "[MemoryStartUp] Invalid QexAssetOperationTimeoutSeconds=Infinity; normalized to 10."},
          {&M::resourcesOperationTimeoutSeconds, -0.5f, 30.0f,
           "[MemoryStartUp] Invalid ResourcesOperationTimeoutSeconds=-0.5; normalized to 30."},
          {&M::resumeCleanupGraceSeconds, -kInf, 1.0f,
           "[MemoryStartUp] Invalid ResumeCleanupGraceSeconds=-Infinity; normalized to 1."},
          {&M::lightGCThresholdRate, 0.005f, 0.01f,
           "[MemoryStartUp] Invalid LightGCThresholdRate=0.005; normalized to 0.01."},
          {&M::normalGCThresholdRate, kNaN, 0.8f,
           "[MemoryStartUp] Invalid NormalGCThresholdRate=NaN; normalized to 0.8."},
          {&M::hardGCThresholdRate, 2.0f, 1.0f,
           "[MemoryStartUp] Invalid HardGCThresholdRate=2; normalized to 1."},
          {&M::lowDeviceMemoryRatio, 0.0f, 0.1f,
           "[MemoryStartUp] Invalid LowDeviceMemoryRatio=0; normalized to 0.1."},
          {&M::highDeviceMemoryRatio, kNaN, 1.5f,
           "[MemoryStartUp] Invalid HighDeviceMemoryRatio=NaN; normalized to 1.5."},
          {&M::dailyUiIdleGraceSeconds, -1.0f, 15.0f,
           "[MemoryStartUp] Invalid DailyUiIdleGraceSeconds=-1; normalized to 15."},
          {&M::dailyUiStepsPerSecond, 0.0f, 0.1f,
           "[MemoryStartUp] Invalid DailyUiStepsPerSecond=0; normalized to 0.1."},
          {&M::dailyUiStepsPerSecond, kInf, 2.0f,
           "[MemoryStartUp] Invalid DailyUiStepsPerSecond=Infinity; normalized to 2."},
          {&M::continuousQexUnloadIntervalSeconds, 0.01f, 0.1f,
           "[MemoryStartUp] Invalid ContinuousQexUnloadIntervalSeconds=0.01; normalized to 0.1."},
          {&M::continuousQexUnloadTriggeredMinIntervalSeconds, -2.0f, 1.0f,
           "[MemoryStartUp] Invalid ContinuousQexUnloadTriggeredMinIntervalSeconds=-2; normalized "
           "to 1."},
      },
      *logs);
  // -9000000000 does not fit in 32 bits, so its warning would show another number if the value
  // were narrowed on the way to the log.
  CheckOneWarningEach<std::int64_t>(
      {
          {&M::lightCleanAssetManagerShrinkPoolSize, -1, 16384,
           "[MemoryStartUp] Invalid LightCleanAssetManagerShrinkPoolSize=-1; normalized to 16384."},
          {&M::hardCleanAssetManagerShrinkPoolSize, -9000000000LL, 8388608,
           "[MemoryStartUp] Invalid HardCleanAssetManagerShrinkPoolSize=-9000000000; normalized "
           "to 8388608."},
      },
      *logs);
}

// These rules tie a level to the one below it, so a case has to set several settings together and
// check how the correction travels upwards.
TEST_F(MemoryStartUpTest, AtLeastRulesRaiseTheHigherLevelsAfterTheirRanges) {
  // Functions take the place of the member pointer used in FieldCase, since one case sets and
  // checks several fields.
  struct Case {
    const char* name;
    std::function<void(MemoryStartUp&)> set;
    std::function<void(const MemoryStartUp&)> check;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"rates",
       [](M& m) {
         // Normal must be at least light plus 0.01, so 0.5 becomes about 0.91. Hard then needs
         // about 0.92, which 0.95 already meets, so it gets no warning.
         m.lightGCThresholdRate = 0.9f;
         m.normalGCThresholdRate = 0.5f;
         m.hardGCThresholdRate = 0.95f;
       },
       [](const M& m) {
         EXPECT_EQ(m.lightGCThresholdRate, 0.9f);
         // Written as the same float sum the rule makes: 0.9f + 0.01f is 0.90999997, which is not
         // equal to 0.91f.
         EXPECT_EQ(m.normalGCThresholdRate, 0.9f + 0.01f);
         EXPECT_EQ(m.hardGCThresholdRate, 0.95f);
       },
       {"[MemoryStartUp] Invalid NormalGCThresholdRate=0.5; normalized to 0.90999997."}},
      {"rates above their range",
       [](M& m) {
         // Both upper rates are too low here. Normal is raised to 0.96 first, and hard is measured
         // against that new value, giving about 0.97. Checked against the old 0.2, hard's 0.3
         // would have passed, so the order of the two steps matters.
         m.lightGCThresholdRate = 0.95f;
         m.normalGCThresholdRate = 0.2f;
         m.hardGCThresholdRate = 0.3f;
       },
       [](const M& m) {
         EXPECT_EQ(m.normalGCThresholdRate, 0.95f + 0.01f);
         EXPECT_EQ(m.hardGCThresholdRate, 0.95f + 0.01f + 0.01f);
       },
       {"[MemoryStartUp] Invalid NormalGCThresholdRate=0.2; normalized to 0.96.",
        "[MemoryStartUp] Invalid HardGCThresholdRate=0.3; normalized to 0.96999997."}},
      {"ratios",
       [](M& m) {
         // Ratios need no gap between levels: medium and high are both lifted to exactly 2, and
         // equal neighbours are accepted.
         m.lowDeviceMemoryRatio = 2.0f;
         m.mediumDeviceMemoryRatio = 1.5f;
         m.highDeviceMemoryRatio = 1.0f;
       },
       [](const M& m) {
         EXPECT_EQ(m.mediumDeviceMemoryRatio, 2.0f);
         EXPECT_EQ(m.highDeviceMemoryRatio, 2.0f);
       },
       {"[MemoryStartUp] Invalid MediumDeviceMemoryRatio=1.5; normalized to 2.",
        "[MemoryStartUp] Invalid HighDeviceMemoryRatio=1; normalized to 2."}},
      {"unload steps",
       [](M& m) {
         // Light's 20 carries through normal to hard, which ends at 20 and not at normal's old 10.
         m.lightCleanQexAssetUnloadMaxSteps = 20;
         m.normalCleanQexAssetUnloadMaxSteps = 10;
         m.hardCleanQexAssetUnloadMaxSteps = 5;
         // This one breaks its range instead. Its warning comes before those for normal and hard
         // although it is the highest level, which shows that the ranges of the whole group are
         // checked before the at-least rules.
         m.fullCleanQexAssetUnloadMaxSteps = 300;
       },
       [](const M& m) {
         EXPECT_EQ(m.normalCleanQexAssetUnloadMaxSteps, 20);
         EXPECT_EQ(m.hardCleanQexAssetUnloadMaxSteps, 20);
         EXPECT_EQ(m.fullCleanQexAssetUnloadMaxSteps, 256);
       },
       {"[MemoryStartUp] Invalid FullCleanQexAssetUnloadMaxSteps=300; normalized to 256.",
        "[MemoryStartUp] Invalid NormalCleanQexAssetUnloadMaxSteps=10; normalized to 20.",
        "[MemoryStartUp] Invalid HardCleanQexAssetUnloadMaxSteps=5; normalized to 20."}},
      {"daily release limits",
       [](M& m) {
         // The same chain for the release limits: 5, 2, 1 ends as 5, 5, 5, with one warning for
         // each of the two raised settings.
         m.dailyUiLightMaxReleasedPools = 5;
         m.dailyUiNormalMaxReleasedPools = 2;
         m.dailyUiHardMaxReleasedPools = 1;
       },
       [](const M& m) {
         EXPECT_EQ(m.dailyUiNormalMaxReleasedPools, 5);
         EXPECT_EQ(m.dailyUiHardMaxReleasedPools, 5);
       },
       {"[MemoryStartUp] Invalid DailyUiNormalMaxReleasedPools=2; normalized to 5.",
        "[MemoryStartUp] Invalid DailyUiHardMaxReleasedPools=1; normalized to 5."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Ref<MemoryStartUp> asset = engine::Object::Create<MemoryStartUp>();
    c.set(*asset);
    // Cleared after the asset is set up, so that the list compared below holds nothing but this
    // validation's warnings.
    logs->Clear();
    asset->ValidateAndNormalize(true);
    c.check(*asset);
    // The whole list is compared, so order counts and a setting corrected twice would show as an
    // extra line.
    EXPECT_EQ(Warnings(), c.warnings);
  }
}

TEST_F(MemoryStartUpTest, FloatsWithinAMillionthOfTheirCorrectedValueStayAsTheyAre) {
  // The next float above 60 is about 0.0000038 higher. That is more than an absolute millionth but
  // far below a millionth of 60, so the tolerance has to grow with the value.
  const float justAboveSixty = std::nextafter(60.0f, 100.0f);
  // The next float above 1 differs by about 0.00000012, also inside the tolerance.
  const float justAboveOne = std::nextafter(1.0f, 2.0f);
  startUp->dailyUiStepsPerSecond = justAboveSixty;
  startUp->hardGCThresholdRate = justAboveOne;
  startUp->ValidateAndNormalize(true);
  // Near-equality must skip the assignment as well as the warning, hence the exact comparison with
  // the value put in.
  EXPECT_EQ(startUp->dailyUiStepsPerSecond, justAboveSixty) << "not written";
  EXPECT_EQ(startUp->hardGCThresholdRate, justAboveOne);
  EXPECT_TRUE(Warnings().empty());

  // 0.01 out of 60 is about 170 millionths, so this value is both corrected and reported.
  startUp->dailyUiStepsPerSecond = 60.01f;  // well beyond a millionth: corrected
  startUp->ValidateAndNormalize(true);
  EXPECT_EQ(startUp->dailyUiStepsPerSecond, 60.0f);
  // The log was not cleared in between; the single line also confirms that the first validation
  // stayed quiet and that the rate just above 1 is still accepted.
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{
                "[MemoryStartUp] Invalid DailyUiStepsPerSecond=60.01; normalized to 60."});
}

// Every setting out of range at once: the warnings come in the order of the checks.
void CorruptEverything(MemoryStartUp& m) {
  m.checkIntervalTime = 0;
  m.fullCleanPassCount = 0;
  m.hardCleanCooldownSeconds = -1;
  m.fullCleanCooldownSeconds = -1;
  m.qexAssetOperationTimeoutSeconds = -1;
  m.resourcesOperationTimeoutSeconds = -1;
  m.resumeCleanupGraceSeconds = -1;
  // NaN sends rates and ratios to their fallbacks, which already rise from level to level. A value
  // such as -1 would clamp the levels to a common low bound, and the 0.01 gap between rates would
  // then need further corrections, spoiling the plain one-warning-per-setting list.
  m.lightGCThresholdRate = kNaN;
  m.normalGCThresholdRate = kNaN;
  m.hardGCThresholdRate = kNaN;
  m.lowDeviceMemoryRatio = kNaN;
  m.mediumDeviceMemoryRatio = kNaN;
  m.highDeviceMemoryRatio = kNaN;
  // All four end at the lower bound 1, and equal levels satisfy the at-least rules, so no second
  // round of warnings follows. The release limits below work the same way, ending at 0.
  m.lightCleanQexAssetUnloadMaxSteps = 0;
  m.normalCleanQexAssetUnloadMaxSteps = 0;
  m.hardCleanQexAssetUnloadMaxSteps = 0;
  m.fullCleanQexAssetUnloadMaxSteps = 0;
  m.qexAssetUnloadSingleStepMaxDeeps = 0;
  m.lightLuaGc = m.normalLuaGc = m.hardLuaGc = m.fullLuaGc = -1;
  m.lightCleanAssetManagerShrinkPoolSize = -1;
  m.normalCleanAssetManagerShrinkPoolSize = -1;
  m.hardCleanAssetManagerShrinkPoolSize = -1;
  m.dailyUiRetainPoolCount = -1;
  m.dailyUiIdleGraceSeconds = -1;
  m.dailyUiStepsPerSecond = -1;
  m.dailyUiScanCountPerStep = -1;
  m.dailyUiLightMaxReleasedPools = m.dailyUiNormalMaxReleasedPools = m.dailyUiHardMaxReleasedPools =
      -1;
  m.continuousQexUnloadIntervalSeconds = -1;
  m.continuousQexUnloadTriggeredMinIntervalSeconds = -1;
  m.continuousQexUnloadMaxLoopsPerSession = 0;
}

TEST_F(MemoryStartUpTest, ChecksRunInTheirFixedOrder) {
  CorruptEverything(*startUp);
  startUp->ValidateAndNormalize(true);
  std::vector<std::string> names;
  for (const std::string& line : Warnings()) {
    // "Invalid " is eight characters long, so begin lands on the setting's name, which runs up to
    // the equals sign. For "[MemoryStartUp] Invalid LightLuaGc=-1; ..." begin is 24 and the ten
    // characters taken are "LightLuaGc".
    const std::size_t begin = line.find("Invalid ") + 8;
    names.push_back(line.substr(begin, line.find('=') - begin));
  }
  // One entry for each setting that CorruptEverything breaks, 35 in all. A new rule needs a line
  // in both places, at the position where its check runs.
  const std::vector<std::string> expected = {
      "CheckIntervalTime",
      "FullCleanPassCount",
      "HardCleanCooldownSeconds",
      "FullCleanCooldownSeconds",
      "QexAssetOperationTimeoutSeconds",
      "ResourcesOperationTimeoutSeconds",
      "ResumeCleanupGraceSeconds",
      "LightGCThresholdRate",
      "NormalGCThresholdRate",
      "HardGCThresholdRate",
      "LowDeviceMemoryRatio",
      "MediumDeviceMemoryRatio",
      "HighDeviceMemoryRatio",
      "LightCleanQexAssetUnloadMaxSteps",
      "NormalCleanQexAssetUnloadMaxSteps",
      "HardCleanQexAssetUnloadMaxSteps",
      "FullCleanQexAssetUnloadMaxSteps",
      "QexAssetUnloadSingleStepMaxDeeps",
      "LightLuaGc",
      "NormalLuaGc",
      "HardLuaGc",
      "FullLuaGc",
      "LightCleanAssetManagerShrinkPoolSize",
      "NormalCleanAssetManagerShrinkPoolSize",
      "HardCleanAssetManagerShrinkPoolSize",
      "DailyUiRetainPoolCount",
      "DailyUiIdleGraceSeconds",
      "DailyUiStepsPerSecond",
      "DailyUiScanCountPerStep",
      "DailyUiLightMaxReleasedPools",
      "DailyUiNormalMaxReleasedPools",
      "DailyUiHardMaxReleasedPools",
      "ContinuousQexUnloadIntervalSeconds",
      "ContinuousQexUnloadTriggeredMinIntervalSeconds",
      "ContinuousQexUnloadMaxLoopsPerSession",
  };
  // Comparing the full vectors makes a skipped check, a repeated one and a swapped pair fail
  // alike.
  EXPECT_EQ(names, expected);
}

TEST_F(MemoryStartUpTest, SilentValidationCorrectsTheSameWay) {
  engine::Ref<MemoryStartUp> logged = engine::Object::Create<MemoryStartUp>();
  CorruptEverything(*logged);
  CorruptEverything(*startUp);
  logged->ValidateAndNormalize(true);
  // Drops the warnings of the logged run, so the empty log below is the silent run's own.
  logs->Clear();
  startUp->ValidateAndNormalize(false);
  EXPECT_TRUE(logs->Messages().empty());
  EXPECT_EQ(startUp->checkIntervalTime, logged->checkIntervalTime);
  // Literal values are checked next to the comparison with the logged asset, because two assets
  // left equally uncorrected would still match each other. Here NaN gave the fallback 0.55.
  EXPECT_EQ(startUp->lightGCThresholdRate, 0.55f);
  EXPECT_EQ(startUp->mediumDeviceMemoryRatio, 1.3f);
  EXPECT_EQ(startUp->normalLuaGc, 2048);
  // The -1 put in here is finite, so it moves to the lower bound 0.1 and not to the fallback of 2
  // that infinity gets.
  EXPECT_EQ(startUp->dailyUiStepsPerSecond, 0.1f);
  EXPECT_EQ(startUp->continuousQexUnloadIntervalSeconds, 0.1f);
}

TEST_F(MemoryStartUpTest, DefaultsAreValid) {
  // The rule tables lean on this: a default that needed correcting would add its own warning to
  // every case built on a new asset.
  startUp->ValidateAndNormalize(true);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(MemoryStartUpTest, TheAssetReadsItsFieldsByTheirNames) {
  // The text mixes "m_" names with plain ones, and the state is a number, 1 for Awake. 9000000000
  // is too large for 32 bits, so it proves that the pool size is read at full width.
  WriteResource("Settings/Startups/MemoryStartUp", R"({"type": "MemoryStartUp",
      "m_Order": 3, "m_WakeupState": 1, "checkIntervalTime": 12, "hardGCThresholdRate": 0.75,
      "enableBattlePrepareV2": false, "hardCleanAssetManagerShrinkPoolSize": 9000000000,
      "continuousQexUnloadMaxLoopsPerSession": 6})");
  engine::Ref<MemoryStartUp> loaded =
      engine::Resources::Load<MemoryStartUp>("Settings/Startups/MemoryStartUp");
  // Stops here if the asset did not load, since the lines below go through the reference.
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->order(), 3);
  EXPECT_EQ(loaded->wakeupState(), core::GameState::Awake);
  // Read through the accessors and without a call to ValidateAndNormalize, so these are the
  // numbers from the text.
  EXPECT_EQ(loaded->CheckIntervalTime(), 12);
  EXPECT_EQ(loaded->HardGCThresholdRate(), 0.75f);
  EXPECT_FALSE(loaded->EnableBattlePrepareV2());
  EXPECT_EQ(loaded->HardCleanAssetManagerShrinkPoolSize(), 9000000000LL);
  EXPECT_EQ(loaded->ContinuousQexUnloadMaxLoopsPerSession(), 6);
  EXPECT_EQ(loaded->LightGCThresholdRate(), 0.55f) << "absent fields keep their defaults";
}

TEST_F(MemoryStartUpTest, TheShippedAssetWakesInTheAwakePhaseAndIsValid) {
  // Points resource loading at the content folder given by the build. This has to come before
  // Load, or the shipped file would not be the one found.
  engine::DataFolders::SetContentPath(VG_TEST_CONTENT_DIR);
  engine::Ref<MemoryStartUp> shipped =
      engine::Resources::Load<MemoryStartUp>("Settings/Startups/MemoryStartUp");
  ASSERT_TRUE(shipped);
  EXPECT_EQ(shipped->wakeupState(), core::GameState::Awake);
  // Validation runs with logging on, so a shipped value outside its rule appears as a warning that
  // names the setting.
  shipped->ValidateAndNormalize(true);
  EXPECT_TRUE(Warnings().empty());
  // Errors are checked apart from warnings, so a problem reported while loading fails the test
  // even when the values are valid.
  EXPECT_TRUE(logs->Messages(engine::LogType::Error).empty());
}

}  // namespace
}  // namespace vg::assets
