// The configuration side of RuntimeMemorySystemMono: the start-up asset's values, the thresholds,
// the tuning file's "Memory." overrides, the daily UI policy and the runtime validation.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "assets/manager/AssetManager.h"
#include "assets/memory/HotUpdateConfig.h"
#include "assets/memory/MemoryStartUp.h"
#include "assets/memory/RuntimeMemorySystemMono.h"
#include "assets/memory/UiPoolMaintenanceCoordinator.h"
#include "core/log/GLog.h"
#include "core/text/CompositeFormat.h"

namespace vg::assets {

namespace {

// The deferred loader gives up once this much time has passed and pauses for kDeferredRetrySeconds
// between tries, so it makes at most about 30 / 0.5 = 60 attempts.
constexpr float kDeferredLoadSeconds = 30.0f;
constexpr float kDeferredRetrySeconds = 0.5f;

// The truncation of rate × 1024 in MB. A rate that is not a number gives 0 and the result stays
// within int, so the conversion is always defined.
int ThresholdOf(float rate) {
  // For a limit of 1024 and a rate of 0.55 this is 563.2, which the final cast cuts to 563.
  const float mb = rate * static_cast<float>(RuntimeMemorySystemMono::HeapLimitMB());
  // The negated test is deliberate: a comparison with NaN is false, so NaN lands here together
  // with zero and negative rates. Written as mb <= 0 it would let NaN through to the cast, which
  // is undefined for it.
  if (!(mb > 0.0f)) return 0;
  // The int maximum rounds up to 2147483648 as a float, so the test needs >= to stop that value as
  // well. The largest float below it, 2147483520, still fits in an int.
  if (mb >= static_cast<float>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(mb);
}

// Unlike std::clamp, this stays defined when min is above max, and max then wins: ClampInt(5, 300,
// 256) gives 256.
int ClampInt(int value, int min, int max) { return std::min(std::max(value, min), max); }

std::string Key(std::string_view prefix, std::string_view name) {
  std::string key(prefix);
  key += name;
  return key;
}

}  // namespace

// ---- The tuning keys --------------------------------------------------------------------------

using Mono = RuntimeMemorySystemMono;

// Ties a runtime member to the start-up field of the same type that seeds it. These are pointers
// to members, not to values, so a single table serves any instance and any asset.
template <class T>
struct TuningTarget {
  T Mono::*member;
  T MemoryStartUp::*field;
};

// One row of the table that drives assignment, overrides, validation and the report. A new setting
// needs a row in TuningKeys() to pass through all four. NotNegative acts on assignment and so
// leaves no trace in the validation warning, while AtLeastZero and Range act in the later
// validation pass and are listed in it.
struct RuntimeMemorySystemMono::TuningKey {
  enum class Rule {
    None,
    NotNegative,  // negative values become 0 when assigned
    AtLeastZero,  // validated: negative values become 0
    Range,        // validated: into [min (or the lower-bound member), max], fallback when not finite
  };

