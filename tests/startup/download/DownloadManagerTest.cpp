// Whole-file downloads: the manager's attempts, the downloader's resume and failure codes, late
// reports of cancelled downloads, and the background service while paused.

#include "startup/download/DownloadManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "assets/patch/support/ZipFixture.h"
#include "core/log/GLog.h"
#include "engine/scene/Scenode.h"
#include "platform/android/FakeJavaBridge.h"
#include "startup/support/ResumeAnswers.h"
#include "startup/support/TransferQuiet.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;

// Fixture that pairs a loopback server with a known body. A test sets the server's answers through
// Serve(), starts a download of /app.apk into Download/app.apk under its data directory, then runs
// frames on the test clock until the outcome shows. The server starts in Serve() and not in
// SetUp(), so each test can choose the first answer before any request arrives.
class DownloadManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    // 200 KiB is 204800 bytes, well above the stall points (50 and 120 KiB) and the 10000-byte
    // side files used below, so a stalled or resumed transfer has a rest still to fetch.
    body = std::make_shared<const std::string>(test::RandomBytes(200 * 1024, 5));
  }
  void TearDown() override {
    // The order matters: downloads are cancelled before the stall is released, so the released
    // bytes do not carry a download on, and the wait comes last because a worker may be blocked on
    // the stalled answer until then. The logs and the engine are torn down only after the workers
    // have ended.
    DownloadManager::Instance()->Downloader()->CancelAllDownloads();
    http.ReleaseStall();
    test::WaitForTransfersToEnd();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  // Called once per test, since it also starts the server. Tests that need another answer later
  // replace the options with SetServeOptions() on the running server.
  void Serve(test::ServeOptions options = {}) {
    http.ServeFile("/app.apk", body, std::move(options));
    http.Start();
  }

  // A download whose transfer stalls after 50 KiB, once it is under way; null when it never started.
  DownloadManager* StartStalledDownload() {
    test::ServeOptions stalled;
    stalled.stallAtByte = 50 * 1024;
    Serve(stalled);
    auto* manager = DownloadManager::Instance();
    manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), {}));
    // Waits for the server to see the transfer, not just for the routine to start. The ASSERT
    // macros need a function returning void, so a failure goes back as null and the caller asserts
    // on it.
    return test::RunFramesUntil(clock, [&] { return http.ActiveTransfers() == 1; }) ? manager : nullptr;
  }

  std::string Path() const { return data.Join("Download/app.apk"); }
  std::int64_t Size() const { return static_cast<std::int64_t>(body->size()); }

  test::LoopbackHttpServer http;
  std::shared_ptr<const std::string> body;
};

TEST_F(DownloadManagerTest, TwoUnavailableAnswersThenSuccessTakesThreeAttemptsOneSecondApart) {
  test::ServeOptions options;
  // The statuses are used up one per request: the first two requests get 503 and the third gets
  // the file.
  options.statuses = {503, 503};
  Serve(options);
  auto* manager = DownloadManager::Instance();
  EXPECT_EQ(DownloadManager::Instance(), manager);
  std::vector<int> failures;
  std::vector<std::string> successes;
  std::vector<double> requestTimes;
  DownloadConfig config;
  config.OnDownloadFailed = [&](int code, const std::string&) { failures.push_back(code); };
  config.OnDownloadSuccess = [&](const std::string& path) { successes.push_back(path); };
  auto routine = manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
  std::size_t seenRequests = 0;
  // The request count is polled once a frame, so a recorded time is that of the frame which first
  // saw the request. That is why the gaps below are compared with a tolerance of 0.2 seconds.
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] {
    if (http.Requests().size() > seenRequests) {
      seenRequests = http.Requests().size();
      requestTimes.push_back(clock.MonotonicSeconds());
    }
    return manager->Result().Success;
  }));
  // The count includes the first attempt: two failures and one success make 3, while the failure
  // callback has run only twice.
  EXPECT_EQ(manager->RetryCount(), 3);
  EXPECT_EQ(failures, (std::vector<int>{500, 500}));  // 503 maps to 500 "Http request error: ..."
  EXPECT_EQ(successes, std::vector<std::string>{Path()});
  ASSERT_EQ(requestTimes.size(), 3u);
  EXPECT_NEAR(requestTimes[1] - requestTimes[0], 1.0, 0.2);
  EXPECT_NEAR(requestTimes[2] - requestTimes[1], 1.0, 0.2);
  EXPECT_EQ(manager->Result().ErrorCode, 500);  // kept from the last failed attempt
  EXPECT_EQ(fs::file_size(Path()), body->size());
  // Success leaves just the finished file; the side file with the partial bytes is gone.
  EXPECT_FALSE(fs::exists(Path() + ".tmp"));
}

