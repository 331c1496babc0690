/*
 * Checks which files the log clean-up deletes from a folder, given a total to keep and an age in
 * days. Only names in the log file pattern take part. Expired ones go, then the oldest beyond the
 * total, with at most a hundred deletions in a run. The fixture fixes the date at 18 December 2026
 * and fills a temporary folder, so the outcome depends on file names and not on the host's clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "core/log/LogFileCleaner.h"
#include "core/log/LogSystemTestFixture.h"
#include "engine/time/WallClock.h"
#include "support/LogLines.h"

namespace vg::test {
namespace {

namespace fs = std::filesystem;
using core::LogFileCleaner;

// The false cases each break one rule: 13 digits, another extension, a letter among the digits, or
// text after ".log".
TEST(LogFileNameTest, OnlyFourteenDigitsAndDotLogInAnyCaseCount) {
  const std::pair<const char*, bool> cases[] = {
      {"20261211000000.log", true},  {"2026121100000.log", false}, {"20261211000000.txt", false},
      {"20261211000000.LOG", true},  {"2026121100000a.log", false}, {"20261211000000.log.bak", false},
      {"notes.txt", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(LogFileCleaner::IsValidLogFileName(name), valid) << name;
}

class LogFileCleanupTest : public LogSystemTest {
 protected:
  void SetUp() override {
    LogSystemTest::SetUp();
    // With no offset, local time equals the clock's time, so the dates in the file names mean the
    // same on every host.
    clock.SetLocalOffsetSeconds(0);
    // 18 December 2026, 12:00 local time.
    clock.SetUnixMillis(engine::WallClock::ToUnixMillis({2026, 12, 18, 12, 0, 0, 0}));
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    folder = data.Join("persistent/Log");
    fs::create_directories(folder);
  }
  // A file of the given name in the log folder.
  std::string Touch(const std::string& name) {
    const std::string path = folder + "/" + name;
    data.Write("persistent/Log/" + name, "x\n");
    return path;
  }
  // `count` valid, unexpired log files of runs on 17 December, oldest first by name.
  void TouchRuns(int count) {
    // The fixed part has nine digits and the counter five, which makes the 14 a valid name needs;
    // i = 30 gives 20261217100030.log. From i = 60 the last two digits are no longer real seconds,
    // yet the tests expect such files to be counted as well.
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "202612171%05d.log", i);
      Touch(name);
    }
  }
  std::vector<std::string> Remaining() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator returns entries in no particular order, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder;
};

TEST_F(LogFileCleanupTest, TheNameDateDecidesExpiryNotTheFileTimes) {
  const std::string expired = Touch("20261210235959.log");
  const std::string kept = Touch("20261211000000.log");
  Touch("20261201000000.LOG");
  Touch("2026120100000.log");   // not a log file name: never touched
  Touch("notes.txt");
  // The file times say the opposite of the names.
  fs::last_write_time(expired, fs::file_time_type::clock::now());
  fs::last_write_time(kept, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));

  // Seven days back from the 18th is the 11th, counted in whole days: the file of 11 December
  // 00:00:00 stays although it is older than 7 * 24 hours at noon. The one a second earlier goes,
  // as does the upper-case .LOG file.
  LogFileCleaner::CleanOldLogs(folder, 100, 7);
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"2026120100000.log", "20261211000000.log", "notes.txt"}));
}

TEST_F(LogFileCleanupTest, TheOldestBeyondTheTotalAreDeleted) {
  TouchRuns(130);
  LogFileCleaner::CleanOldLogs(folder, 100, 7);
  const std::vector<std::string> left = Remaining();
  ASSERT_EQ(left.size(), 100u);
  // 130 - 100 = 30 files are surplus, numbers 0 to 29, so number 30 is the oldest one left.
  EXPECT_EQ(left.front(), "20261217100030.log");
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, "[LogSystem]"), 0);
}

// 250 files are 150 above the total, but the run stops after 100 deletions. 150 remain, still more
// than the total asked for, and the message says so.
TEST_F(LogFileCleanupTest, AtMostAHundredDeletionsPerCleanUp) {
  TouchRuns(250);
  LogFileCleaner::CleanOldLogs(folder, 100, 7);
  EXPECT_EQ(Remaining().size(), 150u);
  EXPECT_TRUE(logs->Contains(
      "[LogSystem] Reached maximum delete attempts limit. Some log files may not be cleaned up."));
}

// A total of 0 or a negative age rejects the whole run, so even the file from 2020 stays, making 3
// + 1 = 4.
TEST_F(LogFileCleanupTest, AnInvalidConfigurationDeletesNothing) {
  TouchRuns(3);
  Touch("20200101000000.log");
  LogFileCleaner::CleanOldLogs(folder, 0, 7);
  LogFileCleaner::CleanOldLogs(folder, 1, -1);
  EXPECT_EQ(Remaining().size(), 4u);
  EXPECT_TRUE(logs->Contains("[LogSystem] Invalid log cleanup configuration: TotalAmount=0, ExpireDays=7"));
  EXPECT_TRUE(logs->Contains("[LogSystem] Invalid log cleanup configuration: TotalAmount=1, ExpireDays=-1"));
}

// The exact list also expects no file for the new run at this point.
TEST_F(LogFileCleanupTest, StartingTheLogSystemCleansItsFolder) {
  Touch("20261201000000.log");
  Touch("20261218000000.log");
  Start(core::LogLevel::ALL, core::LogLevel::Debug);
  EXPECT_EQ(Remaining(), (std::vector<std::string>{"20261218000000.log"}));
}

}  // namespace
}  // namespace vg::test
