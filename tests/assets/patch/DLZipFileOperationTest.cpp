/*
 * Drives a zip patch download against a loopback HTTP server and checks what it leaves on disk, in
 * its callbacks and in the log. The fixture builds an archive in memory and serves it to the
 * operation, whose Update runs once per frame of the fake clock until the awaited condition holds.
 * Tests shape a run beforehand, through the bytes already in the temp file, the config and the
 * stall and range switches that the server handlers read. The cases cover resuming, verification,
 * extraction, aborting and exhausted retries. The old version.txt holding "2" shows whether a
 * failed run touched the installed patch.
 */
#include "assets/patch/DLZipFileOperation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "assets/patch/Md5File.h"
#include "assets/patch/support/ZipFixture.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::assets {
namespace {

namespace fs = std::filesystem;

// Serves one archive at "/patch.zip"; the server library answers "Range: bytes=N-" with 206 and
// the rest of the archive, unless `ignoreRange`: then every answer is a 200 with the whole
// archive. Request number `stallRequest` (0-based) sends the archive up to offset `stallAt` and
// then hangs until the server is released.
class DLZipFileOperationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Random bytes hardly compress, so the archive stays near 200 KiB and every stall offset used
    // below falls inside it.
    payload = test::RandomBytes(200 * 1024, 7);
    archive = test::BuildZip({{"assets/", "", test::ZipFixtureEntry::Kind::Folder},
                              {"assets/payload.bin", payload},
                              {"version.txt", "3"}});
    data.Write("save/patch/version.txt", "2");  // the previous patch
    http.server().Get("/patch.zip", [this](const httplib::Request& request, httplib::Response& response) {
      http.Record(request);
      // Counts from 0, so the default stallRequest of -1 matches no request and the whole archive
      // is sent.
      const int number = requestCount++;
      const std::size_t stop = number == stallRequest ? stallAt : archive.size();
      auto provide = [this, stop](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        // Offsets are absolute positions in the archive, also for a ranged request. The handler
        // blocks here with the connection open, so the client sees silence rather than an error,
        // and returning false afterwards ends the answer unfinished.
        if (offset >= stop) {
          http.WaitUntilReleased();
          return false;
        }
        // Capping at stop makes the stall exact to the byte: with stallAt 32891 the server sends
        // eight chunks of 4096 and then one of 123.
        const std::size_t chunk = std::min({length, stop - offset, std::size_t{4096}});
        sink.write(archive.data() + offset, chunk);
        return true;
      };
      if (!ignoreRange) return response.set_content_provider(archive.size(), "application/zip", provide);
      // A chunked body is left alone by the server library's range handling.
      response.status = 200;
      response.set_chunked_content_provider(
          "application/zip", [this, provide](std::size_t offset, httplib::DataSink& sink) {
            // A chunked provider is given no length, so the remainder is worked out here. Without
            // the done() call at the end the client would never see the body finish.
            if (offset < archive.size()) return provide(offset, archive.size() - offset, sink);
            sink.done();
            return true;
          });
    });
    http.server().Get("/expired.zip", [this](const httplib::Request& request, httplib::Response& response) {
      http.Record(request);
      response.status = 416;
    });
    // Started last, because the handlers read the archive from the server's threads as soon as
    // requests arrive.
    http.Start();
  }

  // Hash and size are taken from the archive as it is at the call, so a test that swaps the
  // archive must do so before calling this.
  ZipDownloaderConfig Config() {
    ZipDownloaderConfig config;
    config.FileCode = *Md5HexOfFile(WriteScratch(archive));
    config.FileSize = static_cast<std::int32_t>(archive.size());
    config.DownloadFinishCallback = [this](const DownloadFinishRecord& record) { finishes.push_back(record); };
    config.DownloadErrorCallback = [this](const DownloadErrorRecord& record) { errors.push_back(record); };
    return config;
  }

  std::string WriteScratch(const std::string& bytes) {
    scratch.Write("archive.zip", bytes);
    return scratch.Join("archive.zip");
  }

  // Starts the operation but does not update it; progress needs RunUntil or RunToEnd. Temp-file
  // content and server switches must be in place before this call.
  std::unique_ptr<DLZipFileOperation> Make(ZipDownloaderConfig config, const std::string& path = "/patch.zip") {
    auto operation = std::make_unique<DLZipFileOperation>(http.Url(path), SavePath(), "patch.zip",
                                                          "final.zip", std::move(config));
    operation->Start();
    return operation;
  }

  // Updates before testing the condition in each frame. dt is fake seconds per frame: the default
  // keeps timeouts far off while real network bytes arrive, and 0.5 reaches them in few frames.
  // The frame limit stops a run whose condition never holds.
  bool RunUntil(DLZipFileOperation& operation, const std::function<bool()>& done, double dt = kFrame) {
    return test::RunFramesUntil(clock, [&] {
      operation.Update();
      return done();
    }, test::kDefaultMaxFrames, dt);
  }
  bool RunToEnd(DLZipFileOperation& operation, double dt = kFrame) {
    return RunUntil(operation, [&] { return operation.IsDone(); }, dt);
  }

  std::string SavePath() const { return data.Join("save/patch"); }
  std::string TempPath() const { return data.Join("persistent/loadTemp/patch.zip"); }

  test::TempDir scratch;
  std::string payload;
  std::string archive;
  // Atomic because server threads increment it while the test thread may reset it.
  std::atomic<int> requestCount{0};
  bool ignoreRange = false;
  int stallRequest = -1;
  std::size_t stallAt = 0;
  std::vector<DownloadFinishRecord> finishes;
  std::vector<DownloadErrorRecord> errors;
  // Declared last so it stops (and its threads stop reading the archive) before the data goes.
  test::LoopbackHttpServer http;
};