TEST_F(DownloadManagerTest, FailureCodesAndACompleteSideFileWithoutARequest) {
  test::ServeOptions options;
  options.statuses = {404};
  Serve(options);
  auto* manager = DownloadManager::Instance();
  std::vector<std::pair<int, std::string>> failures;
  DownloadConfig config;
  // Only one 404 is queued, so a further attempt would get the normal answer. A low attempt limit
  // keeps the request count steady for the comparison below.
  config.RetryTimes = 1;
  config.OnDownloadFailed = [&](int code, const std::string& text) { failures.emplace_back(code, text); };
  manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return !failures.empty(); }));
  EXPECT_EQ(failures[0].first, 404);

  // The side file already holds all 204800 bytes, so there is no rest to ask for and the download
  // must succeed from the disk alone.
  data.Write("Download/app.apk.tmp", *body);
  // Taken right before the second download, so a single request made by it would break the
  // equality at the end.
  const auto before = http.Requests().size();
  bool done = false;
  config.OnDownloadSuccess = [&](const std::string&) { done = true; };
  manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return done; }));
  EXPECT_EQ(http.Requests().size(), before);
}

TEST_F(DownloadManagerTest, ResumeAsksForTheRestAndReportsProgressFromThere) {
  Serve();
  // Stands for an earlier run that got 10000 of the 204800 bytes.
  data.Write("Download/app.apk.tmp", body->substr(0, 10000));
  auto* manager = DownloadManager::Instance();
  std::vector<std::int64_t> currents;
  bool done = false;
  DownloadConfig config;
  config.OnDownloadProgress = [&](float, std::int64_t current, std::int64_t, float) { currents.push_back(current); };
  config.OnDownloadSuccess = [&](const std::string&) { done = true; };
  manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return done; }));
  // Offsets 0 to 9999 are on disk, so the open-ended range starts at 10000, the first byte that is
  // missing.
  EXPECT_EQ(http.Requests().back().Header("Range"), "bytes=10000-");
  ASSERT_FALSE(currents.empty());
  // Progress counts the bytes on disk as well as those received: the last report must be 204800,
  // not the 194800 that came over the network.
  EXPECT_GT(currents.front(), 10000);
  EXPECT_EQ(currents.back(), Size());
  // The contents are compared, not just the size, because a rest joined at the wrong offset could
  // still give a plausible length.
  std::ifstream in(Path(), std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, *body);
}

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which then fails the comparison with the body.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A side file of 10000 bytes meets an answer that does or does not continue it.
TEST_F(DownloadManagerTest, AnswerThatDoesNotContinueTheSideFileStartsItAgain) {
  Serve();
  auto* manager = DownloadManager::Instance();
  // The number of requests already checked. The helper takes it and returns the new value, so each
  // case is judged by its own requests on the shared server.
  std::size_t seen = 0;
  for (const auto& c : test::ResumeAnswerCases()) {
    http.SetServeOptions(c.options);
    // The side file is either a true prefix or 10000 bytes of 'x'. In the second case, appending
    // the remaining 194800 bytes would give the right length with wrong contents, which only the
    // full comparison below reveals.
    data.Write("Download/app.apk.tmp", c.partIsThePrefix ? body->substr(0, 10000) : std::string(10000, 'x'));
    bool done = false;
    DownloadConfig config;
    config.OnDownloadSuccess = [&](const std::string&) { done = true; };
    manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
    ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return done; })) << c.name;
    EXPECT_EQ(ReadAll(Path()), *body) << c.name;
    seen = test::ExpectResumeRequests(http, seen, c, 10000);
  }
}