  // The key pointers are stored as they are, without a copy, so they must outlive the static
  // table; string literals do.
  const char* key;
  const char* olderKey;  // read first; the newer key wins when both are present
  // The alternative held here decides which Read, Assign and Validate instantiation std::visit
  // picks, so the type of the member settles how its key is parsed and checked.
  std::variant<TuningTarget<int>, TuningTarget<float>, TuningTarget<bool>, TuningTarget<std::int64_t>> target;
  Rule rule = Rule::None;
  double min = 0;
  double max = 0;
  // Consulted for float keys only, when the value is infinite or NaN. The int rows can leave it at
  // 0.
  double fallback = 0;
  // When set, it replaces min with the present value of another member, which must come earlier in
  // the table so that it is already validated. Its type has to match the type of the target:
  // Validate looks for an int bound on int keys and a float bound on float keys, and falls back to
  // min otherwise.
  std::variant<std::monostate, int Mono::*, float Mono::*> lowerBound{};
};

namespace {

using TKey = Mono::TuningKey;
using Rule = TKey::Rule;

// T is deduced from both member pointers, so a runtime member and a start-up field of different
// types fail to compile instead of converting silently.
template <class T>
TKey Setting(const char* key, T Mono::*member, T MemoryStartUp::*field, Rule rule = Rule::None,
            double min = 0, double max = 0, double fallback = 0,
            std::variant<std::monostate, int Mono::*, float Mono::*> lowerBound = {},
            const char* olderKey = nullptr) {
  // Aggregate initialization goes by position, so this list must follow the order in which
  // TuningKey declares its fields.
  return TKey{key, olderKey, TuningTarget<T>{member, field}, rule, min, max, fallback, lowerBound};
}

// These overloads turn the type of the current value into the matching typed getter. That lets the
// visitor in ApplyHotUpdateOverrides call Read without knowing which alternative it holds.
std::int32_t Read(std::string_view key, std::int32_t current) { return HotUpdateConfig::GetInt(key, current); }
float Read(std::string_view key, float current) { return HotUpdateConfig::GetFloat(key, current); }
bool Read(std::string_view key, bool current) { return HotUpdateConfig::GetBool(key, current); }
std::int64_t Read(std::string_view key, std::int64_t current) { return HotUpdateConfig::GetLong(key, current); }

}  // namespace

// The order is the order of validation (a range may start at an earlier member) and of the
// values in the validation warning.
const std::vector<Mono::TuningKey>& RuntimeMemorySystemMono::TuningKeys() {
  using S = MemoryStartUp;
  // Built once, on the first call. Rows with a lower bound form chains: low, medium and high
  // device ratio, and light, normal, hard and full unload steps. Each row of a chain must stay
  // below the one it refers to, or it would be clamped against a value not yet validated. Bounds
  // in a chain share the same max, 3 or 256, so a validated predecessor can't leave an empty
  // range.
  static const std::vector<TuningKey> keys{
      Setting("Memory.FullCleanPassCount", &Mono::_fullCleanPassCount, &S::fullCleanPassCount, Rule::Range, 1, 4),
      Setting("Memory.HardCleanCooldownSeconds", &Mono::_hardCleanCooldownSeconds, &S::hardCleanCooldownSeconds,
              Rule::Range, 0, 3600, 60),
      Setting("Memory.FullCleanCooldownSeconds", &Mono::_fullCleanCooldownSeconds, &S::fullCleanCooldownSeconds,
              Rule::Range, 0, 3600, 60),
      Setting("Memory.QexAssetOperationTimeoutSeconds", &Mono::_qexAssetOperationTimeoutSeconds,
              &S::qexAssetOperationTimeoutSeconds, Rule::Range, 1, 600, 10),
      Setting("Memory.ResourcesOperationTimeoutSeconds", &Mono::_resourcesOperationTimeoutSeconds,
              &S::resourcesOperationTimeoutSeconds, Rule::Range, 1, 1800, 30),
      Setting("Memory.ResumeCleanupGraceSeconds", &Mono::_resumeCleanupGraceSeconds, &S::resumeCleanupGraceSeconds,
              Rule::Range, 0, 300, 1),
      Setting("Memory.LowDeviceMemoryRatio", &Mono::_lowDeviceMemoryRatio, &S::lowDeviceMemoryRatio, Rule::Range,
              0.1f, 3, 1),
      Setting("Memory.MediumDeviceMemoryRatio", &Mono::_mediumDeviceMemoryRatio, &S::mediumDeviceMemoryRatio,
              Rule::Range, 0, 3, 1.3f, &Mono::_lowDeviceMemoryRatio),
      Setting("Memory.HighDeviceMemoryRatio", &Mono::_highDeviceMemoryRatio, &S::highDeviceMemoryRatio,
              Rule::Range, 0, 3, 1.5f, &Mono::_mediumDeviceMemoryRatio),
      Setting("Memory.LightCleanQexAssetUnloadMaxSteps", &Mono::_lightCleanQexAssetUnloadMaxSteps,
              &S::lightCleanQexAssetUnloadMaxSteps, Rule::Range, 1, 256),
      Setting("Memory.NormalCleanQexAssetUnloadMaxSteps", &Mono::_normalCleanQexAssetUnloadMaxSteps,
              &S::normalCleanQexAssetUnloadMaxSteps, Rule::Range, 0, 256, 0,
              &Mono::_lightCleanQexAssetUnloadMaxSteps),
      Setting("Memory.HardCleanQexAssetUnloadMaxSteps", &Mono::_hardCleanQexAssetUnloadMaxSteps,
              &S::hardCleanQexAssetUnloadMaxSteps, Rule::Range, 0, 256, 0, &Mono::_normalCleanQexAssetUnloadMaxSteps),
      Setting("Memory.FullCleanQexAssetUnloadMaxSteps", &Mono::_fullCleanQexAssetUnloadMaxSteps,
              &S::fullCleanQexAssetUnloadMaxSteps, Rule::Range, 0, 256, 0, &Mono::_hardCleanQexAssetUnloadMaxSteps),
      Setting("Memory.QexAssetUnloadSingleStepMaxDeeps", &Mono::_qexAssetUnloadSingleStepMaxDeeps,
              &S::qexAssetUnloadSingleStepMaxDeeps, Rule::Range, 1, 256),
      Setting("Memory.LightLuaGc", &Mono::_lightLuaGc, &S::lightLuaGc, Rule::NotNegative),
      Setting("Memory.NormalLuaGc", &Mono::_normalLuaGc, &S::normalLuaGc, Rule::NotNegative),
      Setting("Memory.HardLuaGc", &Mono::_hardLuaGc, &S::hardLuaGc, Rule::NotNegative),
      Setting("Memory.FullLuaGc", &Mono::_fullLuaGc, &S::fullLuaGc, Rule::NotNegative),
      Setting("Memory.EnableFrameSlicedQexAssetUnload", &Mono::_enableFrameSlicedQexAssetUnload,
              &S::enableFrameSlicedQexAssetUnload),
      Setting("Memory.EnableBattlePrepareV2", &Mono::_enableBattlePrepareV2, &S::enableBattlePrepareV2),
      Setting("Memory.LightCleanAssetManagerShrinkPoolSize", &Mono::_lightCleanAssetManagerShrinkPoolSize,
              &S::lightCleanAssetManagerShrinkPoolSize, Rule::AtLeastZero),
      Setting("Memory.NormalCleanAssetManagerShrinkPoolSize", &Mono::_normalCleanAssetManagerShrinkPoolSize,
              &S::normalCleanAssetManagerShrinkPoolSize, Rule::AtLeastZero),
      Setting("Memory.HardCleanAssetManagerShrinkPoolSize", &Mono::_hardCleanAssetManagerShrinkPoolSize,
              &S::hardCleanAssetManagerShrinkPoolSize, Rule::AtLeastZero),
      Setting("Memory.ContinuousQexUnloadEnabled", &Mono::_continuousQexUnloadEnabled,
              &S::continuousQexUnloadEnabled, Rule::None, 0, 0, 0, {}, "Memory.CoordinatorLazyQexUnloadEnabled"),
      Setting("Memory.ContinuousQexUnloadIntervalSeconds", &Mono::_continuousQexUnloadIntervalSeconds,
              &S::continuousQexUnloadIntervalSeconds, Rule::Range, 0.1f, 600, 5),
      Setting("Memory.ContinuousQexUnloadTriggeredMinIntervalSeconds",
              &Mono::_continuousQexUnloadTriggeredMinIntervalSeconds,
              &S::continuousQexUnloadTriggeredMinIntervalSeconds, Rule::Range, 0, 600, 1, {},
              "Memory.CoordinatorLazyQexUnloadMinIntervalSeconds"),
      Setting("Memory.ContinuousQexUnloadMaxLoopsPerSession", &Mono::_continuousQexUnloadMaxLoopsPerSession,
              &S::continuousQexUnloadMaxLoopsPerSession, Rule::Range, 1, 64, 0, {},
              "Memory.CoordinatorLazyQexUnloadMaxSteps"),
  };
  return keys;
}

namespace {

template <class T>
void Assign(const TKey& key, T& member, T value) {
  // The type test is made at compile time, so NotNegative has an effect on int members only. With
  // that rule a value of -5 is stored as 0.
  if constexpr (std::is_same_v<T, int>) {
    if (key.rule == Rule::NotNegative) value = std::max(0, value);
  }
  member = value;
}

// Validates one member by its rule; true when the key takes part in the validation warning.
template <class T>
bool Validate(Mono& self, const TKey& key, T& value) {
  // Keys with the None or NotNegative rule are left as they are. The describe lambda in
  // ValidateRuntimeConfiguration filters by the same two rules, and the two conditions must change
  // together for the warning to match what was validated.
  if (key.rule != Rule::Range && key.rule != Rule::AtLeastZero) return false;
  if constexpr (std::is_same_v<T, int>) {
    int min = static_cast<int>(key.min);
    // Reads the bound from the live object, so it sees the result of the earlier row. With light
    // steps at 40, a normal value of 10 is raised to 40.
    if (auto* lower = std::get_if<int Mono::*>(&key.lowerBound)) min = self.*(*lower);
    value = ClampInt(value, min, static_cast<int>(key.max));
  } else if constexpr (std::is_same_v<T, float>) {
    float min = static_cast<float>(key.min);
    if (auto* lower = std::get_if<float Mono::*>(&key.lowerBound)) min = self.*(*lower);
    // The fallback is subject to the same range: with a low ratio of 2, a NaN medium ratio becomes
    // 1.3 and is then raised to 2.
    value = Mono::NormalizeFinite(value, min, static_cast<float>(key.max), static_cast<float>(key.fallback));
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    // The 64-bit case has no upper limit and ignores the min and max of the key.
    value = std::max<std::int64_t>(0, value);
  }
  return true;
}

}  // namespace

// Copies the start-up values over the table's members, so calling it after overrides were applied
// replaces them. A null asset leaves everything unchanged, including the coordinator. The GC
// thresholds are not touched here; they come through SetThreshold.
void RuntimeMemorySystemMono::Configure(const MemoryStartUp* cfg) {
  if (cfg == nullptr) return;
  for (const TuningKey& key : TuningKeys()) {
    // Stores raw values first and leaves range checks to the end, because a range may depend on
    // another member that has to hold its new value by then.
    std::visit([&](const auto& target) { Assign(key, this->*target.member, cfg->*target.field); }, key.target);
  }

  _dailyUiPolicy = BuildDailyUiPolicy(cfg);
  // ApplyHotUpdateOverrides has the same creation step, so either method may run first. An
  // existing coordinator is kept and only receives the new policy.
  if (!_uiCoordinator) _uiCoordinator = std::make_unique<UiPoolMaintenanceCoordinator>();
  _uiCoordinator->UpdatePolicy(_dailyUiPolicy);

  ValidateRuntimeConfiguration();
}

void RuntimeMemorySystemMono::SetThreshold(float softGCThresholdRate, float normalGCThresholdRate,
                                           float hardGCThresholdRate) {
  // The rates are converted as given, with no ordering or range check; ApplyHotUpdateOverrides
  // normalizes them before it calls this. A threshold that ends up 0 counts as unset there and
  // takes the default rate on the next apply.
  _softGCThreshold = ThresholdOf(softGCThresholdRate);
  _normalGCThreshold = ThresholdOf(normalGCThresholdRate);
  _hardGCThreshold = ThresholdOf(hardGCThresholdRate);
}

// A null asset gives the disabled policy instead of an error. Otherwise the fields are passed on
// as the asset holds them, whereas the hot-update variant normalizes its merged values first.
DailyUiPolicy RuntimeMemorySystemMono::BuildDailyUiPolicy(const MemoryStartUp* cfg) {
  if (cfg == nullptr) return DailyUiPolicy::Disabled();
  return DailyUiPolicy(cfg->dailyUiEnabled, cfg->dailyUiRetainPoolCount,
                       cfg->dailyUiIdleGraceSeconds, cfg->dailyUiStepsPerSecond,
                       cfg->dailyUiScanCountPerStep, cfg->dailyUiLightMaxReleasedPools,
                       cfg->dailyUiNormalMaxReleasedPools, cfg->dailyUiHardMaxReleasedPools);
}

// Each value is looked up under prefix plus name, such as "Memory.DailyUiEnabled", with the
// matching value of the fallback policy as the default. The caller passes the policy in force, so
// a file may override a single field and keep the others.
DailyUiPolicy RuntimeMemorySystemMono::BuildDailyUiPolicyFromHotUpdate(
    std::string_view prefix, const DailyUiPolicy& fallback) {
  const bool enabled = HotUpdateConfig::GetBool(Key(prefix, "DailyUiEnabled"), fallback.Enabled());
  std::int32_t retain =
      HotUpdateConfig::GetInt(Key(prefix, "DailyUiRetainPoolCount"), fallback.RetainPoolCount());
  float idleGrace = HotUpdateConfig::GetFloat(Key(prefix, "DailyUiIdleGraceSeconds"),
                                              fallback.IdleGraceSeconds());
  float stepsPerSecond =
      HotUpdateConfig::GetFloat(Key(prefix, "DailyUiStepsPerSecond"), fallback.StepsPerSecond());
  std::int32_t scanPerStep =
      HotUpdateConfig::GetInt(Key(prefix, "DailyUiScanCountPerStep"), fallback.ScanCountPerStep());
  std::int32_t light = HotUpdateConfig::GetInt(Key(prefix, "DailyUiLightMaxReleasedPools"),
                                               fallback.LightMaxReleasedPools());
  std::int32_t normal = HotUpdateConfig::GetInt(Key(prefix, "DailyUiNormalMaxReleasedPools"),
                                                fallback.NormalMaxReleasedPools());
  std::int32_t hard = HotUpdateConfig::GetInt(Key(prefix, "DailyUiHardMaxReleasedPools"),
                                              fallback.HardMaxReleasedPools());
  // Runs after the merge, so that overridden and inherited values are normalized as one set before
  // the policy is built from them.
  MemoryStartUp::NormalizeDailyUiFields(retain, idleGrace, stepsPerSecond, scanPerStep, light,
                                        normal, hard, true);
  return DailyUiPolicy(enabled, retain, idleGrace, stepsPerSecond, scanPerStep, light, normal,
                       hard);
}

float RuntimeMemorySystemMono::NormalizeFinite(float value, float min, float max, float fallback) {
  // The fallback is clamped too; max wins should the range be empty.
  const float finite = std::isfinite(value) ? value : fallback;
  // The order of the two calls is what makes max win: the lower bound is applied first and the
  // upper bound last.
  return std::min(std::max(finite, min), max);
}

// Leaves the three rates strictly ascending, at least 0.01 apart. Each lower bound comes from the
// rate just normalized, so the order of the statements matters. Rates of 0.9, 0.5 and 0.6 become
// 0.9, 0.91 and 0.92. The caps of 0.95, 0.98 and 1.0 leave room for the gaps even when light and
// normal sit at their maximum.
void RuntimeMemorySystemMono::NormalizeThresholdRates(float& light, float& normal, float& hard) {
  light = NormalizeFinite(light, 0.01f, 0.95f, 0.55f);
  normal = NormalizeFinite(normal, light + 0.01f, 0.98f, 0.8f);
  hard = NormalizeFinite(hard, normal + 0.01f, 1.0f, 0.9f);
}

// Validates the members in place and warns once with the whole set, not once for each bad key.
// Both Configure and ApplyHotUpdateOverrides end their table pass with it, so the members are back
// in range whichever source wrote them.
void RuntimeMemorySystemMono::ValidateRuntimeConfiguration() {
  // Every validated key's value, in table order, as "a|b|c".
  auto describe = [this] {
    // The values carry no names, so a position in the warning has to be matched against the
    // validated rows of the table.
    std::string text;
    for (const TuningKey& key : TuningKeys()) {
      if (key.rule != TuningKey::Rule::Range && key.rule != TuningKey::Rule::AtLeastZero) continue;
      if (!text.empty()) text += '|';
      std::visit([&](const auto& target) { text += core::FormatText("{0}", this->*target.member); }, key.target);
    }
    return text;
  };
  // The snapshot has to be taken before the loop, which overwrites the members. Comparing the two
  // texts spares a change flag for each type.
  const std::string before = describe();
  // Walks the table in order so that corrections carry along a chain: unload steps of 40, 10, 300
  // and 20 for light, normal, hard and full become 40, 40, 256 and 256.
  for (const TuningKey& key : TuningKeys()) {
    std::visit([&](const auto& target) { Validate(*this, key, this->*target.member); }, key.target);
  }
  const std::string after = describe();
  if (before != after) {
    core::GLog::Warning("[MemorySystem] Invalid hot-update memory config normalized: before=" +
                        before + ", after=" + after);
  }
}

// Lays the tuning file over the values now in force and can run repeatedly. Since the current
// members serve as defaults, a key that has gone from the file since the last apply keeps its last
// value and does not return to the start-up one.
void RuntimeMemorySystemMono::ApplyHotUpdateOverrides() {
  using Config = HotUpdateConfig;
  for (const TuningKey& key : TuningKeys()) {
    std::visit(
        [&](const auto& target) {
          // A reference, because Assign writes through it; the lookups before that still see the
          // old value.
          auto& member = this->*target.member;
          // An older key first: the newer key wins, then the older one, then the current value.
          auto value = key.olderKey ? Read(key.olderKey, member) : member;
          // With a current value of 5 and an older key of 3, the result is 3; if the newer key
          // says 2, it is 2. The NotNegative rule is applied to this final result only.
          Assign(key, member, Read(key.key, value));
        },
        key.target);
  }
  // The old policy is the fallback for the new one, and the result replaces it only after it has
  // been built in full.
  _dailyUiPolicy = BuildDailyUiPolicyFromHotUpdate("Memory.", _dailyUiPolicy);

  if (!_uiCoordinator) _uiCoordinator = std::make_unique<UiPoolMaintenanceCoordinator>();
  _uiCoordinator->UpdatePolicy(_dailyUiPolicy);
  ValidateRuntimeConfiguration();

  // The thresholds are stored in MB but tuned as rates, so the current ones are divided by the
  // heap limit to serve as defaults. With 1024 MB, a threshold of 563 gives about 0.5498 and
  // converts back to 563, so repeated applies do not make it drift.
  const float heap = static_cast<float>(HeapLimitMB());
  float light = Config::GetFloat("Memory.LightGCThresholdRate",
                                 _softGCThreshold > 0 ? _softGCThreshold / heap : 0.55f);
  float normal = Config::GetFloat("Memory.NormalGCThresholdRate",
                                  _normalGCThreshold > 0 ? _normalGCThreshold / heap : 0.8f);
  float hard = Config::GetFloat("Memory.HardGCThresholdRate",
                                _hardGCThreshold > 0 ? _hardGCThreshold / heap : 0.9f);
  // Must come before SetThreshold, which would accept rates that are out of order or out of range.
  NormalizeThresholdRates(light, normal, hard);
  SetThreshold(light, normal, hard);

  // Keeps the cost of building the long report away from runs where debug logging is off.
  // Everything has been applied by this point, so the early return skips only the log.
  if (!core::GLog::IsLogLevelAllowed(core::LogLevel::Debug)) return;
  core::GLog::Debug(AppliedValuesReport());
}

namespace {

// A line of the applied-values report: its text, with {0}, {1}, ... standing for the values of
// the tuning keys it names, in order.
struct ReportLine {
  // A placeholder has a single digit, so a line can show at most ten values, and {0} refers to the
  // first entry of keys.
  const char* format;
  // These names must match the table's keys exactly, including the "Memory." prefix. A name that
  // matches nothing prints as "?".
  std::vector<const char*> keys;
};

// The tuning keys' lines before the daily UI policy's line, and after it. A key of the table that
// no line names gets a line of its own after these ("  <key without Memory.>=<value>").
const std::vector<ReportLine>& ReportLinesBeforePolicy() {
  static const std::vector<ReportLine> lines{
      {"  FullCleanPassCount={0}\n", {"Memory.FullCleanPassCount"}},
      {"  HardCleanCooldownSeconds={0}\n", {"Memory.HardCleanCooldownSeconds"}},
      {"  FullCleanCooldownSeconds={0}\n", {"Memory.FullCleanCooldownSeconds"}},
      {"  OperationTimeout Qex/Res={0}s/{1}s  ResumeGrace={2}s\n",
       {"Memory.QexAssetOperationTimeoutSeconds", "Memory.ResourcesOperationTimeoutSeconds",
        "Memory.ResumeCleanupGraceSeconds"}},
      {"  DeviceMemoryRatio Low/Medium/High={0}/{1}/{2}\n",
       {"Memory.LowDeviceMemoryRatio", "Memory.MediumDeviceMemoryRatio", "Memory.HighDeviceMemoryRatio"}},
      {"  QexAssetUnloadMaxSteps Light/Normal/Hard/Full={0}/{1}/{2}/{3}\n",
       {"Memory.LightCleanQexAssetUnloadMaxSteps", "Memory.NormalCleanQexAssetUnloadMaxSteps",
        "Memory.HardCleanQexAssetUnloadMaxSteps", "Memory.FullCleanQexAssetUnloadMaxSteps"}},
      {"  QexAssetUnloadSingleStepMaxDeeps={0}\n", {"Memory.QexAssetUnloadSingleStepMaxDeeps"}},
      {"  EnableFrameSlicedQexAssetUnload={0}\n", {"Memory.EnableFrameSlicedQexAssetUnload"}},
      {"  EnableBattlePrepareV2={0}\n", {"Memory.EnableBattlePrepareV2"}},
      {"  LuaGc Light/Normal/Hard/Full={0}/{1}/{2}/{3}\n",
       {"Memory.LightLuaGc", "Memory.NormalLuaGc", "Memory.HardLuaGc", "Memory.FullLuaGc"}},
      {"  ShrinkPoolSize Light/Normal/Hard={0}/{1}/{2}\n",
       {"Memory.LightCleanAssetManagerShrinkPoolSize", "Memory.NormalCleanAssetManagerShrinkPoolSize",
        "Memory.HardCleanAssetManagerShrinkPoolSize"}},
  };
  return lines;
}

const std::vector<ReportLine>& ReportLinesAfterPolicy() {
  static const std::vector<ReportLine> lines{
      {"  ContinuousQexUnload Enabled={0} Interval={1}s TriggeredMinInterval={2}s LoopsPerSession={3}\n",
       {"Memory.ContinuousQexUnloadEnabled", "Memory.ContinuousQexUnloadIntervalSeconds",
        "Memory.ContinuousQexUnloadTriggeredMinIntervalSeconds", "Memory.ContinuousQexUnloadMaxLoopsPerSession"}},
  };
  return lines;
}

// `format` with {i} replaced by values[i].
std::string FillLine(std::string_view format, const std::vector<std::string>& values) {
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Accepts exactly a brace, one digit and a brace. Other text, such as {10} or a lone brace, is
    // copied unchanged, and the length test keeps the look-ahead inside the format.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(format[i + 1] - '0');
      // An index without a value adds nothing, and the placeholder is still consumed.
      if (index < values.size()) text += values[index];
      // Together with the loop's own increment this moves past all three characters of the
      // placeholder.
      i += 2;
      continue;
    }
    text += format[i];
  }
  return text;
}

}  // namespace

