// The patch task runner: slots, the per-frame hand-over of the workers' callbacks, cancellation
// and the cached outcomes, against a loopback server.

#include "startup/patch/PatchDownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/patch/support/ZipFixture.h"
#include "core/log/GLog.h"
#include "engine/scene/Scenode.h"
#include "startup/support/TransferQuiet.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup::KR {
namespace {

namespace fs = std::filesystem;

// Runs patch tasks on a frame-stepped clock against a loopback server that hands out one zip built
// in SetUp. Start gives a task to the runner as a routine, Recorder turns its callbacks into
// ordered strings such as "t0:start", and the tests step frames until HasTask turns false before
// they take the outcome with GetResult. A stalled response body holds transfers open, so that slot
// counts, waiting tasks and cancellation can be checked at a known point. Limits and log level are
// process-wide, so TearDown puts them back.
class PatchDownloadManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    // Transfers must not be slowed by the shared limit here; it is static state, which is why
    // TearDown switches it on again.
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);
    archive = std::make_shared<const std::string>(
        test::BuildZip({{"cfg/a.txt", test::RandomBytes(40 * 1024, 1)}, {"b.txt", "bee"}}));
    // CalculateMD5 reads from a path, so the archive goes to disk first; the digest becomes the
    // default expectation in Config.
    md5 = MD5Verifier::CalculateMD5(Written(*archive), {});
    runner = engine::Scenode::Create("MultiPatchManager")->AddComponent<PatchDownloadManager>();
  }
  void TearDown() override {
    // Cancelling comes before the stall is released: a released body breaks off, and a task still
    // alive would then resume with a new request. A new test that uses another tag has to add it
    // here.
    for (const char* tag : {"t0", "t1", "t2", "t3", "t4", "only", "gone"}) runner->CancelDownloadPatch(tag);
    http.ReleaseStall();
    test::WaitForTransfersToEnd();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
    // The first test switches the slot limit off; without this line later tests in the process
    // would start with unlimited slots.
    PatchDownloadManager::SetConcurrentDownloadLimitEnabled(true);
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  std::string Written(const std::string& bytes) {
    data.Write("archive.bin", bytes);
    return data.Join("archive.bin");
  }

  // An empty code selects the archive's real digest. Another well-formed one, such as 32 times
  // 'f', lets the transfer succeed and makes the later MD5 check fail.
  PatchDownloadConfig Config(const std::string& tag, std::string code = {}) const {
    PatchDownloadConfig config;
    config.Tag = tag;
    config.SilenceRetryCount = 3;
    config.RemoteFileSize = static_cast<std::int64_t>(archive->size());
    config.RemoteFileMD5 = code.empty() ? md5 : code;
    return config;
  }

  struct Seen {
    std::vector<std::string> events;
  };

  // The callbacks keep a reference to seen, so it has to outlive the task that gets them.
  PatchDownloadCallback Recorder(Seen& seen) {
    PatchDownloadCallback callbacks;
    callbacks.OnStartDownload = [&seen](const std::string& tag, int) { seen.events.push_back(tag + ":start"); };
    callbacks.OnDownloadFinished = [&seen](const std::string& tag, auto r) {
      seen.events.push_back(tag + (r->Success() ? ":downloaded" : ":download failed"));
    };
    callbacks.VerifyCallback = [&seen](const std::string& tag, EVerifyResult r) {
      seen.events.push_back(tag + ":verify " + EVerifyResultName(r));
    };
    callbacks.UnzipCallback = [&seen](const std::string& tag, bool ok) {
      seen.events.push_back(tag + (ok ? ":unzipped" : ":unzip failed"));
    };
    return callbacks;
  }

  // Tasks share the URL, but the archive path and the target folder contain the tag, so parallel
  // tasks do not write to the same file.
  void Start(const std::string& tag, const PatchDownloadConfig& config, PatchDownloadCallback callbacks) {
    runner->StartRoutine(runner->DownloadPatch(tag, http.Url("/patch.zip"), data.Join("loadTemp/" + tag + ".zip"),
                                               data.Join("patches/" + tag), config, std::move(callbacks), true));
  }

  test::LoopbackHttpServer http;
  std::shared_ptr<const std::string> archive;
  std::string md5;
  PatchDownloadManager* runner = nullptr;
};

