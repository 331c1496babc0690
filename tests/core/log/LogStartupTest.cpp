/*
 * Runs a table of settings through the two static threshold functions and checks the log level
 * each gives; no log system is started.
 */
#include <gtest/gtest.h>

#include "core/log/GLog.h"
#include "core/log/LogStartup.h"

namespace vg::test {
namespace {

using core::LogLevel;
using core::LogSystem;

TEST(LogSystemThresholdTest, ConfigurationValuesMapToThresholds) {
  struct Case {
    int console;
    int file;
    bool perf;
    LogLevel wantConsole;
    LogLevel wantFile;
  };
  const Case cases[] = {
      {-1, -1, false, LogLevel::ALL, LogLevel::Info},    // the defaults: console off
      {0, 0, false, LogLevel::Debug, LogLevel::Debug},
      {4, 5, false, LogLevel::Fatal, LogLevel::ALL},
      {5, 6, false, LogLevel::ALL, LogLevel::Info},      // out of range
      {0, 0, true, LogLevel::ALL, LogLevel::Info},       // performance testing wins
  };
  for (const Case& c : cases) {
    // Both checks print only the configured number, so the two {0, 0} rows can be told apart only
    // by the level they expected.
    EXPECT_EQ(LogSystem::ConsoleThreshold(c.console, c.perf), c.wantConsole) << c.console;
    EXPECT_EQ(LogSystem::FileThreshold(c.file, c.perf), c.wantFile) << c.file;
  }
}

}  // namespace
}  // namespace vg::test