// The parameter is the temp-file length an earlier run left behind (0: none).
class DLZipFileOperationResumeTest : public DLZipFileOperationTest,
                                     public testing::WithParamInterface<std::size_t> {};

// The request stalls 32891 bytes behind its starting point: at 32891 for a fresh download, at
// 135291 when 102400 bytes were already there. The retry must ask from that offset, which proves
// that the bytes of the timed-out request were kept and counted.
TEST_P(DLZipFileOperationResumeTest, TimedOutRequestKeepsItsBytesAndTheRetryResumesBehindThem) {
  const std::size_t startAt = GetParam();
  if (startAt > 0) data.Write("persistent/loadTemp/patch.zip", archive.substr(0, startAt));
  stallRequest = 0;
  stallAt = startAt + 32 * 1024 + 123;  // off the server's chunk size
  auto operation = Make(Config());

  // In short frames the whole prefix arrives long before the inactivity timeout.
  ASSERT_TRUE(RunUntil(*operation, [&] { return operation->DownloadedBytes() == std::int64_t(stallAt); }));
  // Half-second frames now carry the fake clock past the inactivity timeout. The retry is request
  // number 1, which does not stall.
  ASSERT_TRUE(RunToEnd(*operation, 0.5));

  EXPECT_EQ(operation->status(), EOperationStatus::Succeed) << operation->error();
  const auto requests = http.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // A fresh download sends no Range header at all, rather than one starting at zero.
  EXPECT_EQ(requests[0].Header("Range"), startAt > 0 ? "bytes=" + std::to_string(startAt) + "-" : "");
  EXPECT_EQ(requests[1].Header("Range"), "bytes=" + std::to_string(stallAt) + "-");
  EXPECT_TRUE(logs->Contains("Download request timeout : " + http.Url("/patch.zip")));
  EXPECT_TRUE(logs->Contains("[DLZipFileOperation] CreateWebRequest local file size " +
                             std::to_string(stallAt)));
  EXPECT_EQ(data.Read("save/patch/assets/payload.bin"), payload);  // whole, or the MD5 had failed
  EXPECT_EQ(data.Read("save/patch/version.txt"), "3");
  EXPECT_FALSE(fs::exists(TempPath()));
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_TRUE(finishes[0].succeeded);
  EXPECT_EQ(finishes[0].fileName, "final.zip");
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(FreshOrResumed, DLZipFileOperationResumeTest, testing::Values(0u, 100u * 1024u));

TEST_F(DLZipFileOperationTest, WholeArchiveAnswerToARangeRequestRestartsTheTempFileAtByteZero) {
  // The whole answer is written from the start of the temp file, not behind the part there: a
  // complete one succeeds with its one request; one cut short leaves its own prefix, the retry
  // asks for the rest and is answered whole again.
  struct Case {
    const char* label;
    int stallRequest;
    std::vector<std::string> ranges;  // of the requests, in order
  };
  // The interrupted case tells overwriting from appending: 32768 bytes written from byte zero make
  // the retry ask for bytes=32768-, while appending them to the 1000 already there would give
  // bytes=33768-.
  const Case cases[] = {
      {"complete answer", -1, {"bytes=1000-"}},
      {"interrupted answer", 0, {"bytes=1000-", "bytes=32768-"}},
  };
  ignoreRange = true;
  stallAt = 32 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The server's request log keeps growing across the cases, so each case looks only at entries
    // from this index on.
    const std::size_t seen = http.Requests().size();
    data.Write("persistent/loadTemp/patch.zip", archive.substr(0, 1000));
    finishes.clear();
    // Restarts the numbering so that stallRequest 0 means the first request of this case.
    requestCount = 0;
    stallRequest = c.stallRequest;
    auto operation = Make(Config());
    ASSERT_TRUE(RunToEnd(*operation, 0.5));

    EXPECT_EQ(operation->status(), EOperationStatus::Succeed) << operation->error();
    const auto requests = http.Requests();
    ASSERT_EQ(requests.size(), seen + c.ranges.size());
    for (std::size_t i = 0; i < c.ranges.size(); ++i) EXPECT_EQ(requests[seen + i].Header("Range"), c.ranges[i]);
    EXPECT_FALSE(logs->Contains("Verify temp file failed"));
    EXPECT_EQ(data.Read("save/patch/assets/payload.bin"), payload);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_TRUE(finishes[0].succeeded);
  }
}

