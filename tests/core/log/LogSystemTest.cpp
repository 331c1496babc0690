/*
 * Drives a started log system through GLog, the engine's logger and direct calls, and compares
 * what reaches the log file, the captured console and the fake crash reporter. The usual path is
 * Start with a console and a file threshold, some logging, then StopAndReadLines, which quits the
 * system before it reads, so the file is complete. ALL as the console threshold keeps the console
 * quiet while the file is under test. The engine's logger, GLog's events and the crash reporter's
 * switch are shared by the whole process, so destroying the system has to undo what starting it
 * changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "core/log/LogSystemTestFixture.h"
#include "engine/log/Logger.h"
#include "support/LogLines.h"

namespace vg::test {
namespace {

using core::GLog;
using core::LogLevel;

constexpr const char* kTime = "2026-01-01 08:00:00:1234";  // the fake clock's start, UTC+8, +0.12345 s

TEST_F(LogSystemTest, OneFilePerRunNamedByItsLocalStartTimeWithTheLineFormat) {
  Start(LogLevel::ALL, LogLevel::Debug);
  EXPECT_EQ(system->currentLogPath(), data.Join("persistent/Log/20260101080000.log"));
  // The file was named at the start, so moving the clock changes only the time inside the lines:
  // 0.12345 s shows as the four digits 1234.
  clock.Advance(0.12345);
  GLog::InfoFormat("[Net] retry {0} of {1}", 2, 5);
  // A line feed inside a message is written as it is and the prefix is not repeated, so this one
  // message fills two lines of the file.
  GLog::Error("two\nlines");
  EXPECT_EQ(StopAndReadLines(), (std::vector<std::string>{
                                    std::string("[Info][") + kTime + "][Net] retry 2 of 5",
                                    std::string("[Error][") + kTime + "]two",
                                    "lines",
                                }));
}

TEST_F(LogSystemTest, FileLinesAreMaskedAndCountedBeforeMasking) {
  Start(LogLevel::ALL, LogLevel::Debug);
  GLog::Info("password=hunter2 at https://example.com/x");
  const std::vector<std::string> lines = StopAndReadLines();
  ASSERT_EQ(lines.size(), 1u);
  // The search starts at index 7, past the bracket that closes the level, and so finds the one
  // after the time. Masking keeps lengths: 16 asterisks for the password pair, 21 for the address.
  EXPECT_EQ(lines[0].substr(lines[0].find(']', 7) + 1), "**************** at *********************");
  // The counter equals the length of the line without its line feed.
  EXPECT_EQ(system->curFileSize(), static_cast<std::int64_t>(lines[0].size()));
}

TEST_F(LogSystemTest, TheFileThresholdDecidesWhichLevelsAreWritten) {
  Start(LogLevel::ALL, LogLevel::Info);
  GLog::Debug("d");
  GLog::Warning("w");  // Warning ranks below Info
  GLog::Info("i");
  GLog::Error("e");
  GLog::Fatal("f");
  std::vector<std::string> levels;
  for (const std::string& line : StopAndReadLines()) levels.push_back(line.substr(0, line.find(']') + 1));
  EXPECT_EQ(levels, (std::vector<std::string>{"[Info]", "[Error]", "[Fatal]"}));
}

TEST_F(LogSystemTest, GLogLinesReachConsoleFileAndCrashReporterEachOnce) {
  // With the reporter available, its log shows which lines were really passed on to it.
  platform::SdkHelper::SetFireBaseSdkAvailable(true);
  Start(LogLevel::Debug, LogLevel::Debug);
  GLog::Info("from glog");
  GLog::Fatal("fatal from glog");  // comes back through the engine's message event: dropped there
  EXPECT_EQ(logs->Messages(), (std::vector<std::string>{"from glog", "fatal from glog"}));
  EXPECT_EQ(sdk.Logs(), (std::vector<std::string>{"from glog", "fatal from glog"}));
  const std::vector<std::string> lines = StopAndReadLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("]from glog"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("[Fatal][", 0), 0u);
}

TEST_F(LogSystemTest, EngineLinesPassTheSameThresholdsButNeverReachTheCrashReporter) {
  // The reporter is switched on here so that its empty log means the lines were held back, not
  // that there was nobody to receive them.
  platform::SdkHelper::SetFireBaseSdkAvailable(true);
  Start(LogLevel::Warning, LogLevel::Debug);
  engine::Debug::Log("engine log");          // Debug: file only
  engine::Debug::LogWarning("engine warning");
  engine::Debug::LogWarning("engine warning");  // a repeat reaches nothing
  EXPECT_EQ(logs->Count("engine log"), 0);
  EXPECT_EQ(CountOf(*logs, engine::LogType::Warning, "engine warning"), 1);
  EXPECT_TRUE(sdk.Logs().empty());
  const std::vector<std::string> lines = StopAndReadLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("[Debug][", 0), 0u);
  EXPECT_NE(lines[0].find("]engine log"), std::string::npos);
  EXPECT_EQ(lines[1].rfind("[Warning][", 0), 0u);
}

TEST_F(LogSystemTest, EngineExceptionsAndAssertionsBecomeOneFatalLineEach) {
  Start(LogLevel::ALL, LogLevel::Fatal);
  engine::Debug::LogException(std::runtime_error("boom"));
  // Raised on the event directly, so no handler call is involved. The text and the two-line stack
  // trace are joined by a line feed and take three lines, which with the exception's two make
  // five.
  engine::Logger::MessageReceived().Invoke("assertion failed", "at Foo()\nat Bar()", engine::LogType::Assert);
  engine::Logger::MessageReceived().Invoke("plain message", "", engine::LogType::Log);  // ignored
  const std::vector<std::string> lines = StopAndReadLines();
  // The engine raises its message event before it calls the handler: the event writes the
  // exception (with its empty stack trace on the next line) and the handler leaves it out.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].rfind("[Fatal][", 0), 0u);
  EXPECT_NE(lines[0].find("][BriselException] boom"), std::string::npos);
  EXPECT_EQ(lines[1], "");
  EXPECT_NE(lines[2].find("][BriselException] assertion failed"), std::string::npos);
  EXPECT_EQ(lines[3], "at Foo()");
  EXPECT_EQ(lines[4], "at Bar()");
}

TEST_F(LogSystemTest, ExceptionsHandedToTheHandlerAreWrittenWithTheirType) {
  Start(LogLevel::ALL, LogLevel::Fatal);
  // Calling the handler itself passes by the message event, so here the handler writes the line,
  // with the exception's type in front and no second line for a stack trace.
  system->LogException(std::runtime_error("direct"), nullptr);
  const std::vector<std::string> lines = StopAndReadLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("]std::runtime_error: direct"), std::string::npos);
}

TEST_F(LogSystemTest, LinesThatWouldPassTheSizeLimitAreDropped) {
  // Start() leaves no room between Init and OnStart, so its steps are written out here to put the
  // small limit in place before the system starts.
  startup = engine::Object::Create<core::LogStartup>();
  system = engine::Object::Create<core::LogSystem>();
  system->Init(*startup);
  system->FILE_SIZE = 100;
  GLog::SetFileLogLevel(LogLevel::Debug);
  system->OnStart();
  // The prefix takes 32 bytes: 7 for "[Info][", 24 for the time and 1 for the closing bracket. So
  // 60 + 32 = 92 fits into 100, while even an empty message would bring the total to 92 + 32 =
  // 124.
  GLog::Info(std::string(60, 'a'));  // 92 bytes with its prefix
  GLog::Info(std::string(10, 'b'));  // would make 134: dropped
  GLog::Info("c");                   // 33 more would pass it too
  GLog::Info("");                    // as would the bare prefix
  const std::vector<std::string> lines = StopAndReadLines();
  ASSERT_EQ(lines.size(), 1u);
  // Dropped lines add nothing to the count.
  EXPECT_EQ(system->curFileSize(), 92);
}

TEST_F(LogSystemTest, WithoutEnoughFreeStorageNothingIsWrittenButTheRestWorks) {
  // Replaces the plentiful storage from SetUp, and must come before Start, where the system
  // decides whether to create its writer thread.
  FreeStorage(40LL * 1048576);
  platform::SdkHelper::SetFireBaseSdkAvailable(true);
  Start(LogLevel::Debug, LogLevel::Debug);
  EXPECT_FALSE(system->HasLogThread());
  GLog::Info("console only");
  EXPECT_EQ(logs->Count("console only"), 1);
  EXPECT_EQ(sdk.Logs(), (std::vector<std::string>{"console only"}));
  system->OnQuit();
  EXPECT_FALSE(std::filesystem::exists(system->currentLogPath()));
}

TEST_F(LogSystemTest, StartingPublishesTheFileToTheCrashReporterAndTeardownRestoresTheEngine) {
  // Taken before Start, which installs another handler, so that the end of the test can check that
  // this very object is back.
  engine::ILogHandler* before = &engine::Logger::Handler();
  platform::SdkHelper::SetFireBaseSdkAvailable(true);
  Start(LogLevel::ALL, LogLevel::Debug);
  EXPECT_TRUE(GLog::ImmediateWriteLog());
  EXPECT_EQ(sdk.CustomKeys().at("log_file_name"), "20260101080000.log");
  EXPECT_EQ(sdk.CustomKeys().at("log_file_path"), data.Join("persistent/Log"));
  EXPECT_NE(&engine::Logger::Handler(), before);

  engine::Object::DestroyImmediate(system.Get());
  EXPECT_EQ(&engine::Logger::Handler(), before);
  // A subscription left behind in either event would call into a destroyed system at the next log
  // line.
  EXPECT_TRUE(GLog::writeFileAction().Empty());
  EXPECT_TRUE(GLog::OnLogEmitted().Empty());
  EXPECT_FALSE(platform::CrashlyticsHelper::IsEnabled());
}

TEST_F(LogSystemTest, LinesFromManyThreadsAllReachTheFile) {
  Start(LogLevel::ALL, LogLevel::Debug);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) GLog::InfoFormat("thread {0} line {1}", t, i);
    });
  }
  // All threads are joined before the system quits, so each of the 4 * 50 lines has been logged by
  // then. Only the number is checked, since the threads may interleave in any order.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(StopAndReadLines().size(), 200u);
}

}  // namespace
}  // namespace vg::test
