#include "core/util/TimeUtility.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/time/Clock.h"

namespace vg::core {
namespace {

TEST(TimeUtilityTest, FormatsDurationsInChinese) {
  const struct {
    float seconds;
    const char* expected;
  } cases[] = {
      {0.0f, "0秒"},
      {0.2f, "1秒"},
      {59.2f, "60秒"},  // rounded up, never carried into a minute
      {60.0f, "1分钟 0秒"},
      {125.0f, "2分钟 5秒"},
      {3599.5f, "59分钟 60秒"},
      {3600.0f, "1小时 0秒"},
      {3725.0f, "1小时 2分钟 5秒"},
      {86400.0f, "1天 0秒"},
      {90061.0f, "1天 1小时 1分钟 1秒"},
      {-5.5f, "-5秒"},
      {-0.5f, "0秒"},
      {std::numeric_limits<float>::quiet_NaN(), "0秒"},
      {std::numeric_limits<float>::infinity(), "0秒"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeUtility::Format(c.seconds), c.expected) << c.seconds;
  }
}

TEST(TimeUtilityTest, HugeDurationsPrintTheirWholeDayCount) {
  const std::string text = TimeUtility::Format(1e12f);
  EXPECT_EQ(text.rfind("1157407", 0), 0u) << text;
  EXPECT_NE(text.find("天 "), std::string::npos) << text;
}

class TimeUtilityClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2026-01-01 20:30:05.007 UTC
    clock.SetUnixMicros((1767225600LL + 20 * 3600 + 30 * 60 + 5) * 1000000LL + 7000 + 400);
  }
  engine::FakeClock clock;
  engine::ScopedClock installed{clock};
};

TEST_F(TimeUtilityClockTest, ReadsNowFromTheEngineClock) {
  EXPECT_EQ(TimeUtility::UnixTimeStamp(), 1767225600LL + 73805);
  EXPECT_EQ(TimeUtility::CurrentMilliseconds(), (1767225600LL + 73805) * 1000 + 7);
  EXPECT_NEAR(TimeUtility::Current(), 1767225600.0 + 73805.0074, 1e-6);
}

TEST_F(TimeUtilityClockTest, UtcTimeMovedToAnOffset) {
  const struct {
    int offset;
    const char* expected;
  } cases[] = {
      {8, "2026-01-02 04:30:05.007"},
      {0, "2026-01-01 20:30:05.007"},
      {-21, "2025-12-31 23:30:05.007"},
      {24 * 59, "2026-03-01 20:30:05.007"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeUtility::GetUtcTimeToOffset(c.offset), c.expected) << c.offset;
}

TEST_F(TimeUtilityClockTest, TimesBeforeTheEpochFormatToo) {
  clock.SetUnixMillis(-1);
  EXPECT_EQ(TimeUtility::GetUtcTimeToOffset(0), "1969-12-31 23:59:59.999");
}

}  // namespace
}  // namespace vg::core