// A temp file that already has the configured size goes straight to verification; the new
// version.txt shows that extraction followed.
TEST_F(DLZipFileOperationTest, CompleteTempFileIsVerifiedWithoutARequest) {
  data.Write("persistent/loadTemp/patch.zip", archive);
  auto operation = Make(Config());
  ASSERT_TRUE(RunToEnd(*operation));
  EXPECT_EQ(operation->status(), EOperationStatus::Succeed) << operation->error();
  EXPECT_TRUE(http.Requests().empty());
  EXPECT_EQ(data.Read("save/patch/version.txt"), "3");
}

TEST_F(DLZipFileOperationTest, Md5MismatchDeletesTheTempFileAndFailsWithoutRetry) {
  ZipDownloaderConfig config = Config();
  // Has the length of an MD5 in hex, so the run gets past the empty-code check and downloads, and
  // fails only when the hashes are compared.
  config.FileCode = std::string(32, '0');
  auto operation = Make(std::move(config));
  ASSERT_TRUE(RunToEnd(*operation));

  EXPECT_EQ(operation->status(), EOperationStatus::Failed);
  EXPECT_EQ(operation->error(), "Failed to verify file : " + TempPath() + " ! ErrorCode : FileCrcError");
  EXPECT_FALSE(fs::exists(TempPath()));
  EXPECT_EQ(http.Requests().size(), 1u);
  ASSERT_EQ(errors.size(), 1u);
  // The step tells where a run failed: 0 while downloading, 1 at verification, 2 at extraction, as
  // the other tests here show.
  EXPECT_EQ(errors[0].step, 1);
  EXPECT_EQ(errors[0].errorCode, 200);
  // A failed run reports through both callbacks, the error one with the details and the finish one
  // with succeeded false.
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FALSE(finishes[0].succeeded);
  EXPECT_EQ(data.Read("save/patch/version.txt"), "2");
}