// Download() of a URL that is still downloading cancels it and starts again: the new transfer
// waits until the cancelled worker has let the side file go, and the file ends up whole.
TEST_F(DownloadManagerTest, CancelAndRestartOfTheSameFileStartsAfterTheOldWorkerEnded) {
  // The first transfer's worker is held with a received buffer in hand while the download is
  // cancelled and started again, then let go: the buffer it still writes must not land in the
  // ".tmp" that the new transfer already resumes.
  std::mutex mutex;
  std::condition_variable released;
  // The handshake between the test thread and the worker, guarded by the mutex: holdNext arms the
  // hook for one write, held tells the test that the worker is parked, and release lets it go on.
  bool holdNext = false, held = false, release = false;
  // The hook is static, so it runs for the writes of every transfer, the old one and the new one;
  // unless it is armed it returns at once.
  HttpDownloader::SetBeforeWriteForTests([&] {
    std::unique_lock lock(mutex);
    if (!holdNext) return;
    // Disarms itself under the lock, so just one buffer is held and the writes of the second
    // transfer pass through.
    holdNext = false;
    held = true;
    // The ten-second limit keeps the worker from waiting forever when an assertion ends the test
    // before letGo() runs.
    released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
  });
  struct ClearHook {
    // Runs on each way out, including a failed ASSERT. The object is declared after the locals
    // that the hook captures by reference, so the hook is removed before they are destroyed.
    ~ClearHook() { HttpDownloader::SetBeforeWriteForTests(nullptr); }
  } clearHook;
  const auto letGo = [&] {
    {
      // The flag changes under the mutex that the waiting predicate holds when it reads it, so the
      // wake-up cannot be lost between the check and the wait.
      std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
  };
  std::vector<int> runningAtRequest;
  // Counts the running transfers at the moment each request reaches the server. For the second
  // request the count must be 1, the new transfer alone; 2 would mean that the cancelled worker
  // still had the side file. Returning Unhandled lets the normal routing answer the request.
  http.server().set_pre_routing_handler([&](const httplib::Request&, httplib::Response&) {
    std::lock_guard lock(mutex);
    runningAtRequest.push_back(HttpDownloader::RunningTransfersTotal());
    return httplib::Server::HandlerResponse::Unhandled;
  });
  test::ServeOptions slow;
  // 120 KiB in drips of 4096 bytes is 30 pieces, so the transfer is spread over many writes and
  // there is time to arm the hook between them.
  slow.dripBytes = 4096;
  slow.dripMicros = 2000;
  slow.stallAtByte = 120 * 1024;
  Serve(slow);
  auto* manager = DownloadManager::Instance();
  std::atomic<std::int64_t> current{0};
  bool done = false;
  DownloadConfig config;
  config.OnDownloadProgress = [&](float, std::int64_t now, std::int64_t, float) { current = now; };
  config.OnDownloadSuccess = [&](const std::string&) { done = true; };
  manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
  // 60 KiB is half of what arrives before the stall. Arming the hook here leaves more writes to
  // catch; after the stall no further write would come and held would stay false.
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return current.load() >= 60 * 1024; }));
  {
    std::lock_guard lock(mutex);
    holdNext = true;
  }
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] {
    std::lock_guard lock(mutex);
    return held;
  }));

  http.SetServeOptions({});  // the first answer stays stalled; the next one is whole
  manager->StartRoutine(manager->Download(http.Url("/app.apk"), Path(), Size(), config));
  // Ten frames give a transfer that starts too early the time to show up. The held worker still
  // counts as running, so the total must stay at 1.
  Frames(10);
  EXPECT_EQ(HttpDownloader::RunningTransfersTotal(), 1) << "the new transfer started beside the cancelled one";
  letGo();
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return done; }));
  EXPECT_EQ(ReadAll(Path()), *body);
  // The server thread writes this vector, so the test reads it under the same lock.
  std::lock_guard lock(mutex);
  ASSERT_EQ(runningAtRequest.size(), 2u);
  EXPECT_EQ(runningAtRequest[1], 1) << "the cancelled transfer was still on its worker";
}

TEST_F(DownloadManagerTest, LateReportOfACancelledDownloadLeavesTheNewerOneAlone) {
  test::ServeOptions stalled;
  stalled.stallAtByte = 50 * 1024;
  Serve(stalled);
  auto* manager = DownloadManager::Instance();
  HttpDownloader* downloader = manager->Downloader();
  int errors = 0;
  downloader->OnDownloadError = [&](const std::string&, int, const std::string&) { ++errors; };
  // The downloader is driven directly, without the manager's repeated attempts, so errors counts
  // the bare reports of single transfers.
  manager->StartRoutine(downloader->DownloadFile({http.Url("/app.apk"), Path(), Size()}, {}));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return http.ActiveTransfers() == 1; }));
  downloader->CancelDownload(http.Url("/app.apk"));
  // A newer download of the same URL starts before the cancelled one has reported.
  manager->StartRoutine(downloader->DownloadFile({http.Url("/app.apk"), data.Join("other.apk"), Size()}, {}));
  // Time for the cancelled transfer to end on its worker and report. Both downloads share a URL,
  // so a report matched by URL alone would raise an error or remove the newer entry; the three
  // checks below rule out both.
  Frames(20);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(downloader->ActiveDownloadCount(), 1u);
  EXPECT_FALSE(downloader->Finished());
  downloader->CancelDownload(http.Url("/app.apk"));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return errors > 0; }));
  // A few frames more, so that a second report of either cancelled transfer would still be
  // counted.
  Frames(5);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(downloader->Finished());
}

