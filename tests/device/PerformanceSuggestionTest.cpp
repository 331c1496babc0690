// The device performance level: detected once per runtime (here from an installed detector), overrides limited to Low, Mid and High with their change event, and the level
// names the asset manager puts into its cache keys.

#include "device/performance/PerformanceSuggestion.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineTest.h"

namespace vg::device {
namespace {

using Level = PerformanceSuggestion::PerformanceLevel;

class PerformanceSuggestionTest : public vg::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_Previous = PerformanceSuggestion::SetLevelDetector([this] {
      ++detections;
      return detected;
    });
  }
  void TearDown() override {
    PerformanceSuggestion::SetLevelDetector(std::move(m_Previous));
    EngineTest::TearDown();
  }

  Level detected = Level::Mid;
  int detections = 0;

 private:
  PerformanceSuggestion::LevelDetector m_Previous;
};

TEST_F(PerformanceSuggestionTest, DetectsOnceAndCaches) {
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Mid);
  detected = Level::Low;
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Mid);
  EXPECT_EQ(detections, 1);
}

TEST_F(PerformanceSuggestionTest, OverrideAcceptsOnlyLowMidAndHigh) {
  std::vector<Level> raised;
  auto handler = engine::Event<Level>::Handler([&](Level level) { raised.push_back(level); });
  PerformanceSuggestion::OnPerformanceLevelChanged().Add(handler);
  for (int level : {0, 4, -1, 3, 1}) PerformanceSuggestion::OverridePerformanceLevel(level);
  PerformanceSuggestion::OnPerformanceLevelChanged().Remove(handler);
  EXPECT_EQ(raised, (std::vector<Level>{Level::High, Level::Low}));
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Low);
  EXPECT_EQ(detections, 0);  // an override needs no detection
}

TEST_F(PerformanceSuggestionTest, EachRuntimeDetectsAgain) {
  PerformanceSuggestion::OverridePerformanceLevel(3);
  ShutDownRuntime();
  engine::Runtime fresh;
  EXPECT_EQ(PerformanceSuggestion::GetPerformanceLevel(), Level::Mid);
  EXPECT_EQ(detections, 1);
}

TEST(PerformanceLevelTest, Names) {
  EXPECT_EQ(PerformanceLevelName(Level::Unknown), "Unknown");
  EXPECT_EQ(PerformanceLevelName(Level::Low), "Low");
  EXPECT_EQ(PerformanceLevelName(Level::Mid), "Mid");
  EXPECT_EQ(PerformanceLevelName(Level::High), "High");
}

}  // namespace
}  // namespace vg::device