TEST_F(DLZipFileOperationTest, EmptyFileCodeFailsBeforeDownloading) {
  ZipDownloaderConfig config = Config();
  config.FileCode.clear();
  auto operation = Make(std::move(config));
  ASSERT_TRUE(RunToEnd(*operation));

  EXPECT_EQ(operation->status(), EOperationStatus::Failed);
  EXPECT_TRUE(http.Requests().empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].errorText, "File code is empty, the archive cannot be verified");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FALSE(finishes[0].succeeded);
}

TEST_F(DLZipFileOperationTest, ZipSlipArchiveFailsAtExtractionAndKeepsThePreviousPatch) {
  // Replaced before Config(), so size and MD5 match and the run reaches extraction. The valid
  // entry comes first on purpose: version.txt must still read "2" afterwards, so entries ahead of
  // a refused one may not reach the save folder either.
  archive = test::BuildZip({{"version.txt", "3"}, {"../escaped.txt", "x"}});
  auto operation = Make(Config());
  ASSERT_TRUE(RunToEnd(*operation));

  EXPECT_EQ(operation->status(), EOperationStatus::Failed);
  EXPECT_EQ(operation->error(), "解压失败");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].step, 2);
  EXPECT_EQ(data.Read("save/patch/version.txt"), "2");
  // Where "../escaped.txt" would land when resolved against save/patch.
  EXPECT_FALSE(fs::exists(data.Join("save/escaped.txt")));
  EXPECT_TRUE(logs->Contains("Extract zip failed: 解压失败, Refused zip entry"));
}

TEST_F(DLZipFileOperationTest, AbortDuringDownloadEndsTheOperationAndKeepsTheReceivedBytes) {
  data.Write("persistent/loadTemp/patch.zip", archive.substr(0, 1000));
  stallRequest = 0;
  // The stall holds the request open at 51200 bytes, so the download cannot complete before Abort
  // is called.
  stallAt = 50 * 1024;
  auto operation = Make(Config());
  // The count includes the 1000 bytes from the earlier run, so anything above that means this
  // request has delivered data.
  ASSERT_TRUE(RunUntil(*operation, [&] { return operation->DownloadedBytes() > 1000; }));

  const std::int64_t received = operation->DownloadedBytes();
  operation->Abort();
  EXPECT_EQ(operation->status(), EOperationStatus::Failed);
  EXPECT_EQ(operation->steps(), DLZipFileOperation::ESteps::Done);
  // Further frames and an Update after the abort must neither add to the temp file nor revive the
  // operation.
  Frames(3);
  operation->Update();
  // Everything received stays, so a later operation resumes from here.
  EXPECT_EQ(data.Read("persistent/loadTemp/patch.zip"), archive.substr(0, static_cast<std::size_t>(received)));
  // Unlike a failure, an abort does not call the finish callback.
  EXPECT_TRUE(finishes.empty());
  EXPECT_EQ(data.Read("save/patch/version.txt"), "2");
}

TEST_F(DLZipFileOperationTest, RetriesExhaustedWith416DeleteTheTempFile) {
  data.Write("persistent/loadTemp/patch.zip", archive.substr(0, 10));
  ZipDownloaderConfig config = Config();
  // One retry on top of the first attempt gives the two requests expected below, yet only the
  // final failure is recorded as an error.
  config.FailedTryAgain = 1;
  auto operation = Make(std::move(config), "/expired.zip");
  ASSERT_TRUE(RunToEnd(*operation, 0.5));

  EXPECT_EQ(operation->status(), EOperationStatus::Failed);
  EXPECT_EQ(http.Requests().size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].errorCode, 416);
  EXPECT_EQ(errors[0].step, 0);
  // A 416 rejects the requested range, which comes from the temp file's length. Keeping those 10
  // bytes would make a later run ask for the same range again.
  EXPECT_FALSE(fs::exists(TempPath()));
  EXPECT_TRUE(logs->Contains("Temporary file deleted due to error code 416"));
  EXPECT_TRUE(logs->Contains("Try again download. Failure reason: "));
}

}  // namespace
}  // namespace vg::assets