// A downloader whose transfers record the hooks they call (on the worker) and whose cancel hook
// fails, as a flush on a full disk would.
struct HookCalls {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::int64_t>> calls;  // hook, bytes written
  void Add(const char* hook, std::int64_t written) {
    std::lock_guard lock(mutex);
    calls.emplace_back(hook, written);
  }
  std::size_t Size() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
  std::vector<std::pair<std::string, std::int64_t>> Take() {
    std::lock_guard lock(mutex);
    // Hands out the calls and empties the list in one locked step, so a call recorded meanwhile
    // lands in the next batch instead of being lost.
    return std::exchange(calls, {});
  }
};

class HookedDownloader final : public HttpDownloader {
 public:
  std::shared_ptr<HookCalls> record = std::make_shared<HookCalls>();

 protected:
  struct Hooks final : TransferHooks {
    std::shared_ptr<HookCalls> record;
    void OnAfterWrite(assets::ResumableFile&, std::int64_t written, const engine::CancellationToken&) override {
      record->Add("after write", written);
    }
    void OnBeforeCancel(assets::ResumableFile&, std::int64_t written) override {
      record->Add("before cancel", written);
      // Thrown on the worker after the call is recorded. The text must turn up in the log line
      // checked below, while the cancellation is still reported.
      throw std::runtime_error("no space left on device");
    }
    void OnBeforeTimeout(assets::ResumableFile&, std::int64_t written, const engine::CancellationToken&) override {
      record->Add("before timeout", written);
    }
    void OnBeforeComplete(assets::ResumableFile& file, std::int64_t written,
                          const engine::CancellationToken& token) override {
      record->Add("before complete", written);
      // The one override here that also runs the base step, so a completed transfer still goes
      // through the normal completion.
      TransferHooks::OnBeforeComplete(file, written, token);
    }
  };
  // Makes a new hooks object for each call, all writing to the same record. The record must be set
  // here, as the hooks use it without a null check.
  std::shared_ptr<TransferHooks> CreateTransferHooks() const override {
    auto hooks = std::make_shared<Hooks>();
    hooks->record = record;
    return hooks;
  }
};

