// Reading one log file for upload: the body round-trips, locked files are retried with growing
// waits, and every other failure is logged and gives no body.

#include "core/log/upload/LogFileEncoder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/log/GLog.h"
#include "core/log/upload/LogUploadEncoding.h"
#include "support/EngineTest.h"
#include "UploadBodyCodec.h"

namespace vg::core {
namespace {

using engine::ReadFileResult;
using engine::ReadFileStatus;

// Builds a failed read; the content stays empty, and the encoder has the status and the code to
// choose between a retry and giving up.
ReadFileResult Failure(ReadFileStatus status, int code, std::string error) {
  ReadFileResult result;
  result.status = status;
  result.errorCode = code;
  result.error = std::move(error);
  return result;
}

ReadFileResult Content(std::string text) {
  ReadFileResult result;
  result.status = ReadFileStatus::Ok;
  result.content = std::move(text);
  return result;
}

// The encoders call back into this fixture, so none may outlive its test. Encoders made in one
// test also share the script, the recorded waits and the read count, which go on growing until the
// test resets them.
class LogFileEncoderTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GLog::SetConsoleLogLevel(LogLevel::Debug);
  }

  // An encoder whose reads give `results` in turn and whose waits are recorded, not slept.
  LogFileEncoder Scripted(std::vector<ReadFileResult> results) {
    // Takes the place of the script of any earlier encoder.
    m_Results = std::move(results);
    return LogFileEncoder([this](int ms) { sleeps.push_back(ms); },
                          [this](const std::string&) {
                            ReadFileResult next = m_Results.front();
                            // The last result is never removed and answers all further reads, so a
                            // script needs at least one entry but not one for each retry.
                            if (m_Results.size() > 1) m_Results.erase(m_Results.begin());
                            ++reads;
                            return next;
                          });
  }

  std::vector<int> sleeps;
  int reads = 0;

 private:
  std::vector<ReadFileResult> m_Results;
};

TEST_F(LogFileEncoderTest, EncodingRoundTripsBytesAsTheyAre) {
  // Mixes multi-byte characters, two bytes that are not valid UTF-8 and a long run of one letter,
  // so a conversion of the text on the way would show.
  std::string bytes = "[Info][2026-01-01 00:00:00:0000]启动\n\xff\xfe not UTF-8\n";
  bytes += std::string(300000, 'x');
  const std::string body = LogUploadEncoding::Base64(LogUploadEncoding::Gzip(bytes));
  // Rules out line breaks inside the Base64 text as well.
  EXPECT_EQ(body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(test::DecodeUploadBody(body), bytes);
  // Two bytes are 16 bits, which need three characters of 6 bits and one "=" to fill the group of
  // four.
  EXPECT_EQ(LogUploadEncoding::Base64("ab"), "YWI=");

  // A byte-order mark is not part of the text.
  auto encoder = Scripted({Content("\xEF\xBB\xBFtext")});
  // With value_or a missing body shows as a failed comparison instead of an exception.
  EXPECT_EQ(test::DecodeUploadBody(encoder.ReadAndEncode("p").value_or("")), "text");
}

TEST_F(LogFileEncoderTest, LockedFileIsTriedThreeTimesWithGrowingWaits) {
  // The code is what marks the file as locked: the same status with EIO, in the next test, gets a
  // single read and no wait.
  const auto locked = Failure(ReadFileStatus::Error, EAGAIN, "p: Resource temporarily unavailable");
  auto encoder = Scripted({locked, locked, locked});
  EXPECT_FALSE(encoder.ReadAndEncode("/logs/a.log").has_value());
  EXPECT_EQ(reads, 3);
  // Three reads have two waits between them, 100 ms and then 200 ms; after the third failure the
  // encoder gives up without waiting.
  EXPECT_EQ(sleeps, (std::vector<int>{100, 200}));
  EXPECT_TRUE(logs->Contains("[ReadFile] 文件锁定，重试 1/3 (100ms): /logs/a.log"));
  EXPECT_TRUE(logs->Contains("[ReadFile] 文件锁定，重试 2/3 (200ms): /logs/a.log"));
  EXPECT_TRUE(logs->Contains("[ReadFile] 文件锁定超过重试次数: /logs/a.log"));

  // The next encoder records into the same list, so the waits of the first one have to go.
  sleeps.clear();
  auto recovering = Scripted({locked, Content("later")});
  EXPECT_EQ(test::DecodeUploadBody(recovering.ReadAndEncode("/logs/b.log").value_or("")), "later");
  EXPECT_EQ(sleeps, (std::vector<int>{100}));
}

TEST_F(LogFileEncoderTest, OtherOutcomesGiveNoBodyWithTheirLine) {
  struct Case {
    ReadFileResult read;
    const char* line;
  };
  // A file of no bytes and one with only a byte-order mark get different lines, because the second
  // turns out empty only once the mark is taken off.
  const Case cases[] = {
      {Failure(ReadFileStatus::NotFound, ENOENT, "gone"), "[ReadFile] 文件不存在: f.log"},
      {Failure(ReadFileStatus::AccessDenied, EACCES, "denied"), "[ReadFile] 无访问权限: f.log"},
      {Content(""), "[ReadFile] 空文件: f.log"},
      {Content("\xEF\xBB\xBF"), "[ReadFile] 空内容: f.log"},
      {Failure(ReadFileStatus::TooLarge, EFBIG, "f.log: File too large"),
       "[ReadFile] 文件错误: f.log - std::system_error: f.log: File too large"},
      {Failure(ReadFileStatus::Error, EIO, "f.log: Input/output error"),
       "[ReadFile] 文件错误: f.log - std::system_error: f.log: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Clears the messages so that a line from an earlier case cannot satisfy this one; the
    // threshold is set again after the reset of GLog.
    logs->Clear();
    GLog::ResetForTests();
    GLog::SetConsoleLogLevel(LogLevel::Debug);
    auto encoder = Scripted({c.read});
    EXPECT_FALSE(encoder.ReadAndEncode("f.log").has_value());
    // None of these outcomes is retried, so one read and no wait is the whole run.
    EXPECT_EQ(reads, 1);
    reads = 0;
    bool found = false;
    for (const std::string& message : logs->Messages()) found = found || message.find(c.line) != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_TRUE(sleeps.empty());
  }
}

}  // namespace
}  // namespace vg::core
