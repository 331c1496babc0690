// The patch transfer workers against a loopback server: resume, retries, time-outs on the fake
// clock, cancellation during a stalled read, the shared speed limit, MD5 checks and unpacking.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "assets/patch/support/ZipFixture.h"
#include "core/log/GLog.h"
#include "engine/base/Failure.h"
#include "engine/device/NetworkReachability.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "engine/threading/TaskPool.h"
#include "startup/patch/DownloadSpeedLimiter.h"
#include "startup/patch/MD5Verifier.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/patch/PatchUnzipTask.h"
#include "startup/support/ResumeAnswers.h"
#include "startup/support/TransferQuiet.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;
using engine::NetworkReachability;
using engine::ScopedReachability;
using test::LoopbackHttpServer;
using test::ServeOptions;

// Exercises the downloader, the speed limiter, the MD5 verifier and the unpacker, and judges them
// by callbacks, results, the files left behind and the requests the server recorded. A worker is
// built, started with Wait and then given frames until IsDone, because retry pauses, time-outs and
// limiter waits are counted on a fake clock that moves with the frames. The limiter is shared by
// the whole process, so the transfer fixture switches it off before a test and on again
// afterwards. Expected digests are computed through a temporary file, since the verifier's hash
// function takes a path.
std::string Md5Of(const std::string& bytes) {
  test::TempDir dir;
  dir.Write("f", bytes);
  return MD5Verifier::CalculateMD5(dir.Join("f"), {});
}

// Gives -1 when the size cannot be read, so that a missing file differs from an empty one, whose
// size is 0. The error-status test needs that difference.
std::int64_t SizeOf(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

class PatchTransferTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);  // lets the log capture see GLog lines
    // Tests start without a limit, and those about the limit switch it on themselves. The setting
    // is static, so TearDown has to restore it.
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);
  }
  void TearDown() override {
    // The stall is released before the wait because a body the server still holds back could keep
    // a transfer open. Transfers have to be over before the base fixture is torn down.
    http.ReleaseStall();
    test::WaitForTransfersToEnd();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  // Serves `size` random bytes under /patch.zip.
  void Serve(std::size_t size, ServeOptions options = {}) {
    body = std::make_shared<const std::string>(test::RandomBytes(size, 7));
    md5 = Md5Of(*body);
    http.ServeFile("/patch.zip", body, std::move(options));
    http.Start();
  }

  // Call Serve first: body is null and md5 is empty until then. The retries argument counts
  // attempts in total, so 3 leads to three requests when each one fails.
  DownloadConfig2 Config(int retries = 1) const {
    DownloadConfig2 config;
    config.SilenceRetryCount = retries;
    config.RemoteFileSize = static_cast<std::int64_t>(body->size());
    config.RemoteFileMD5 = md5;
    return config;
  }

  std::string SavePath() const { return data.Join("loadTemp/patch.zip"); }

  // The frame limit turns a worker that never finishes into a failed assertion instead of a test
  // that hangs.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    return test::RunFramesUntil(clock, done, maxFrames);
  }

  LoopbackHttpServer http;
  std::shared_ptr<const std::string> body;
  std::string md5;
};

TEST_F(PatchTransferTest, FreshDownloadMovesTheFileIntoPlaceAndReportsProgressOnTheWorker) {
  Serve(300 * 1024);
  std::vector<int> starts;
  // Progress is reported from the worker's thread while this thread runs frames, hence the atomic.
  std::atomic<std::int64_t> lastProgress{0};
  std::vector<std::shared_ptr<DownloadResult2>> finished;
  DownloadCallbackConfig callbacks;
  callbacks.OnStartDownload = [&](const std::string&, int attempt) { starts.push_back(attempt); };
  callbacks.OnDownloadProgress = [&](const std::string&, DownloadProgressInfo p) { lastProgress = p.DownloadedBytes; };
  callbacks.OnDownloadFinished = [&](const std::string&, auto result) { finished.push_back(result); };
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), Config(3), callbacks);
  downloader->Wait();
  ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));

  EXPECT_TRUE(downloader->IsTaskSuccess());
  EXPECT_EQ(starts, std::vector<int>{2});  // the loop counts the attempt before reporting it
  EXPECT_EQ(lastProgress.load(), static_cast<std::int64_t>(body->size()));
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0]->FilePath, SavePath());
  EXPECT_EQ(MD5Verifier::CalculateMD5(SavePath(), {}), md5);
  // The bytes are collected under a temporary name that contains the MD5 and moved when complete,
  // so no second copy may remain.
  EXPECT_FALSE(fs::exists(PatchDownloader::TempPathOf(SavePath(), md5)));
  const auto requests = http.Requests();
  ASSERT_EQ(requests.size(), 1u);
  // With nothing on disk yet, the whole file is requested, without a range.
  EXPECT_FALSE(requests[0].HasHeader("Range"));
  EXPECT_EQ(requests[0].Header("User-Agent"), "mrkt");
  EXPECT_EQ(requests[0].Header("Accept"), "*/*");
}

