// The device performance level: detected once per runtime from the memory size (or an installed
// detector), overrides limited to Low, Mid and High with their change event, and the level
// names the asset manager puts into its cache keys.

#include "device/PerformanceSuggestion.h"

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

TEST(PerformanceLevelTest, LevelForMemoryAndNames) {
  struct Case {
    long long memoryMb;
    Level level;
    const char* name;
  };
  const Case cases[] = {{0, Level::Unknown, "Unknown"}, {-1, Level::Unknown, "Unknown"},
                        {2048, Level::Low, "Low"},      {4096, Level::Low, "Low"},
                        {4097, Level::Mid, "Mid"},      {6144, Level::Mid, "Mid"},
                        {6145, Level::High, "High"},    {16384, Level::High, "High"}};
  for (const Case& c : cases) {
    EXPECT_EQ(PerformanceSuggestion::LevelForMemory(c.memoryMb), c.level) << c.memoryMb;
    EXPECT_EQ(PerformanceLevelName(c.level), c.name);
  }
}

}  // namespace
}  // namespace vg::device