std::string RuntimeMemorySystemMono::AppliedValuesReport() const {
  using core::FormatText;
  const std::vector<TuningKey>& keys = TuningKeys();
  // Runs parallel to the table and records which keys the fixed lines have shown, so that the last
  // loop can print the rest.
  std::vector<bool> reported(keys.size(), false);
  // Looks a key up by name and, as a side effect, marks it as reported. The search is linear,
  // which suits a small table and a report built only for debug logging.
  auto valueOf = [&](std::string_view name) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (name != keys[i].key) continue;
      reported[i] = true;
      return std::visit([&](const auto& target) { return FormatText("{0}", this->*target.member); },
                        keys[i].target);
    }
    return std::string("?");
  };
  auto appendLines = [&](std::string& text, const std::vector<ReportLine>& lines) {
    for (const ReportLine& line : lines) {
      std::vector<std::string> values;
      values.reserve(line.keys.size());
      // The values are pushed in the order of the line's keys, which is what ties {0}, {1} and so
      // on to them.
      for (const char* key : line.keys) values.push_back(valueOf(key));
      text += FillLine(line.format, values);
    }
  };

  std::string text = "[MemorySystem] HotUpdateConfig applied values:\n";
  appendLines(text, ReportLinesBeforePolicy());
  const DailyUiPolicy& policy = _dailyUiPolicy;
  text += FormatText("  DailyUiPolicy Enabled={0} Retain={1} ", policy.Enabled(),
                     policy.RetainPoolCount());
  text += FormatText("IdleGrace={0}s StepsPerSec={1} ", policy.IdleGraceSeconds(),
                     policy.StepsPerSecond());
  text += FormatText("ScanPerStep={0} ", policy.ScanCountPerStep());
  text += FormatText("MaxRelease Light/Normal/Hard={0}/{1}/{2}\n", policy.LightMaxReleasedPools(),
                     policy.NormalMaxReleasedPools(), policy.HardMaxReleasedPools());
  appendLines(text, ReportLinesAfterPolicy());
  constexpr std::string_view kPrefix = "Memory.";
  // Has to follow both appendLines calls, since those fill in the reported flags; earlier, it
  // would repeat keys that the later lines show. A new row in the table thus appears in the report
  // without a line of its own.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (reported[i]) continue;
    std::string_view name = keys[i].key;
    if (name.starts_with(kPrefix)) name.remove_prefix(kPrefix.size());
    text += "  " + std::string(name) + "=" +
            std::visit([&](const auto& target) { return FormatText("{0}", this->*target.member); }, keys[i].target) +
            "\n";
  }
  text += FormatText("  GCThreshold Light/Normal/Hard={0}/{1}/{2} (heapMb={3})", _softGCThreshold,
                     _normalGCThreshold, _hardGCThreshold, HeapLimitMB());
  return text;
}


