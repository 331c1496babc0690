#include "core/log/LogFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <mutex>
#include <sstream>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace vg::core {
namespace {

using namespace std::chrono_literals;

class LogFileWriterTest : public ::testing::Test {
 protected:
  LogFileWriter::ErrorReporter Recorder() {
    return [this](std::string_view message) {
      std::lock_guard lock(mutex);
      errors.emplace_back(message);
      if (signalled) return;
      signalled = true;
      firstErrorSeen.set_value();
    };
  }
  std::vector<std::string> Errors() {
    std::lock_guard lock(mutex);
    return errors;
  }

  test::TempDir dir;
  std::mutex mutex;
  std::vector<std::string> errors;
  bool signalled = false;  // guarded by mutex
  std::promise<void> firstErrorSeen;
  std::future<void> firstError = firstErrorSeen.get_future();
};

TEST_F(LogFileWriterTest, WritesMaskedLinesInOrderAndClosesOnStop) {
  const std::string path = dir.Join("Log/20260101000000.log");  // the folder is created on demand
  LogFileWriter writer(path, Recorder());
  ASSERT_TRUE(writer.Start());
  EXPECT_TRUE(writer.Enqueue({LogLevel::Debug, "one"}));
  EXPECT_TRUE(writer.Enqueue({LogLevel::Info, "token=secret"}));
  EXPECT_TRUE(writer.Enqueue({LogLevel::Warning, "three"}));
  EXPECT_TRUE(writer.Stop(3000ms));
  EXPECT_FALSE(writer.Enqueue({LogLevel::Error, "after stop"}));
  EXPECT_EQ(dir.Read("Log/20260101000000.log"), "one\n************\nthree\n");
  EXPECT_TRUE(Errors().empty());
}

// Lines that may wait are gathered before the writer wakes; an Error line wakes it at once and
// the lines written together are flushed together, so all four are in the file without a Stop.
TEST_F(LogFileWriterTest, AnErrorLineBringsTheGatheredLinesToTheFileWithoutAStop) {
  LogFileWriter writer(dir.Join("prompt.log"), Recorder());
  ASSERT_TRUE(writer.Start());
  for (const char* line : {"a", "b", "c"}) writer.Enqueue({LogLevel::Info, line});
  writer.Enqueue({LogLevel::Error, "d"});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (dir.Read("prompt.log") != "a\nb\nc\nd\n" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();  // waits for the writer thread, not for a time-out
  }
  EXPECT_EQ(dir.Read("prompt.log"), "a\nb\nc\nd\n");
  EXPECT_TRUE(writer.Stop(3000ms));
}

// Several producers handing in lines and taking back spare line buffers: every line arrives,
// each producer's lines in its order.
TEST_F(LogFileWriterTest, LinesOfSeveralThreadsAllArriveInEachThreadsOrder) {
  LogFileWriter writer(dir.Join("threads.log"), Recorder());
  ASSERT_TRUE(writer.Start());
  constexpr int kThreads = 4;
  constexpr int kLines = 2000;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&writer, t] {
      std::string spare;
      for (int i = 0; i < kLines; ++i) {
        std::string line = std::move(spare);
        line.assign("t" + std::to_string(t) + " " + std::to_string(i));
        writer.Enqueue({i % 100 == 0 ? LogLevel::Error : LogLevel::Info, std::move(line)}, &spare);
      }
    });
  }
  for (std::thread& producer : producers) producer.join();
  ASSERT_TRUE(writer.Stop(3000ms));
  std::vector<int> next(kThreads, 0);
  std::istringstream in(dir.Read("threads.log"));
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    const int t = line[1] - '0';
    ASSERT_EQ(line, "t" + std::to_string(t) + " " + std::to_string(next[t])) << "line " << count;
    ++next[t];
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogFileWriterTest, AFileOpenedAgainIsAppendedTo) {
  dir.Write("run.log", "earlier\n");
  for (const char* line : {"first", "second"}) {
    LogFileWriter writer(dir.Join("run.log"), Recorder());
    ASSERT_TRUE(writer.Start());
    writer.Enqueue({LogLevel::Error, line});
    ASSERT_TRUE(writer.Stop(3000ms));
  }
  EXPECT_EQ(dir.Read("run.log"), "earlier\nfirst\nsecond\n");
}

TEST_F(LogFileWriterTest, AFailingLineIsReportedAndTheNextLineReopensTheFile) {
  const std::string path = dir.Join("blocked.log");
  std::filesystem::create_directories(path);  // a folder where the file should be: open fails
  LogFileWriter writer(path, Recorder());
  ASSERT_TRUE(writer.Start());
  writer.Enqueue({LogLevel::Error, "lost"});
  firstError.wait();
  std::filesystem::remove(path);
  writer.Enqueue({LogLevel::Error, "written"});
  ASSERT_TRUE(writer.Stop(3000ms));

  EXPECT_EQ(dir.Read("blocked.log"), "written\n");
  const std::vector<std::string> reported = Errors();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("[LogSystem] Failed to write log file: " + path), std::string::npos);
}

TEST_F(LogFileWriterTest, APersistentFailureIsReportedOnceAndTheThreadGoesOn) {
  LogFileWriter writer("/dev/full", Recorder());  // every write fails with "no space"
  ASSERT_TRUE(writer.Start());
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(writer.Enqueue({LogLevel::Fatal, "line"}));
  EXPECT_TRUE(writer.Stop(3000ms));
  EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace vg::core
