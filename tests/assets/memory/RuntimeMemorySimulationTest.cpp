// Ten minutes of fake time with the memory system booted by the root object: used memory rises
// through the three thresholds and falls again, the platform warns of low memory twice, and the
// cleans, their cooldowns and the continuous unload follow the manager's rules.

#include <cmath>
#include <string>
#include <vector>

#include "assets/AssetTypes.h"
#include "assets/memory/MemorySystem.h"
#include "assets/memory/RuntimeMemoryTestFixture.h"
#include "core/startup/GameManager.h"

namespace vg::assets::test {
namespace {

enum class Outcome { None, Light, Normal, Hard };

const char* NameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Light: return "Light";
    case Outcome::Normal: return "Normal";
    case Outcome::Hard: return "Hard";
    default: return "None";
  }
}

struct Check {
  float now;
  std::int64_t reading;
  Outcome outcome;
};

// Used memory over the run: below every threshold, then above Light, Normal and Hard in turn,
// then falling back through Light to well below.
std::int64_t UsedMemoryAt(double seconds) {
  if (seconds < 45) return 400 * kMiB;
  if (seconds < 135) return 600 * kMiB;
  if (seconds < 225) return 850 * kMiB;
  if (seconds < 420) return 950 * kMiB;
  if (seconds < 480) return 700 * kMiB;
  return 300 * kMiB;
}

class RuntimeMemorySimulationTest : public RuntimeMemoryTest {
 protected:
  static constexpr double kDt = 0.05;

  void SetUp() override {
    RuntimeMemoryTest::SetUp();
    // The memory system makes its own component; the fixture's is not needed.
    engine::Object::DestroyImmediate(node.Get());
    RegisterAssetTypes();
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
    WriteResource("Settings/Startups/MemoryStartUp",
                  R"({"type": "MemoryStartUp", "m_Order": 5, "m_WakeupState": 1})");
    engine::MemoryCounters::SetSystemUsedMemorySource([this] {
      // The manager's "now" of this check: the clock does not move within a frame.
      readTimes.push_back(engine::Time::realtimeSinceStartup());
      return usedBytes;
    });
    engine::Ref<engine::Scenode> rootNode = engine::Scenode::Create("GameManager");
    auto* root = rootNode->AddComponent<core::GameManager>("Settings");
    for (const auto& system : root->Systems()) {
      if (auto memory = system.As<MemorySystem>()) memorySystem = memory;
    }
    ASSERT_TRUE(memorySystem);
    mono = memorySystem->Component();
    ASSERT_NE(mono, nullptr);
    mono->SetServices(RecordingServices());
  }

  // What the rules say a check with this reading at this time starts.
  Outcome Expected(const Check& check) {
    const float reading = static_cast<float>(check.reading);
    auto above = [&](int mb) { return reading > 1.0f * (static_cast<float>(mb) * 1048576.0f); };
    if (above(921)) {
      if (check.now - m_ModelLastHard < 60.0f) return Outcome::None;
      m_ModelLastHard = check.now;
      return Outcome::Hard;
    }
    if (above(819)) return Outcome::Normal;
    if (above(563)) return Outcome::Light;
    return Outcome::None;
  }

  engine::Ref<MemorySystem> memorySystem;
  std::vector<float> readTimes;

 private:
  float m_ModelLastHard = -INFINITY;
};