TEST_F(PatchTransferTest, DroppedConnectionResumesWithARangeAndLeftoversOfAnotherMd5AreDeleted) {
  const std::size_t size = 500 * 1024;
  ServeOptions drop;
  // Two fifths of 512,000 bytes is 204,800, so the second request has to ask for "bytes=204800-".
  drop.dropAtByte = static_cast<std::int64_t>(size * 2 / 5);
  Serve(size, drop);
  // The first leftover belongs to this archive but to another MD5, so its bytes can't be continued
  // and it has to go. The second belongs to a different archive, whose own download may still
  // resume it, so it must stay.
  data.Write("loadTemp/patch.zip_0123456789abcdef0123456789abcdef.tmp", "old version");
  data.Write("loadTemp/other.zip_0123456789abcdef0123456789abcdef.tmp", "another archive");

  DownloadCallbackConfig callbacks;
  // The second attempt finds a healthy server.
  callbacks.OnStartDownload = [&](const std::string&, int attempt) {
    // Attempt numbers are reported from 2 upwards, so 3 is the second attempt.
    if (attempt == 3) http.SetServeOptions({});
  };
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), Config(3), callbacks);
  downloader->Wait();
  ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));

  ASSERT_TRUE(downloader->IsTaskSuccess()) << downloader->Result()->ErrorMsg();
  EXPECT_FALSE(fs::exists(data.Join("loadTemp/patch.zip_0123456789abcdef0123456789abcdef.tmp")));
  EXPECT_TRUE(fs::exists(data.Join("loadTemp/other.zip_0123456789abcdef0123456789abcdef.tmp")));
  const auto requests = http.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].HasHeader("Range"));
  EXPECT_EQ(requests[1].Header("Range"), "bytes=" + std::to_string(size * 2 / 5) + "-");
  EXPECT_EQ(MD5Verifier::CalculateMD5(SavePath(), {}), md5);
}

TEST_F(PatchTransferTest, TempFileOfTheExpectedSizeIsMovedWithoutARequest) {
  Serve(1000);
  // The file already has the expected 1000 bytes, so there is nothing left to ask the server for.
  data.Write("loadTemp/patch.zip_" + md5 + ".tmp", *body);
  std::vector<DownloadProgressInfo> progress;
  int starts = 0;
  DownloadCallbackConfig callbacks;
  callbacks.OnStartDownload = [&](const std::string&, int) { ++starts; };
  callbacks.OnDownloadProgress = [&](const std::string&, DownloadProgressInfo p) { progress.push_back(p); };
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), Config(), callbacks);
  downloader->Wait();
  ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
  EXPECT_TRUE(downloader->IsTaskSuccess());
  EXPECT_EQ(starts, 0);
  // One report of 1000 out of 1000 bytes still brings a progress display to its end, although no
  // attempt was started.
  EXPECT_EQ(progress, (std::vector<DownloadProgressInfo>{{1000, 1000, 0.0f}}));
  EXPECT_TRUE(http.Requests().empty());
  EXPECT_EQ(SizeOf(SavePath()), 1000);
}

TEST_F(PatchTransferTest, ErrorStatusOnEveryAttemptPausesAfterEachAndReportsOnce) {
  ServeOptions options;
  // The server uses up one status per request, so three entries cover all three attempts.
  options.statuses = {404, 404, 404};
  Serve(1000, options);
  int finishedCalls = 0;
  DownloadCallbackConfig callbacks;
  callbacks.OnDownloadFinished = [&](const std::string&, auto) { ++finishedCalls; };
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), Config(3), callbacks);
  const double started = clock.MonotonicSeconds();
  downloader->Wait();
  ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
  // The last failure is followed by a pause too: pausing only between the attempts would add up to
  // 4 s.
  EXPECT_GE(clock.MonotonicSeconds() - started, 6.0);  // three pauses of 2 s
  EXPECT_EQ(http.Requests().size(), 3u);
  // The finish callback belongs to the whole download, not to a single attempt.
  EXPECT_EQ(finishedCalls, 1);
  const auto result = downloader->Result();
  EXPECT_FALSE(result->Success());
  EXPECT_EQ(result->ErrorCode, 404);
  EXPECT_NE(result->ErrorMsg().find("[HTTP_404]"), std::string::npos) << result->ErrorMsg();
  EXPECT_EQ(SizeOf(PatchDownloader::TempPathOf(SavePath(), md5)), 0);  // created before the request
  EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(PatchTransferTest, StalledReadTimesOutOnTheFakeClockAndTheNextAttemptResumes) {
  const std::size_t size = 200 * 1024;
  ServeOptions stall;
  // The stall comes after 102,400 of 204,800 bytes. The time-out must keep that half, as the
  // second request starts at exactly this offset.
  stall.stallAtByte = 100 * 1024;
  Serve(size, stall);
  DownloadCallbackConfig callbacks;
  callbacks.OnStartDownload = [&](const std::string&, int attempt) {
    if (attempt == 3) http.SetServeOptions({});
  };
  DownloadConfig2 config = Config(2);
  // These are 5 seconds of engine time, which pass as frames run, so the test need not wait that
  // long in real time.
  config.ReadTimeout = 5;
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), config, callbacks);
  downloader->Wait();
  ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
  ASSERT_TRUE(downloader->IsTaskSuccess()) << downloader->Result()->ErrorMsg();
  EXPECT_TRUE(logs->Contains("timeout after on read data after 5s"));
  const auto requests = http.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Header("Range"), "bytes=102400-");
  EXPECT_EQ(MD5Verifier::CalculateMD5(SavePath(), {}), md5);
}