TEST_F(DownloadManagerTest, TransfersCallTheirHooksAroundWritesTimeoutsCancellationsAndCompletion) {
  test::ServeOptions stalled;
  stalled.stallAtByte = 50 * 1024;
  Serve(stalled);
  auto queue = std::make_shared<engine::MainThreadDispatcher>();
  auto* downloader = engine::Scenode::Create("Hooked")->AddComponent<HookedDownloader>();
  // Reports collect in this queue until the test drains it, which runUntilOutcome does once per
  // frame; without the drain no outcome would appear.
  downloader->SetReportQueue(queue);
  std::vector<std::string> outcomes;
  downloader->OnDownloadComplete = [&](const std::string&, const std::string&) { outcomes.push_back("complete"); };
  downloader->OnDownloadError = [&](const std::string&, int, const std::string& text) { outcomes.push_back(text); };
  const auto runUntilOutcome = [&] {
    return test::RunFramesUntil(clock, [&] {
      queue->Drain();
      return !outcomes.empty();
    });
  };
  // Folds neighbouring repeats, because the number of writes depends on how the bytes arrive:
  // "after write", "after write", "before timeout" becomes "after write", "before timeout".
  const auto names = [](const std::vector<std::pair<std::string, std::int64_t>>& calls) {
    std::vector<std::string> out;
    for (const auto& [hook, written] : calls) {
      if (out.empty() || out.back() != hook) out.push_back(hook);
    }
    return out;
  };

  // A read that times out: its hook sees what was written.
  downloader->StartRoutine(downloader->DownloadFile({http.Url("/app.apk"), Path(), Size()}, {1}));
  ASSERT_TRUE(runUntilOutcome());
  auto calls = downloader->record->Take();
  EXPECT_EQ(names(calls), (std::vector<std::string>{"after write", "before timeout"}));
  ASSERT_FALSE(calls.empty());
  // All 51200 bytes sent before the stall were written by the time the timeout hook ran.
  EXPECT_EQ(calls.back().second, 50 * 1024);
  EXPECT_EQ(outcomes[0], "Unhandled exception type: TimeoutFailure");

  // A cancelled transfer: the failing cancel hook is logged and dropped.
  outcomes.clear();
  // Another target path, so no partial file of the timed-out transfer plays a part.
  downloader->StartRoutine(downloader->DownloadFile({http.Url("/app.apk"), data.Join("Download/other.apk"), Size()}, {30}));
  // Cancelled in the copy loop, once the answer's bytes are coming.
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return downloader->record->Size() > 0; }));
  downloader->CancelDownload(http.Url("/app.apk"));
  ASSERT_TRUE(runUntilOutcome());
  calls = downloader->record->Take();
  EXPECT_EQ(names(calls), (std::vector<std::string>{"after write", "before cancel"}));
  EXPECT_EQ(logs->Count("[HttpDownloader] Failed to flush before cancel: no space left on device"), 1);

  // A whole answer: every write, then the completion with all the bytes.
  outcomes.clear();
  http.SetServeOptions({});
  // The same path as the timed-out transfer. Whatever part of the file is already there, the
  // written count at completion must come to the full 204800 bytes.
  downloader->StartRoutine(downloader->DownloadFile({http.Url("/app.apk"), Path(), Size()}, {}));
  ASSERT_TRUE(runUntilOutcome());
  EXPECT_EQ(outcomes, std::vector<std::string>{"complete"});
  calls = downloader->record->Take();
  EXPECT_EQ(names(calls), (std::vector<std::string>{"after write", "before complete"}));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().second, Size());
  EXPECT_EQ(ReadAll(Path()), *body);
}

TEST_F(DownloadManagerTest, PausingWithAnActiveDownloadStartsTheServiceOnceAndResumingStopsIt) {
  using Call = platform::FakeJavaBridge::ContextCall;
  platform::FakeJavaBridge java;
  // Declared after the fake bridge, so it is destroyed first and never refers to a bridge that is
  // gone.
  platform::ScopedJavaBridge installed(java);
  DownloadManager* manager = StartStalledDownload();
  ASSERT_NE(manager, nullptr);
  // The two calls differ in their context: the start goes through the application context, the
  // stop through the current activity.
  const Call start{AndroidHttpDownloader::kServiceClass, "startService", platform::JavaContext::ApplicationContext};
  const Call stop{AndroidHttpDownloader::kServiceClass, "stopService", platform::JavaContext::CurrentActivity};
  runtime().SetPause(true);
  // A second pause without a resume between them must not start the service again.
  runtime().SetPause(true);
  EXPECT_EQ(java.StaticVoidCalls(), std::vector<Call>{start});
  runtime().SetPause(false);
  EXPECT_EQ(java.StaticVoidCalls(), (std::vector<Call>{start, stop}));
  manager->Downloader()->CancelAllDownloads();
  // The service depends on there being an active download at the moment of the pause: with all of
  // them cancelled, this pause adds no call.
  runtime().SetPause(true);
  EXPECT_EQ(java.StaticVoidCalls(), (std::vector<Call>{start, stop}));  // no active download
  EXPECT_EQ(java.TotalCalls(), 2);  // nothing else reached Java
  EXPECT_EQ(logs->Count("background service error"), 0);
}

// A Java error of a service call is logged with its text; the service still counts as started,
// so resuming stops it.
TEST_F(DownloadManagerTest, AFailedServiceCallLogsTheJavaError) {
  platform::FakeJavaBridge java;
  // Set before the pause, so the very first start call fails.
  java.SetStaticVoidFailure(AndroidHttpDownloader::kServiceClass, "startService",
                            "java.lang.SecurityException: not allowed");
  platform::ScopedJavaBridge installed(java);
  DownloadManager* manager = StartStalledDownload();
  ASSERT_NE(manager, nullptr);
  runtime().SetPause(true);
  EXPECT_TRUE(logs->Contains("Start background service error: java.lang.SecurityException: not allowed"));
  runtime().SetPause(false);
  // Two calls: the failed start and the stop that the resume still sends.
  EXPECT_EQ(java.StaticVoidCalls().size(), 2u);
  manager->Downloader()->CancelAllDownloads();
}

}  // namespace
}  // namespace vg::startup