TEST_F(RuntimeMemorySimulationTest, CleansFollowTheCurveTheCooldownsAndTheOneActivityRule) {
  std::vector<Check> checks;
  std::vector<double> continuousStarts;
  std::vector<double> fullStarts;
  bool wasContinuous = false;
  bool wasFull = false;
  bool warnedOnce = false;
  bool warnedTwice = false;

  const int frames = static_cast<int>(600.0 / kDt);
  for (int i = 0; i < frames; ++i) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    usedBytes = UsedMemoryAt(now);
    if (!warnedOnce && now >= 330.0) {
      warnedOnce = true;
      engine::Runtime::Current().NotifyLowMemory();
    }
    if (!warnedTwice && now >= 360.0) {
      warnedTwice = true;
      engine::Runtime::Current().NotifyLowMemory();  // 30 s later: within the Full cooldown
    }
    const std::size_t readsBefore = readTimes.size();
    const std::size_t callsBefore = calls.size();
    const bool fullBefore = mono->IsFullCleaning();
    Step(kDt);

    const int running = (mono->IsRoutineCleaning() ? 1 : 0) + (mono->IsFullCleaning() ? 1 : 0) +
                        (mono->IsContinuousQexUnloading() ? 1 : 0);
    ASSERT_LE(running, 1) << "two activities at " << now << " s";

    if (readTimes.size() > readsBefore) {
      Outcome outcome = Outcome::None;
      for (std::size_t c = callsBefore; c < calls.size() && !fullBefore; ++c) {
        const std::string& text = calls[c].text;
        if (text == "LuaGc 512") outcome = Outcome::Light;
        if (text == "LuaGc 2048") outcome = Outcome::Normal;
        if (text == "LuaGc 0" && mono->IsRoutineCleaning()) outcome = Outcome::Hard;
        if (outcome != Outcome::None) break;
      }
      checks.push_back({readTimes.back(), usedBytes, outcome});
    }
    if (mono->IsContinuousQexUnloading() && !wasContinuous) continuousStarts.push_back(now);
    if (mono->IsFullCleaning() && !wasFull) fullStarts.push_back(now);
    wasContinuous = mono->IsContinuousQexUnloading();
    wasFull = mono->IsFullCleaning();
  }

  // The first frame reads once; then one check about every 30 s, later while blocked.
  ASSERT_GE(checks.size(), 17u);
  ASSERT_LE(checks.size(), 21u);
  checks.erase(checks.begin());
  int seen[4] = {};
  int hardHeldBack = 0;
  for (const Check& check : checks) {
    const Outcome expected = Expected(check);
    EXPECT_STREQ(NameOf(check.outcome), NameOf(expected))
        << "check at " << check.now << " s reading " << check.reading / kMiB << " MiB";
    ++seen[static_cast<int>(check.outcome)];
    if (check.reading > 921 * kMiB && check.outcome == Outcome::None) ++hardHeldBack;
    if (check.now >= 480.0f) {
      EXPECT_EQ(check.outcome, Outcome::None);
    }
  }
  EXPECT_GE(seen[static_cast<int>(Outcome::Light)], 4);   // rising and falling
  EXPECT_GE(seen[static_cast<int>(Outcome::Normal)], 2);
  EXPECT_GE(seen[static_cast<int>(Outcome::Hard)], 2);
  EXPECT_GE(hardHeldBack, 2);  // the Hard cooldown, with no fall back to Normal

  // Low memory: one Full clean right after the first warning; the second is inside its cooldown.
  ASSERT_EQ(fullStarts.size(), 1u);
  EXPECT_GE(fullStarts[0], 330.0);
  EXPECT_LT(fullStarts[0], 332.0);
  // (30.0 s, or a little less when the first one had to wait behind a continuous unload.)
  EXPECT_EQ(logs->Count("[FullClean] skipped by cooldown: elapsed="), 1);
  EXPECT_TRUE(logs->Contains("s < 60s"));

  // The continuous unload comes every 5 s, moved on only by the cleans in its way.
  ASSERT_GE(continuousStarts.size(), 100u);
  for (std::size_t i = 1; i < continuousStarts.size(); ++i) {
    const double gap = continuousStarts[i] - continuousStarts[i - 1];
    EXPECT_GE(gap, 5.0 - 1e-3) << "at " << continuousStarts[i];
    EXPECT_LE(gap, 7.0) << "at " << continuousStarts[i];
  }
}

}  // namespace
}  // namespace vg::assets::test