TEST_F(PatchTransferTest, CancelDuringAStalledReadEndsTheWorkerAtOnceAndKeepsTheTempFileForResume) {
  const std::size_t size = 300 * 1024;
  ServeOptions stall;
  stall.stallAtByte = 120 * 1024;
  Serve(size, stall);
  std::atomic<std::int64_t> received{0};
  DownloadCallbackConfig callbacks;
  callbacks.OnDownloadProgress = [&](const std::string&, DownloadProgressInfo p) { received = p.DownloadedBytes; };
  DownloadConfig2 config = Config(3);
  // The time-out is set far away so that the cancellation, and not the time-out, ends the stalled
  // read.
  config.ReadTimeout = 1000;
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), config, callbacks);
  downloader->Wait();
  // Once all 122,880 bytes before the stall have arrived, the worker has nothing more to read, and
  // the size of its temporary file is known.
  ASSERT_TRUE(RunUntil([&] { return received.load() == 120 * 1024; }));
  ASSERT_EQ(downloader->RunningTransfers(), 1);

  // Real time is measured here because no frame runs in this stretch and the engine clock stands
  // still. The loop gives up after 5 s, so a worker that ignores the cancel fails the 100 ms check
  // instead of blocking the test.
  const auto cancelled = std::chrono::steady_clock::now();
  downloader->Cancel();
  while (downloader->RunningTransfers() > 0 && std::chrono::steady_clock::now() - cancelled < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::milliseconds(100));
  // Cancel settles the state itself: the task counts as done before another frame has run.
  EXPECT_TRUE(downloader->IsDone());
  EXPECT_EQ(downloader->Result()->State(), EWaitState::Canceled);
  Frames(3);
  const std::string temp = PatchDownloader::TempPathOf(SavePath(), md5);
  // Unlike a failed MD5 check, a cancel leaves the partial file alone. The next downloader with
  // the same path and MD5 finds it and asks for the rest from byte 122,880.
  EXPECT_EQ(SizeOf(temp), 120 * 1024);

  http.SetServeOptions({});
  auto resumed = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), Config(1), DownloadCallbackConfig{});
  resumed->Wait();
  ASSERT_TRUE(RunUntil([&] { return resumed->IsDone(); }));
  EXPECT_TRUE(resumed->IsTaskSuccess());
  // The cancelled download's request is still on the server's list, so the resumed one is the last
  // entry.
  EXPECT_EQ(http.Requests().back().Header("Range"), "bytes=122880-");
  EXPECT_EQ(MD5Verifier::CalculateMD5(SavePath(), {}), md5);
}

// A temporary file of 1000 bytes meets an answer that does or does not continue it; the archive
// always ends up as the served bytes.
TEST_F(PatchTransferTest, AnswerThatDoesNotContinueTheTempFileStartsItAgain) {
  Serve(100 * 1024);
  // The server's request list grows from case to case; seen carries the count already dealt with
  // into the next check.
  std::size_t seen = 0;
  int index = 0;
  for (const auto& c : test::ResumeAnswerCases()) {
    http.SetServeOptions(c.options);
    // A folder for each case keeps the files of one case from influencing the next.
    const std::string save = data.Join("resume/" + std::to_string(index++) + "/patch.zip");
    fs::create_directories(fs::path(save).parent_path());
    // Either the true first 1000 bytes or 1000 times 'x' are planted. In the second case the
    // digest can only match if the worker throws the planted bytes away. The stream is a temporary
    // object, so the file is flushed and closed at the end of this statement, before the worker
    // opens it.
    std::ofstream(PatchDownloader::TempPathOf(save, md5), std::ios::binary)
        << (c.partIsThePrefix ? body->substr(0, 1000) : std::string(1000, 'x'));
    // The second attempt leaves room for answers that use up the first one without delivering the
    // file.
    auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), save, Config(2), DownloadCallbackConfig{});
    downloader->Wait();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); })) << c.name;
    EXPECT_TRUE(downloader->IsTaskSuccess()) << c.name << ": " << downloader->Result()->ErrorMsg();
    EXPECT_EQ(MD5Verifier::CalculateMD5(save, {}), md5) << c.name;
    seen = test::ExpectResumeRequests(http, seen, c, 1000);
  }
}

// The expected MD5 names the temporary file; one that is not 32 hex digits fails the download at
// once, before any request, folder or file.
TEST_F(PatchTransferTest, MalformedMd5FailsTheDownloadAndWritesNothing) {
  Serve(1000);
  // Besides strings of 31 and 33 digits and one with a 'g' at the end, the list holds relative
  // paths: as part of a file name they would put the temporary file in another folder.
  const char* const hashes[] = {"../x", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                                "0123456789abcdef0123456789abcdeg", "../../../../../../tmp/aaaaaaaaaaaaaaaaaaaaaaaa", ""};
  for (const char* hash : hashes) {
    DownloadConfig2 config = Config(3);
    config.RemoteFileMD5 = hash;
    int finished = 0;
    DownloadCallbackConfig callbacks;
    // A download refused at once still has to report its end, exactly once, or its caller would
    // wait forever.
    callbacks.OnDownloadFinished = [&](const std::string&, auto) { ++finished; };
    auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), data.Join("bad/patch.zip"), config, callbacks);
    downloader->Wait();
    ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); })) << hash;
    const auto result = downloader->Result();
    EXPECT_FALSE(result->Success()) << hash;
    EXPECT_EQ(result->ErrorCode, -3001) << hash;
    // Searching backwards from position 0 can only match at the start, so this tests the prefix of
    // the message.
    EXPECT_EQ(result->ErrorMsg().rfind("[INVALID_ARG] RemoteFileMD5: ", 0), 0u) << result->ErrorMsg();
    EXPECT_EQ(finished, 1) << hash;
  }
  EXPECT_TRUE(http.Requests().empty());
  EXPECT_FALSE(fs::exists(data.Join("bad")));
  // Upper-case digits are well formed too, even mixed with lower-case ones.
  EXPECT_TRUE(PatchDownloader::IsWellFormedMd5("0123456789ABCDEF0123456789abcdef"));
}

