// The log uploader against a loopback collection server: what a run sends and in which order,
// the request's headers and body, the day's record of sent files, failures, the three callers,
// and runs replaced or cut short while a post is in flight.

#include "core/log/UploadLocalLogFilesToServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UploadBodyCodec.h"
#include "core/log/GLog.h"
#include "core/log/upload/LogUploadSettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "support/EngineTest.h"
#include "support/EveryLogLine.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::core {
namespace {

namespace fs = std::filesystem;
// Serves both as the start of the names that count as today's and as the key of the day's record.
constexpr const char* kToday = "20260101";  // the fake clock's date

// Points the one shared uploader at a temporary log folder and a loopback server that records each
// request before it answers. The handlers run on the server's threads, so what they share with the
// test must stand concurrent use; that is why the status is atomic.
class UploadLocalLogFilesToServerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterLogUploadTypes();
    GLog::SetConsoleLogLevel(LogLevel::Debug);
    engine::SystemInfo::SetDeviceName("Test Phone");
    UploadLocalLogFilesToServer::SetDeviceIdProvider([] { return std::string("device-42"); });
    engine::StoredSettings::SetString("player_uid", "p-7");
    auto collect = [this](const httplib::Request& req, httplib::Response& res) {
      http.Record(req);
      res.status = status.load();
      res.set_content("ok", "text/plain");
    };
    http.server().Post("/upload", collect);
    http.server().Post("/common", collect);
    http.server().Post("/test", collect);
    // Records the request and then holds the answer back, which keeps a post in flight for as long
    // as a test needs it.
    http.server().Post("/stall", [this](const httplib::Request& req, httplib::Response& res) {
      http.Record(req);
      http.WaitUntilReleased();
    });
    http.Start();
    logFolder = data.Join("persistent/Log");
    uploader().logFilePath = logFolder;
  }

  void TearDown() override {
    UploadLocalLogFilesToServer::SetDeviceIdProvider(nullptr);
    // Lets go of a handler that is still stalled, which would otherwise keep its server thread
    // waiting while the server is being destroyed.
    http.Release();
    EngineTest::TearDown();
  }

  static UploadLocalLogFilesToServer& uploader() { return UploadLocalLogFilesToServer::Instance(); }

  // Writes a log file last written `secondsAgo` before now.
  void WriteLog(const std::string& name, const std::string& content, int secondsAgo = 0) {
    fs::create_directories(logFolder);
    const std::string path = logFolder + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    // Set by hand because the upload order follows the write time, and files written one after
    // another could get the same one. This is the real file clock; only the dates in the names
    // belong to the fake clock.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
  }

  bool RunUntilIdle() {
    // Both flags are needed: reading can be over while a post is still pending.
    return test::RunFramesUntil(clock, [] { return !uploader().isProcessingFiles() && !uploader().isUploading(); });
  }

  // Gives the names in the order in which the requests reached the server, failed and stalled ones
  // included.
  std::vector<std::string> PostedNames() const {
    std::vector<std::string> names;
    for (const auto& request : http.Requests()) names.push_back(request.Header("fileName"));
    return names;
  }

  bool Logged(const std::string& text) const {
    for (const std::string& message : logs->Messages()) {
      if (message.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::atomic<int> status{200};
  std::string logFolder;
  // Declared last so its threads stop before the fields they read go away.
  test::LoopbackHttpServer http;
};

TEST_F(UploadLocalLogFilesToServerTest, TenNewestOfTodaysFilesAreSentOnceADay) {
  // Created before the first run, so that the check for the device id at the end covers the lines
  // of both runs.
  test::EveryLogLine lines;
  std::vector<std::string> newestFirst;
  // File 12 is 720 seconds old and file 01 only 60, so the names run against the age and an order
  // by name would not pass for newest first.
  for (int i = 12; i >= 1; --i) {
    const std::string name = std::string(kToday) + "0900" + (i < 10 ? "0" : "") + std::to_string(i) + ".log";
    WriteLog(name, "[Info][time]第" + std::to_string(i) + "行\n" + std::string(i * 100, 'a' + i), i * 60);
  }
  for (int i = 1; i <= 12; ++i) {
    newestFirst.push_back(std::string(kToday) + "0900" + (i < 10 ? "0" : "") + std::to_string(i) + ".log");
  }
  // Written last and dated now, this is the newest file in the folder; only the date in its name
  // keeps it out.
  WriteLog("20251231235959.log", "yesterday");
  // A folder whose name starts with today's date must not be taken for a log file.
  fs::create_directories(logFolder + "/" + kToday + "folder");

  uploader().SetUploadUrl(http.Url("/upload"), http.Url("/common"));
  ASSERT_TRUE(RunUntilIdle());

  // Files 01 to 10; 11 and 12 are the oldest and fall outside the limit of ten.
  const std::vector<std::string> expected(newestFirst.begin(), newestFirst.begin() + 10);
  EXPECT_EQ(PostedNames(), expected);
  for (const auto& request : http.Requests()) {
    SCOPED_TRACE(request.Header("fileName"));
    EXPECT_EQ(request.path, "/upload");
    EXPECT_EQ(request.Header("Content-Type"), "text/plain");
    EXPECT_EQ(request.Header("deviceId"), "device-42");
    EXPECT_EQ(request.Header("deviceName"), "Test Phone");
    EXPECT_EQ(request.Header("puid"), "p-7");
    std::ifstream file(logFolder + "/" + request.Header("fileName"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Compared with the bytes on disk, so the body must carry the whole file unchanged.
    EXPECT_EQ(test::DecodeUploadBody(request.body), bytes);
  }
  // The day's record is one string, the sent names joined by ";" in the order of sending.
  std::string joined;
  for (const std::string& name : expected) joined += (joined.empty() ? "" : ";") + name;
  EXPECT_EQ(engine::StoredSettings::GetString(kToday), joined);
  EXPECT_TRUE(Logged("[Upload] 所有文件上传完成"));

  // The same day again: the ten newest are sent, the two older ones are not considered.
  uploader().ManualUploadLogToServer();
  ASSERT_TRUE(RunUntilIdle());
  // The server records requests for every path, so ten in total means that the second run posted
  // nothing to /common either.
  EXPECT_EQ(http.Requests().size(), 10u);
  EXPECT_TRUE(Logged("[UploadLocalLogFilesToServer] no need "));
  // The device id travels in the request headers only, never in a log line.
  EXPECT_FALSE(lines.LinesWith("[Upload] send request: ").empty());
  // The check before this one shows that the capture did see the request lines, so an empty result
  // means that the id was left out of them.
  EXPECT_EQ(lines.LinesWith("device-42"), std::vector<std::string>{});
}

TEST_F(UploadLocalLogFilesToServerTest, FailedPostLeavesTheFileForTheNextRun) {
  test::RefusingPort refusing;
  struct Case {
    const char* file;
    std::string url;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {"20260101100000.log", http.Url("/upload"), 500, "HTTP/1.1 500 Internal Server Error"},
      {"20260101110000.log", refusing.Url("/upload"), 200, "Cannot connect to destination host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Leaves the new file as the only candidate of this case.
    fs::remove_all(logFolder);
    WriteLog(c.file, "content of " + std::string(c.file));
    status = c.status;
    uploader().Send(c.url);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(Logged(std::string("[Upload] 上传失败: ") + c.file + " - " + c.error));
    // A name enters the record only after its post succeeded, which is what lets the next run
    // offer the file again.
    EXPECT_EQ(engine::StoredSettings::GetString(kToday).find(c.file), std::string::npos);

    status = 200;
    uploader().Send(http.Url("/upload"));
    ASSERT_TRUE(RunUntilIdle());
    // The server has also recorded the post it answered with 500, so the last entry is the one
    // that belongs to the retry.
    EXPECT_EQ(PostedNames().back(), c.file) << "offered again";
    EXPECT_NE(engine::StoredSettings::GetString(kToday).find(c.file), std::string::npos);
  }
}

TEST_F(UploadLocalLogFilesToServerTest, EachCallerUsesItsUrlAndEmptyFilesAreSkipped) {
  // The test caller takes its address from this settings asset and not from the URLs given to
  // SetUploadUrl.
  WriteResource(LogUploadSettings::kAssetPath,
                R"({"type": "LogUploadSettings", "m_TestUploadUrl": ")" + http.Url("/test") + R"("})");
  WriteLog("20260101000001.log", "");
  WriteLog("20260101000002.log", "\xEF\xBB\xBF");
  WriteLog("20260101000003.log", "real");

  // The empty first URL starts no run, but the second one is still kept: the manual upload that
  // follows posts to it.
  uploader().SetUploadUrl("", http.Url("/common"));
  EXPECT_FALSE(uploader().isProcessingFiles()) << "an empty URL starts nothing";
  uploader().ManualUploadLogToServer();
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(http.Requests().size(), 1u);
  EXPECT_EQ(http.Requests()[0].path, "/common");
  EXPECT_EQ(PostedNames(), (std::vector<std::string>{"20260101000003.log"}));
  EXPECT_TRUE(Logged("[ReadFile] 空文件: " + logFolder + "/20260101000001.log"));
  EXPECT_TRUE(Logged("[ReadFile] 空内容: " + logFolder + "/20260101000002.log"));
  // The two skipped files are not entered as sent.
  EXPECT_EQ(engine::StoredSettings::GetString(kToday), "20260101000003.log");

  WriteLog("20260101000004.log", "for the test endpoint");
  uploader().ManualTestLogToServer();
  ASSERT_TRUE(RunUntilIdle());
  // One request more than before: the third file is already in the record, so this run sends only
  // the fourth and appends its name.
  ASSERT_EQ(http.Requests().size(), 2u);
  EXPECT_EQ(http.Requests()[1].path, "/test");
  EXPECT_EQ(engine::StoredSettings::GetString(kToday), "20260101000003.log;20260101000004.log");
}

TEST_F(UploadLocalLogFilesToServerTest, NewRunReplacesOneWhosePostIsStalled) {
  WriteLog("20260101120000.log", "stalled first");
  uploader().Send(http.Url("/stall"));
  // The reader thread ends a moment after it queued the only file; a run still reading refuses
  // a new one, so wait for both the post and the end of reading.
  ASSERT_TRUE(test::RunFramesUntil(
      clock, [&] { return http.Requests().size() == 1 && !uploader().isProcessingFiles(); }));
  EXPECT_TRUE(uploader().isUploading()) << "reading is over, the post is pending";

  // The first post is still held by the server here, so the new run has to drop it instead of
  // waiting for its answer.
  uploader().Send(http.Url("/upload"));
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(http.Requests().size(), 2u);
  EXPECT_EQ(http.Requests()[1].path, "/upload");
  // The name stands in the record once, from the second run; the replaced post adds nothing.
  EXPECT_EQ(engine::StoredSettings::GetString(kToday), "20260101120000.log");
}

TEST_F(UploadLocalLogFilesToServerTest, DestroyedUploaderAbortsItsPostAndRecordsNothing) {
  WriteLog("20260101130000.log", "never answered");
  uploader().Send(http.Url("/stall"));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return http.Requests().size() == 1; }));
  engine::Object::Destroy(uploader().node());
  // The first frames let the destruction take effect while the post is in flight. After the
  // release, the next ones give a late answer time to arrive, so a callback that was still
  // attached would have its chance to write the record.
  Frames(3);
  http.Release();
  Frames(3);
  // Asks for the key itself, so even an empty record would fail the test.
  EXPECT_FALSE(engine::StoredSettings::HasKey(kToday));
}

TEST_F(UploadLocalLogFilesToServerTest, InstanceIsCreatedOnceOnItsOwnNode) {
  UploadLocalLogFilesToServer& first = uploader();
  EXPECT_EQ(&first, &uploader());
  EXPECT_EQ(first.node()->GetName(), "UploadLocalLogFilesToServer");
  // SetUp has already created the instance, so the one line counted here comes from there and both
  // calls above must add none.
  EXPECT_EQ(logs->Count("[Singleton] 创建新实例: UploadLocalLogFilesToServer"), 1);
}

}  // namespace
}  // namespace vg::core