// On a failed reload it returns false before touching any member, so the values in force stay.
// True means the overrides were applied, even if validation had to correct some of them.
bool RuntimeMemorySystemMono::ReloadHotUpdateConfigAndApply() {
  if (!HotUpdateConfig::TryReloadPreserveLastGood()) return false;
  ApplyHotUpdateOverrides();
  return true;
}

// A coroutine that tries to load the tuning file until it is there, the config reports a terminal
// state or the deadline passes. It uses this object again after each wait, so the object must
// outlive the routine.
engine::Routine RuntimeMemorySystemMono::LoadHotUpdateConfigDeferred() {
  const float deadline = Now() + kDeferredLoadSeconds;
  int attempts = 0;
  for (;;) {
    // Checked before each attempt, so no load starts after the deadline. The members are untouched
    // on this path.
    if (Now() >= deadline) {
      core::GLog::WarningFormat(
          "[MemorySystem] HotUpdateConfig not loaded after {0}s ({1} attempts); keeping the "
          "MemoryStartUp values",
          kDeferredLoadSeconds, attempts);
      co_return;
    }
    ++attempts;
    HotUpdateConfig::Load();
    // Tested before ShouldStopRetrying, so a config that is present gets applied even if retries
    // are to stop as well.
    if (HotUpdateConfig::HasConfig()) {
      ApplyHotUpdateOverrides();
      core::GLog::InfoFormat("[MemorySystem] HotUpdateConfig applied (attempt {0})", attempts);
      co_return;
    }
    // Ends the loop early when the config itself says further tries are pointless, instead of
    // polling until the deadline.
    if (HotUpdateConfig::ShouldStopRetrying()) {
      core::GLog::InfoFormat(
          "[MemorySystem] HotUpdateConfig terminal state after {0} attempts; stop retrying",
          attempts);
      co_return;
    }
    core::GLog::DebugFormat(
        "[MemorySystem] HotUpdateConfig retry {0}, HasConfig={1} AssetManager.IsInitialized={2}",
        attempts, HotUpdateConfig::HasConfig(), AssetManager::IsInitialized());
    engine::WaitForSecondsRealtime retry{kDeferredRetrySeconds};
    // The only suspension point. Without it the loop would run on without giving control back
    // until one of the exits is reached.
    co_await retry;
  }
}

}  // namespace vg::assets