TEST_F(PatchDownloadManagerTest, FiveTasksShareThreeSlotsAndEachEndsInExactlyOneOutcome) {
  test::ServeOptions stalled;
  stalled.stallAtByte = 1000;
  http.ServeFile("/patch.zip", archive, stalled);
  http.Start();

  // References into a std::map stay valid while more tags are inserted, which the recorders of
  // earlier tasks depend on.
  std::map<std::string, Seen> seen;
  for (const char* tag : {"t0", "t1", "t2", "t3"}) Start(tag, Config(tag), Recorder(seen[tag]));
  Start("t4", Config("t4", std::string(32, 'f')), Recorder(seen["t4"]));  // will fail its check
  // No frame has run yet: a task takes its slot as soon as its routine starts, so t0 to t2 hold
  // the three slots while t3 and t4 wait.
  EXPECT_EQ(runner->ActiveDownloadCount(), 3);
  EXPECT_TRUE(logs->Contains("Download task t3 is waiting for an available download slot, active: 3."));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return http.ActiveTransfers() == 3; }));
  // The extra frames give a surplus transfer time to show up; the value checked next is the peak,
  // not the current count.
  Frames(10);
  EXPECT_EQ(http.MaxActiveTransfers(), 3);

  // A second task under a running tag is skipped.
  Start("t0", Config("t0"), {});
  EXPECT_TRUE(logs->Contains("Download task t0 is already in progress, skip (no result cached)."));

  // t3 holds no slot, so its cancellation must leave the count at 3. The waiting routine notices
  // it at its next step.
  runner->CancelDownloadPatch("t3");
  Step();
  EXPECT_TRUE(logs->Contains("Download task t3 is cancelled while waiting for slot (no result cached)."));
  EXPECT_EQ(runner->ActiveDownloadCount(), 3);

  PatchDownloadManager::SetConcurrentDownloadLimitEnabled(false);
  Step();
  EXPECT_EQ(runner->ActiveDownloadCount(), 4);  // t4 started at its next check

  // The healthy options have to be in place before the release, or the resumed requests could
  // stall again.
  http.SetServeOptions({});
  http.ReleaseStall();  // the stalled bodies break off; the downloaders resume them
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] {
    return !runner->HasTask("t0") && !runner->HasTask("t1") && !runner->HasTask("t2") && !runner->HasTask("t4");
  }));
  Frames(2);

  for (const char* tag : {"t0", "t1", "t2"}) {
    const auto result = runner->GetResult(tag);
    ASSERT_NE(result, nullptr) << tag;
    EXPECT_TRUE(result->Success) << tag << " " << result->ErrorMsg;
    EXPECT_EQ(runner->GetResult(tag), nullptr) << tag;  // taken once
    const std::string t = tag;
    // Two starts are expected: the first attempt breaks off at the stall and the second one
    // resumes it.
    EXPECT_EQ(seen[tag].events, (std::vector<std::string>{t + ":start", t + ":start", t + ":downloaded",
                                                           t + ":verify Success", t + ":unzipped"}));
    EXPECT_EQ(data.Read("patches/" + t + "/b.txt"), "bee");
    EXPECT_FALSE(fs::exists(data.Join("loadTemp/" + t + ".zip")));  // deleted after unpacking
  }
  EXPECT_EQ(runner->GetResult("t3"), nullptr);
  EXPECT_TRUE(seen["t3"].events.empty());
  const auto failed = runner->GetResult("t4");
  ASSERT_NE(failed, nullptr);
  EXPECT_FALSE(failed->Success);
  EXPECT_EQ(failed->ErrorStep, EPatchDownloadStep::Verify);
  EXPECT_EQ(failed->ErrorMsg, "FileNotMatch");
  EXPECT_FALSE(fs::exists(data.Join("loadTemp/t4.zip")));  // the verifier deleted it
  EXPECT_EQ(runner->ActiveDownloadCount(), 0);
}

TEST_F(PatchDownloadManagerTest, CancelDuringTheTransferDropsQueuedCallbacksAndCachesNothing) {
  test::ServeOptions stalled;
  stalled.stallAtByte = 1000;
  http.ServeFile("/patch.zip", archive, stalled);
  http.Start();
  Seen seen;
  Start("only", Config("only"), Recorder(seen));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return http.ActiveTransfers() == 1; }));
  runner->CancelDownloadPatch("only");  // the start callback is still queued or just ran
  // Cancelling frees the slot at once, before another frame runs.
  EXPECT_EQ(runner->ActiveDownloadCount(), 0);
  Frames(5);
  EXPECT_FALSE(runner->HasTask("only"));
  EXPECT_EQ(runner->GetResult("only"), nullptr);
  EXPECT_TRUE(logs->Contains("Download task only context invalid after download finished (no result cached)."));
  // The start callback either ran before the cancel or was dropped, so zero and one are both
  // right. Comparing the total with this count proves that no other event got through.
  const auto starts = std::count(seen.events.begin(), seen.events.end(), "only:start");
  EXPECT_LE(starts, 1);
  EXPECT_EQ(seen.events.size(), static_cast<std::size_t>(starts));
}

TEST_F(PatchDownloadManagerTest, DownloadFailureIsCachedWithTheTransferCode) {
  test::ServeOptions missing;
  missing.statuses = {404};
  http.ServeFile("/patch.zip", archive, missing);
  http.Start();
  Seen seen;
  PatchDownloadConfig config = Config("gone");
  // One attempt is enough, as the server's single 404 then decides the outcome and only one start
  // is recorded.
  config.SilenceRetryCount = 1;
  Start("gone", config, Recorder(seen));
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return !runner->HasTask("gone"); }));
  Frames(2);
  const auto result = runner->GetResult("gone");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->ErrorStep, EPatchDownloadStep::Download);
  EXPECT_EQ(result->ErrorCode, 404);
  // A failed download ends the task, so neither a verify nor an unzip event follows.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"gone:start", "gone:download failed"}));
}

}  // namespace
}  // namespace vg::startup::KR