TEST_F(PatchTransferTest, UnparsableUrlFailsTheConstructor) {
  // A bad URL shows up as an exception while the object is being built, before Wait, so callers
  // can't learn of it from Result.
  EXPECT_THROW(PatchDownloader("not a url", SavePath(), {}, {}), engine::InvalidArgumentFailure);
}

// ---- the shared speed limit ----

TEST(DownloadSpeedLimiterTest, ChunksReserveTimeOnOneTimelineAndIdleTimeIsNotSavedUp) {
  // Times are in ticks of 100 ns, 10,000,000 to the second. A chunk of 65,536 bytes at 2,097,152
  // bytes per second therefore books 312,500 ticks.
  DownloadSpeedLimiter limiter(2097152);
  const std::int64_t t0 = 1'000'000'000;
  EXPECT_EQ(limiter.Reserve(65536, t0), 0);           // an idle timeline lets the first chunk pass
  EXPECT_EQ(limiter.Reserve(65536, t0), 312'500);     // 31.25 ms, waited as 32 ms
  // The two earlier chunks booked the timeline up to t0 + 625,000; 100,000 ticks of that have
  // passed, which leaves 525,000 to wait.
  EXPECT_EQ(limiter.Reserve(65536, t0 + 100'000), 525'000);
  // The bookings ended at t0 + 937,500, which is in the past by now, so the wait is zero and not
  // negative.
  EXPECT_EQ(limiter.Reserve(65536, t0 + 100'000'000), 0);  // after an idle second
  // A rate of 0 means no limit. It also clears the bookings, so a later chunk does not wait for
  // time reserved under the old rate.
  limiter.SetBytesPerSecond(0);
  EXPECT_EQ(limiter.NextAvailableTicks(), 0);
  EXPECT_EQ(limiter.Reserve(65536, t0), 0);
}

TEST(DownloadSpeedLimiterTest, ParallelReadersEachGetAThirdOfTheBudget) {
  DownloadSpeedLimiter limiter(2097152);
  // Three readers loop "read a chunk, wait for the limiter" on a simulated clock.
  std::int64_t now = 0;
  // Each entry is the time from which that reader may take its next chunk.
  std::int64_t readyAt[3] = {0, 0, 0};
  std::int64_t bytes[3] = {0, 0, 0};
  const std::int64_t end = 10'000'000 * 3;  // 3 s
  while (now < end) {
    for (int i = 0; i < 3; ++i) {
      if (readyAt[i] <= now) {
        bytes[i] += 16384;
        // A chunk of 16,384 bytes books 78,125 ticks. Each reader queues behind the other two, so
        // it gets a turn about every 234,375 ticks, or 23 ms, and none can run ahead.
        readyAt[i] = now + limiter.Reserve(16384, now);
      }
    }
    now += 10'000;  // 1 ms
  }
  const double total = static_cast<double>(bytes[0] + bytes[1] + bytes[2]);
  // Three seconds of budget are 6,291,456 bytes. The tolerance of about 105,000 bytes, some six
  // chunks, covers the free first chunk and the chunks booked shortly before the end.
  EXPECT_NEAR(total, 2097152.0 * 3, 2097152.0 * 0.05);
  for (std::int64_t b : bytes) EXPECT_NEAR(b / total, 1.0 / 3.0, 0.02);
}

TEST(DownloadSpeedLimiterTest, WaitsRunOnTheMonotonicSourceAndTheWallClockChangesNothing) {
  double now = 100.0;
  // At 1,000,000 bytes per second a chunk of 50,000 bytes costs 50 ms. The first of the six passes
  // freely, which leaves five waits, 0.25 s in total.
  DownloadSpeedLimiter injected(1'000'000, [&] { return now; });
  double waited = 0.0;
  for (int i = 0; i < 6; ++i) {  // 300 kB: five waits of 50 ms
    const double wait = injected.Acquire(50'000);
    waited += wait;
    // Acquire only returns the seconds to wait; moving the time on is the caller's part, here by
    // changing now.
    now += wait;
  }
  EXPECT_NEAR(waited, 0.25, 1e-6);

  // The default source is the engine clock's monotonic time: setting the wall clock back or
  // forward by an hour between two chunks leaves the second one's wait at 50 ms.
  for (const double shift : {-3600.0, 3600.0}) {
    // A fresh clock and limiter in each round make the first chunk free again and keep the first
    // shift out of the second round.
    engine::FakeClock clock;
    const engine::ScopedClock installed(clock);
    DownloadSpeedLimiter limiter(1'000'000);
    EXPECT_EQ(limiter.Acquire(50'000), 0.0);
    // Only the wall clock is moved, by the shift in seconds converted to microseconds. A limiter
    // that used it would return an hour's wait or none at all.
    clock.SetUnixMicros(clock.UnixMicros() + static_cast<std::int64_t>(shift * 1e6));
    EXPECT_NEAR(limiter.Acquire(50'000), 0.05, 1e-6) << shift;
  }
}

TEST_F(PatchTransferTest, ThreeParallelDownloadsShareTheCarrierLimitAndRunFreeWithItOff) {
  Serve(1024 * 1024);
  // The network type has to be set before the downloaders are built, because building one is what
  // chooses the rate.
  const ScopedReachability carrier(NetworkReachability::ReachableViaCarrierDataNetwork);
  double limitedLast = 0.0;
  // The limited run comes first, since its finishing time is the bound for the free run.
  for (const bool limited : {true, false}) {
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(limited);
    std::vector<std::shared_ptr<PatchDownloader>> downloaders;
    for (int i = 0; i < 3; ++i) {
      const std::string save = data.Join("par" + std::to_string(limited) + "/p" + std::to_string(i) + ".zip");
      downloaders.push_back(std::make_shared<PatchDownloader>(http.Url("/patch.zip"), save, Config(), DownloadCallbackConfig{}));
    }
    // Checked before Wait: the rate is already in place once the objects exist, and 0 stands for
    // no limit.
    EXPECT_EQ(PatchDownloader::SpeedLimiter().BytesPerSecond(), limited ? 2097152 : 0);
    const double started = clock.MonotonicSeconds();
    // -1 marks a transfer that has not finished. Zero would not do, since a free transfer can end
    // before the engine clock has moved.
    std::vector<double> finishedAt(3, -1.0);
    for (auto& downloader : downloaders) downloader->Wait();
    // Short frames keep engine time behind real time, so the limit (counted in engine time) is
    // what holds the transfers back even on a slow machine, not how fast the workers get to read.
    ASSERT_TRUE(test::RunFramesUntil(
        clock,
        [&] {
          for (int i = 0; i < 3; ++i) {
            if (finishedAt[i] < 0 && downloaders[i]->IsDone()) finishedAt[i] = clock.MonotonicSeconds() - started;
          }
          return finishedAt[0] >= 0 && finishedAt[1] >= 0 && finishedAt[2] >= 0;
        },
        6000, 1.0 / 300.0));
    const auto [first, last] = std::minmax_element(finishedAt.begin(), finishedAt.end());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(downloaders[i]->IsTaskSuccess());
    // Engine time only moves when a frame runs, and how many frames a transfer spans depends on
    // how busy the machine is; so the bounds are what the limit makes certain, not wall times.
    if (limited) {
      // 3 MiB at 2 MiB/s take at least 1.5 s (less one free first chunk), and the three end
      // close together, so each had a share rather than one running first.
      EXPECT_GE(*last, 1.4);
      // Run one after another, the three would end at about 0.5, 1.0 and 1.5 s, a spread of two
      // thirds of the total; sharing the limit keeps it below half.
      EXPECT_LT(*last - *first, 0.5 * *last);
      limitedLast = *last;
    } else {
      EXPECT_LT(*last, limitedLast);
    }
  }
}

TEST_F(PatchTransferTest, LimitedDownloadFinishesInItsNormalTimeWhenTheWallClockIsSetBackAnHour) {
  Serve(512 * 1024);
  const ScopedReachability carrier(NetworkReachability::ReachableViaCarrierDataNetwork);
  PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
  std::atomic<std::int64_t> received{0};
  DownloadCallbackConfig callbacks;
  callbacks.OnDownloadProgress = [&](const std::string&, DownloadProgressInfo p) { received = p.DownloadedBytes; };
  auto downloader = std::make_shared<PatchDownloader>(http.Url("/patch.zip"), SavePath(), Config(), callbacks);
  const double started = clock.MonotonicSeconds();
  downloader->Wait();
  // The clock may only jump once the first bytes have arrived, so that the change falls into a
  // running transfer.
  ASSERT_TRUE(RunUntil([&] { return received.load() > 0; }));
  // One hour back, in microseconds; the monotonic time that the test measures with is not changed.
  clock.SetUnixMicros(clock.UnixMicros() - 3600LL * 1'000'000);
  ASSERT_TRUE(RunUntil([&] { return downloader->IsDone(); }));
  ASSERT_TRUE(downloader->IsTaskSuccess()) << downloader->Result()->ErrorMsg();
  // 512 KiB at 2 MiB/s: a quarter of a second of limited transfer, far from an hour.
  const double took = clock.MonotonicSeconds() - started;
  // The lower bound sits a little under the calculated 0.25 s because the first chunk passes
  // without a wait.
  EXPECT_GE(took, 0.2);
  EXPECT_LT(took, 5.0);
  EXPECT_EQ(MD5Verifier::CalculateMD5(SavePath(), {}), md5);
}

// Every worker of the shared pool could be running a limited download; while their chunks wait
// for the limit, the pool still runs other work (MD5 checks, unpacking).
TEST_F(PatchTransferTest, DownloadsWaitingForTheLimitHoldNoPoolWorker) {
  Serve(256 * 1024);
  // One download per pool worker is the smallest number that would fill the pool if a waiting
  // download kept its worker.
  const std::size_t count = engine::TaskPool::Shared().WorkerCount();
  std::vector<std::shared_ptr<PatchDownloader>> downloaders;
  // Atomics can't be moved, so the vector gets its full size here and does not grow. The callbacks
  // share ownership, which keeps the flags alive as long as a worker may still report.
  auto progressed = std::make_shared<std::vector<std::atomic<bool>>>(count);
  for (std::size_t i = 0; i < count; ++i) {
    DownloadCallbackConfig callbacks;
    callbacks.OnDownloadProgress = [progressed, i](const std::string&, DownloadProgressInfo) { (*progressed)[i] = true; };
    DownloadConfig2 config = Config();
    // With chunks of 16,384 bytes, a file of 256 KiB takes 16 of them, so a download still has
    // most of its waits ahead of it after its first report.
    config.ReadBufferSize = 16384;
    const std::string save = data.Join("pool/p" + std::to_string(i) + ".zip");
    downloaders.push_back(std::make_shared<PatchDownloader>(http.Url("/patch.zip"), save, config, callbacks));
  }
  // This has to follow the construction of the downloaders, which sets the shared rate itself and
  // would overwrite the value.
  PatchDownloader::SpeedLimiter().SetBytesPerSecond(100'000);  // a chunk every 0.16 s of engine time
  for (auto& downloader : downloaders) downloader->Wait();
  // The engine clock stands still from here on, so every download has to wait for the limit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto allProgressed = [&] {
    return std::all_of(progressed->begin(), progressed->end(), [](const std::atomic<bool>& p) { return p.load(); });
  };
  // Sleeping in real time lets the workers go on without a frame, so the engine clock does not
  // move and no wait for the limit runs out.
  while (!allProgressed() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(allProgressed()) << "a download is stuck on a worker before its first chunk";
  std::atomic<bool> ran{false};
  // The probe enters the same shared pool. If the waiting downloads held the workers, it would
  // stay queued until the deadline and ran would remain false.
  const engine::TaskHandle probe = engine::TaskPool::Shared().Run([&](const engine::CancellationToken&) { ran = true; });
  while (!probe.IsDone() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(ran.load()) << "no worker was free while the downloads waited";

  // Frames move the clock again and the waits can end. One file takes about 2.6 s of engine time
  // at this rate and the downloads share it, so eight workers need some 21 s; hence the larger
  // frame limit.
  ASSERT_TRUE(RunUntil([&] {
    return std::all_of(downloaders.begin(), downloaders.end(), [](const auto& d) { return d->IsDone(); });
  }, 6000));
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_TRUE(downloaders[i]->IsTaskSuccess()) << i;
    EXPECT_EQ(MD5Verifier::CalculateMD5(data.Join("pool/p" + std::to_string(i) + ".zip"), {}), md5) << i;
  }
}

TEST_F(PatchTransferTest, LimitFollowsTheNetworkTypeWhenADownloaderIsMade) {
  Serve(10);
  PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
  EXPECT_TRUE(logs->Contains("[PATCH] [PatchDownloader] Global download speed limit enabled: True"));
  {
    // The rate is chosen when a downloader is constructed; Wait is not called in either block.
    const ScopedReachability wifi(NetworkReachability::ReachableViaLocalAreaNetwork);
    PatchDownloader downloader(http.Url("/patch.zip"), SavePath(), Config(), {});
    EXPECT_EQ(PatchDownloader::SpeedLimiter().BytesPerSecond(), 5242880);
  }
  {
    // Without a network the lower rate applies, the same one as on a carrier connection.
    const ScopedReachability none(NetworkReachability::NotReachable);
    PatchDownloader downloader(http.Url("/patch.zip"), SavePath(), Config(), {});
    EXPECT_EQ(PatchDownloader::SpeedLimiter().BytesPerSecond(), 2097152);
  }
}

// ---- MD5 checks ----

class MD5VerifierTest : public test::EngineTest {
 protected:
  // The callbacks are collected in a list so that a second report for the same check would be
  // noticed; done tells a finished check from one that ran out of frames.
  struct Outcome {
    bool done = false;
    std::vector<EVerifyResult> callbacks;
    bool success = false;
    std::string message;
  };

  Outcome Verify(const std::string& path, std::int64_t size, const std::string& code) {
    Outcome outcome;
    // The callback writes to the local outcome, which is why this method runs the frames itself
    // before it returns.
    auto verifier = std::make_shared<MD5Verifier>(path, size, code, [&](const std::string&, EVerifyResult r) {
      outcome.callbacks.push_back(r);
    });
    verifier->Wait();
    outcome.done = test::RunFramesUntil(clock, [&] { return verifier->IsDone(); });
    outcome.success = verifier->IsTaskSuccess();
    // The result pointer may be null, and the message then stays empty.
    outcome.message = verifier->Result() ? verifier->Result()->ErrorMsg() : "";
    return outcome;
  }
};

TEST_F(MD5VerifierTest, OutcomesAndWhatIsLeftOfTheFile) {
  const std::string bytes = test::RandomBytes(200 * 1024, 3);
  const std::string md5 = Md5Of(bytes);
  std::string upper = md5;
  // std::toupper is only defined for values of unsigned char and EOF, hence the inner cast. Digits
  // come back unchanged.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    const char* name;
    std::int64_t size;
    std::string code;
    EVerifyResult expected;
    bool kept;
  };
  const std::int64_t n = static_cast<std::int64_t>(bytes.size());
  const Case cases[] = {
      {"match", n, md5, EVerifyResult::Success, true},
      {"upper-case code", n, upper, EVerifyResult::Success, true},
      {"wrong digest", n, std::string(32, '0'), EVerifyResult::FileNotMatch, false},
      {"one byte short of the file", n - 1, md5, EVerifyResult::SizeMismatch, false},
  };
  for (const Case& c : cases) {
    // The file is written anew for each case because a failed check deletes it. In the last size
    // case the digest is right and only the expected length is one short, which shows that the
    // size alone is enough to refuse a file.
    data.Write("a.zip", bytes);
    const Outcome outcome = Verify(data.Join("a.zip"), c.size, c.code);
    ASSERT_TRUE(outcome.done) << c.name;
    EXPECT_EQ(outcome.callbacks, std::vector<EVerifyResult>{c.expected}) << c.name;
    EXPECT_EQ(outcome.success, c.expected == EVerifyResult::Success) << c.name;
    if (c.expected != EVerifyResult::Success) {
      EXPECT_EQ(outcome.message, EVerifyResultName(c.expected)) << c.name;
    }
    EXPECT_EQ(fs::exists(data.Join("a.zip")), c.kept) << c.name;
  }
  // A file that isn't there gets its own outcome instead of being reported as a mismatch.
  const Outcome missing = Verify(data.Join("missing.zip"), 1, md5);
  EXPECT_EQ(missing.callbacks, std::vector<EVerifyResult>{EVerifyResult::FileNotExist});

  data.Write("empty.zip", "");
  // Zero is an ordinary expected size, not a sign that the size is unknown: an empty file passes
  // when its digest matches.
  EXPECT_TRUE(Verify(data.Join("empty.zip"), 0, "d41d8cd98f00b204e9800998ecf8427e").success);
}

TEST_F(MD5VerifierTest, CancelBeforeWaitKeepsTheFileAndReportsCancelled) {
  data.Write("a.zip", "abc");
  std::vector<EVerifyResult> callbacks;
  auto verifier = std::make_shared<MD5Verifier>(data.Join("a.zip"), 3, Md5Of("abc"),
                                                [&](const std::string&, EVerifyResult r) { callbacks.push_back(r); });
  // Cancelling first means that Wait finds a task already settled. The callback must still come
  // exactly once so that the owner gets an outcome, and the file stays because nothing was found
  // wrong with it.
  verifier->Cancel();
  verifier->Wait();
  Frames(2);
  EXPECT_EQ(callbacks, std::vector<EVerifyResult>{EVerifyResult::Cancelled});
  EXPECT_FALSE(verifier->IsTaskSuccess());
  EXPECT_TRUE(fs::exists(data.Join("a.zip")));
}

// ---- unpacking ----

class PatchUnzipTaskTest : public test::EngineTest {
 protected:
  // The same path is used each time, so a new archive replaces the previous one, or the one that a
  // failed unpack has deleted.
  std::string WriteZip(const std::vector<test::ZipFixtureEntry>& entries) {
    data.Write("loadTemp/p.zip", test::BuildZip(entries));
    return data.Join("loadTemp/p.zip");
  }

  struct Outcome {
    bool done = false;
    bool success = false;
    std::string message;
    std::vector<bool> callbacks;
  };

  Outcome Extract(const std::string& zip, const std::string& folder) {
    Outcome outcome;
    // One entry is expected per run, true or false; the list would also show a repeated report.
    auto extractor = std::make_shared<PatchUnzipTask>(zip, folder, [&](const std::string&, bool ok) {
      outcome.callbacks.push_back(ok);
    });
    extractor->Wait();
    outcome.done = test::RunFramesUntil(clock, [&] { return extractor->IsDone(); });
    outcome.success = extractor->IsTaskSuccess();
    outcome.message = extractor->Result() ? extractor->Result()->ErrorMsg() : "";
    return outcome;
  }

  // Names beside the target folder (temporary folders would show here).
  std::vector<std::string> Siblings() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data.Join("patches"))) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PatchUnzipTaskTest, NestedArchiveReplacesExistingFilesAndKeepsOthers) {
  // old.txt is not in the archive and has to survive, while a/b/c.txt is in it and has to be
  // replaced: unpacking merges into the folder and does not swap it for a new one.
  data.Write("patches/base/a/old.txt", "old");
  data.Write("patches/base/a/b/c.txt", "before");
  const std::string zip = WriteZip({{"a/b/c.txt", "after"}, {"a/new.txt", "new"}, {"top.txt", "top"}});
  const Outcome outcome = Extract(zip, data.Join("patches/base"));
  ASSERT_TRUE(outcome.done);
  EXPECT_TRUE(outcome.success) << outcome.message;
  EXPECT_EQ(outcome.callbacks, std::vector<bool>{true});
  EXPECT_EQ(data.Read("patches/base/a/b/c.txt"), "after");
  EXPECT_EQ(data.Read("patches/base/a/new.txt"), "new");
  EXPECT_EQ(data.Read("patches/base/a/old.txt"), "old");
  EXPECT_EQ(data.Read("patches/base/top.txt"), "top");
  // Only the target itself may remain; a working folder left beside it would show up in this list.
  EXPECT_EQ(Siblings(), std::vector<std::string>{"base"});
  EXPECT_TRUE(fs::exists(zip));  // the runner deletes it
}

TEST_F(PatchUnzipTaskTest, CorruptOrEscapingArchivesFailLeaveNoTempFolderAndDeleteTheArchive) {
  fs::create_directories(data.Join("patches/base"));
  // In the last two archives a harmless ok.txt comes before the entry that leaves the folder. An
  // unpacker that wrote straight into the target would already have left it there when it met the
  // bad entry.
  const std::vector<std::pair<const char*, std::string>> archives = {
      {"corrupt", "PK\x03\x04 this is not a zip archive at all"},
      {"parent", test::BuildZip({{"ok.txt", "ok"}, {"../x", "escaped"}})},
      {"absolute", test::BuildZip({{"ok.txt", "ok"}, {"/abs", "escaped"}})},
  };
  for (const auto& [name, bytes] : archives) {
    data.Write("loadTemp/p.zip", bytes);
    const Outcome outcome = Extract(data.Join("loadTemp/p.zip"), data.Join("patches/base"));
    ASSERT_TRUE(outcome.done) << name;
    EXPECT_FALSE(outcome.success) << name;
    EXPECT_FALSE(outcome.message.empty()) << name;
    EXPECT_EQ(outcome.callbacks, std::vector<bool>{false}) << name;
    EXPECT_FALSE(fs::exists(data.Join("loadTemp/p.zip"))) << name;
    EXPECT_EQ(Siblings(), std::vector<std::string>{"base"}) << name;
    // Seen from patches/base, the entry "../x" would land here.
    EXPECT_FALSE(fs::exists(data.Join("patches/x"))) << name;
    EXPECT_FALSE(fs::exists("/abs")) << name;
    EXPECT_FALSE(fs::exists(data.Join("patches/base/ok.txt"))) << name;
  }
}

TEST_F(PatchUnzipTaskTest, APatchWhoseManifestOrBundlesFailTheCheckIsRefusedBeforeAnythingMoves) {
  // The installed patch stays as it was whatever the archive holds.
  data.Write("patches/base/Pkg/manifest.json", R"({"bundles": [], "assets": []})");
  data.Write("patches/base/Pkg/old.bundle", "old");
  // The manifest asks for 4 bytes, so "aaaa" passes while "aa" counts as truncated.
  const std::string manifest =
      R"({"bundles": [{"name": "a.bundle", "group": "", "size": 4}], "assets": []})";
  const std::vector<std::pair<const char*, std::vector<test::ZipFixtureEntry>>> archives = {
      {"manifest not JSON", {{"Pkg/manifest.json", "{\"bundles\": ["}, {"Pkg/a.bundle", "aaaa"}}},
      {"manifest without lists", {{"Pkg/manifest.json", R"({"version": "2"})"}, {"Pkg/a.bundle", "aaaa"}}},
      {"bundle missing", {{"Pkg/manifest.json", manifest}}},
      {"bundle truncated", {{"Pkg/manifest.json", manifest}, {"Pkg/a.bundle", "aa"}}},
  };
  for (const auto& [name, entries] : archives) {
    // The archives are tried on the same installed patch one after another, so a refusal that
    // changed something would also show in the cases after it.
    const Outcome outcome = Extract(WriteZip(entries), data.Join("patches/base"));
    ASSERT_TRUE(outcome.done) << name;
    EXPECT_FALSE(outcome.success) << name;
    EXPECT_EQ(outcome.callbacks, std::vector<bool>{false}) << name;
    EXPECT_TRUE(logs->Contains("the patch fails its check: ")) << name;
    EXPECT_FALSE(fs::exists(data.Join("loadTemp/p.zip"))) << name;
    // The old manifest is compared in full because replacing it is the first sign that files were
    // moved before the check was over.
    EXPECT_EQ(data.Read("patches/base/Pkg/manifest.json"), R"({"bundles": [], "assets": []})") << name;
    EXPECT_FALSE(fs::exists(data.Join("patches/base/Pkg/a.bundle"))) << name;
    EXPECT_EQ(Siblings(), std::vector<std::string>{"base"}) << name;
  }
  // The same archive, whole, installs.
  const Outcome sound = Extract(WriteZip({{"Pkg/manifest.json", manifest}, {"Pkg/a.bundle", "aaaa"}}),
                                data.Join("patches/base"));
  EXPECT_TRUE(sound.success) << sound.message;
  EXPECT_EQ(data.Read("patches/base/Pkg/a.bundle"), "aaaa");
  // The new manifest does not list old.bundle, yet the file stays: installing a patch adds and
  // replaces files but does not clean up.
  EXPECT_EQ(data.Read("patches/base/Pkg/old.bundle"), "old");
}

TEST_F(PatchUnzipTaskTest, MissingArchiveFailsWithoutCreatingTheTarget) {
  // Only the parent folder is made, because Siblings iterates over it and would throw if it were
  // missing. The empty list at the end then shows that neither the target nor a working folder was
  // created.
  fs::create_directories(data.Join("patches"));
  const Outcome outcome = Extract(data.Join("loadTemp/none.zip"), data.Join("patches/base"));
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.message, "Extract file not found");
  EXPECT_EQ(outcome.callbacks, std::vector<bool>{false});
  EXPECT_TRUE(Siblings().empty());
}

}  // namespace
}  // namespace vg::startup
