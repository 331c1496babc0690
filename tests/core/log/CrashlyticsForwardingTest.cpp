/*
 * Checks what a log line goes through on its way to the crash report SDK: a filter on level and
 * availability, masking, a cut to 1024 UTF-16 units and a budget of 15000 units a minute. The
 * fixture records the forwarded lines in a fake SDK and moves time with a fake clock, so no test
 * has to wait. The switches and the budget are static and shared by the tests, which is why they
 * are reset around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/CrashlyticsLogBudget.h"
#include "core/log/LogSystem.h"
#include "engine/time/Clock.h"
#include "platform/sdk/CrashlyticsHelper.h"
#include "platform/sdk/FakeCrashReportSdk.h"
#include "platform/sdk/SdkHelper.h"

namespace vg::core {
namespace {

class CrashlyticsForwardingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CrashlyticsHelper::ResetForTests();
    platform::CrashlyticsHelper::SetEnabled(true);
    platform::SdkHelper::SetFireBaseSdkAvailable(true);
    LogSystem::CrashlyticsBudget().Reset();
  }
  void TearDown() override {
    platform::CrashlyticsHelper::ResetForTests();
    LogSystem::CrashlyticsBudget().Reset();
  }
  static void Forward(const std::string& message, LogLevel level = LogLevel::Error) {
    LogSystem::ForwardToCrashlytics(level, message);
  }
  std::size_t Forwarded() const { return sdk.Logs().size(); }

  // Declared before the ScopedClock built from it. Members are destroyed in reverse order, so the
  // clock outlives its installation.
  engine::FakeClock clock;
  engine::ScopedClock installed{clock};
  platform::FakeCrashReportSdk sdk;
};

// The empty Error line is dropped as well. "not ready" has a level that would pass, so only the
// unavailable SDK can hold it back.
TEST_F(CrashlyticsForwardingTest, OnlyInfoErrorAndFatalLinesOfAnAvailableSdkAreForwarded) {
  Forward("debug", LogLevel::Debug);
  Forward("warning", LogLevel::Warning);
  Forward("", LogLevel::Error);
  Forward("info", LogLevel::Info);
  Forward("fatal", LogLevel::Fatal);
  platform::SdkHelper::SetFireBaseSdkAvailable(false);
  Forward("not ready");
  EXPECT_EQ(sdk.Logs(), (std::vector<std::string>{"info", "fatal"}));
}

TEST_F(CrashlyticsForwardingTest, LinesAreMaskedBeforeTheyLeave) {
  Forward("login token=abc123 from 10.1.2.3");
  EXPECT_EQ(sdk.Logs(), (std::vector<std::string>{"login ************ from ********"}));
}

TEST_F(CrashlyticsForwardingTest, LongLinesAreCutTo1024TextUnits) {
  Forward(std::string(2000, 'x'));
  // A character outside the basic plane counts two units and is not split at the limit.
  Forward(std::string(1023, 'y') + "\xF0\x9F\x98\x80" + "z");
  const std::vector<std::string> logs = sdk.Logs();
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0], std::string(1024, 'x'));
  EXPECT_EQ(logs[1], std::string(1023, 'y'));
}

// Fourteen full lines use 14 * 1024 = 14336 units and a fifteenth would make 15360. It is dropped
// whole, not shortened to fit, which leaves 15000 - 14336 = 664 units.
TEST_F(CrashlyticsForwardingTest, AtMost15000UnitsAMinuteInASlidingWindow) {
  const std::string full(1024, 'x');
  for (int i = 0; i < 15; ++i) Forward(full);
  EXPECT_EQ(Forwarded(), 14u);  // the fifteenth would pass 15000
  clock.Advance(30.0);
  Forward(std::string(664, 'y'));  // exactly what is left
  EXPECT_EQ(Forwarded(), 15u);
  Forward("z");
  EXPECT_EQ(Forwarded(), 15u);

  clock.Advance(30.0);  // the first lines are exactly 60 s old: still inside the window
  Forward("z");
  EXPECT_EQ(Forwarded(), 15u);
  // Just past 60 s the first fourteen lines leave the window, while the 664 units spent at 30 s
  // stay. Again fourteen full lines fit, 664 + 14336 = 15000, so the total goes from 15 to 29.
  clock.Advance(0.001);
  for (int i = 0; i < 15; ++i) Forward(full);
  EXPECT_EQ(Forwarded(), 29u);  // 14336 freed, the 664 of the later line still counted
  EXPECT_EQ(LogSystem::CrashlyticsBudget().Used(), 15000);
}

// The units reported are those of the text kept, not the limit. For "a" and a two-unit character
// with a limit of 2, the pair would reach 3, so only "a" remains and the count is 1.
TEST(CrashlyticsLogBudgetTest, CutCountsUtf16Units) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string cut;
    std::size_t units;
  };
  const Case cases[] = {
      {"abc", 2, "ab", 2},
      {"\xE4\xB8\xAD\xE6\x96\x87", 1, "\xE4\xB8\xAD", 1},  // two CJK characters, one unit each
      {"a\xF0\x9F\x98\x80", 2, "a", 1},
      {"a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80", 3},
      {"\xFF\xFEz", 2, "\xFF\xFE", 2},  // stray bytes count one each
  };
  for (const Case& c : cases) {
    std::size_t units = 0;
    EXPECT_EQ(CrashlyticsLogBudget::CutToTextUnits(c.text, c.max, units), c.cut) << c.text;
    EXPECT_EQ(units, c.units) << c.text;
  }
}

}  // namespace
}  // namespace vg::core
