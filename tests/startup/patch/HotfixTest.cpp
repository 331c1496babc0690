// The start-up hot fix against loopback CDN bases: the error routine and the CDN fail-over, the
// unpacked start-up patch, the package updates per sub-folder, the recorded version, the stall
// watchdog on the fake clock and the resumed partial file of the next pass.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <tuple>

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "engine/loop/Time.h"
#include "engine/packages/PackageSystem.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "scripting/binding/Lua.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/StartupTypes.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/support/PatchStubs.h"
#include "startup/support/TransferQuiet.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"
#include "support/EngineTest.h"
#include "support/WebRequestTestUtil.h"

namespace vg::startup::KR {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Report = std::tuple<std::string, EPatchDownloadStep, int, std::string>;

// Records one failure and then finishes, so the hot fix can wait on the answer like on any
// routine. The name and the message are taken by value because a coroutine keeps its parameters in
// its own frame, where they outlive the caller's strings; `reports` is held by reference and must
// outlive the routine.
engine::Routine Answered(std::vector<Report>& reports, std::function<void()> then, std::string name,
                         EPatchDownloadStep step, int code, std::string message) {
  reports.emplace_back(name, step, code, message);
  // Runs after the report is stored and before the routine ends, so whatever it repairs (a
  // scripted outcome, a held slot, the stalled CDN) is in place before the waiting hot fix goes
  // on. An empty function is skipped, since calling one would throw.
  if (then) then();
  co_return;
}

// The usual order in a test is to serve the archive, start the CDN, fill the catalogue and run the
// hot fix; afterwards `reports` holds the failures and `bus` the broadcast events, both in order
// of arrival.
class HotfixTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterStartupTypes();
    sdk::DomainsMgr::UnInitialize();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);
    archive = std::make_shared<const std::string>(test::DemoPatchZip());
    data.Write("persistent/res_version.txt",
               R"({"Version":"1.0.0.0","PackageNames":["DefaultPackage"],"PkgVersionMap":{"firstpkg":"1.0.0.0"}})");
    VersionInfoMgr::InitVersion(std::nullopt);
    VersionInfo latest;
    latest.app_ver = "1.0.0";
    latest.res_ver = "1.0.0.5";
    VersionProcedure::SetLatestVersionInfo(latest);
    patches = MultiPatchManager::Instance();
    // The listeners capture `this` and flatten each event to one line, such as "download_zip_start
    // firstpkg", so that the tests can count and compare plain strings.
    core::Messenger::AddListener<std::string, std::string>(
        "ON_DOWNLOAD_ZIP", [this](std::string event, std::string name) { bus.push_back(event + " " + name); });
    core::Messenger::AddListener<std::string, std::string, std::string, std::string>(
        "ON_UPDATE_FIRST_PKG", [this](std::string event, std::string pkg, std::string result, std::string) {
          bus.push_back(event + " " + pkg + " " + result);
        });
  }
  // The order matters: the held slots are freed, the patch is cancelled and the stalled body is
  // let go before the wait for the transfers, which could otherwise be left waiting for a body
  // that does not move.
  void TearDown() override {
    if (HasFailure()) {
      for (const auto& line : logs->Lines()) std::fprintf(stderr, "  log: %s\n", line.message.substr(0, 300).c_str());
    }
    // Repeated here because a test that fails early may not reach the callback that frees the
    // slots, and the setting is static, so it would carry over into the next test.
    PatchDownloadManager::SetSlotsHeldForTests(false);
    // `patches` is null after the tests that shut the runtime down, and there may be no runner
    // when no download was started.
    if (patches && patches->Runner()) patches->Runner()->CancelDownloadPatch("firstpkg");
    cdn.http().ReleaseStall();
    test::WaitForTransfersToEnd();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
    sdk::DomainsMgr::UnInitialize();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }

  // Fills the catalogue with one entry whose hash and size are taken from the real archive, then
  // runs a frame, after which the initialisation is done. The bases are tried in the order given.
  void Catalogue(std::vector<std::string> bases) {
    ZipCatalogue zips{{"firstpkg", {"firstpkg.zip", test::Md5Hex(*archive), static_cast<std::int32_t>(archive->size())}}};
    patches->StartRoutine(patches->InitPatchInfo(std::move(bases), std::move(zips)));
    Step();
  }

  // Runs the hot fix until it ends (or `maxFrames` frames of `dt`).
  bool RunHotfix(std::function<void()> afterReport = {}, int maxFrames = 2000, double dt = 0.25) {
    // With the defaults the limit is 2000 frames of 0.25 s, or 500 s of game time, which is more
    // than the 300 s of the watchdog. A false result means that the hot fix had not ended by then.
    bool done = false;
    StartHotfix(std::move(afterReport), done);
    return test::RunFramesUntil(clock, [&] { return done; }, maxFrames, dt);
  }
  // Starts the hot fix; `done` is set when it ends.
  void StartHotfix(std::function<void()> afterReport, bool& done) {
    // The lambda captures nothing and gets all it needs as parameters: captures live in the
    // closure object, which is gone when StartHotfix returns, while the coroutine is still
    // suspended. The reference parameters must outlive the run.
    auto run = [](MultiPatchManager& m, std::vector<Report>& reports, std::function<void()> then,
                  bool& flag) -> engine::Routine {
      // `then` is copied into the error callback, as the hot fix may report more than one failure
      // and each report needs a callable function.
      engine::Routine fix = m.HotfixDownload(
          [](DownloadProgressInfo) {},
          [&reports, then](const std::string& name, EPatchDownloadStep step, int code, const std::string& message) {
            return Answered(reports, then, name, step, code, message);
          });
      co_await std::move(fix);
      // Reached only past the wait, so a hot fix that is dropped together with the runtime leaves
      // the flag false.
      flag = true;
    };
    patches->StartRoutine(run(*patches, reports, std::move(afterReport), done));
  }

  // The archive from CDN base B only, its body stopping at `byte` until released.
  void ServeStalledFromBaseB(std::int64_t byte) {
    test::ServeOptions stalled;
    // The bytes before this offset are delivered, so a transfer cut off here leaves a partial file
    // of exactly `byte` bytes to resume from.
    stalled.stallAtByte = byte;
    cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive, stalled);
    cdn.Start();
    Catalogue({cdn.BaseB()});
  }

  // Reads the file and not the version in memory, which shows that the new version was really
  // saved. A record that does not parse gives a text that matches no version, so the comparison
  // fails with a readable message.
  std::string FirstpkgVersionOnDisk() {
    auto record = ResVersionInfo::DeserializeValid(data.Read("persistent/res_version.txt"));
    return record ? record->PkgVersionMap.at("firstpkg") : std::string("(unreadable)");
  }

  // The tests put the archive under "/b" only, so base A has nothing to give and serves as the
  // failing CDN.
  test::CdnStub cdn;
  std::shared_ptr<const std::string> archive;
  MultiPatchManager* patches = nullptr;
  std::vector<Report> reports;
  // Holds the zip events as "event name" and the package events as "event package result"; the
  // fourth argument of the latter is dropped.
  std::vector<std::string> bus;
};

TEST_F(HotfixTest, AFailedBaseIsReportedOnceAndTheNextBaseInstallsThePatch) {
  // Served under base B alone, while the catalogue lists base A first: the first pass has to fail
  // and the second has to move on to the next base.
  cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive);
  cdn.Start();
  Catalogue({cdn.BaseA(), cdn.BaseB()});
  ASSERT_EQ(patches->GetHotfixPatchList(), std::vector<std::string>{"firstpkg"});

  ASSERT_TRUE(RunHotfix());
  // The downloader may ask base A several times, but those retries are silent: one report stands
  // for the whole failed pass. That is also why the requests to A are only checked to be more than
  // zero.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(std::get<0>(reports[0]), "firstpkg");
  EXPECT_EQ(std::get<1>(reports[0]), EPatchDownloadStep::Download);
  EXPECT_GT(cdn.RequestsA(), 0);
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/firstpkg/DefaultPackage/manifest.json")));
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/firstpkg/DefaultPackage/gamedata.bundle")));

  engine::PackageSystem& packages = engine::PackageSystem::Get();
  // The installed record written in SetUp names DefaultPackage alone, so ExtraPackage shows that a
  // package new to the client is updated too. One operation of each kind means that the failed
  // first pass did not touch the packages.
  for (const char* pkg : {"DefaultPackage", "ExtraPackage"}) {
    EXPECT_EQ(packages.OperationCount(pkg, engine::PackageOperationKind::UpdateManifest), 1) << pkg;
    EXPECT_EQ(packages.OperationCount(pkg, engine::PackageOperationKind::ClearUnusedCache), 1) << pkg;
    ASSERT_NE(packages.GetPackage(pkg), nullptr);
    EXPECT_EQ(packages.GetPackage(pkg)->ActiveVersion(), "1.0.0.5");
  }
  EXPECT_THAT(QexAssetProcedure::InitPackages(), ::testing::IsSupersetOf({"DefaultPackage", "ExtraPackage"}));
  EXPECT_EQ(FirstpkgVersionOnDisk(), "1.0.0.5");
  EXPECT_THAT(bus, ::testing::Contains("update_mainfest_for_download DefaultPackage success"));
  EXPECT_THAT(bus, ::testing::Contains("clear_unused_bundle ExtraPackage success"));
  // Two starts are expected, one for the pass against base A and one for the pass against base B,
  // although only a single patch gets installed.
  EXPECT_EQ(std::count(bus.begin(), bus.end(), "download_zip_start firstpkg"), 2) << "one per pass";
  EXPECT_EQ(bus.back(), "download_zip_end firstpkg");
  // The recorded address is that of the base that delivered the archive, not of the first base in
  // the list.
  EXPECT_EQ(VersionProcedure::LatestVersionInfo()->hotfix_url, patches->BuildPatchUrl(cdn.BaseB(), "firstpkg.zip"));

  // Installed: a second run asks the CDN nothing.
  const int requestsA = cdn.RequestsA();
  // Both counters are taken before the second run, so any request it made, to either base, would
  // show up as a difference.
  const auto served = cdn.http().Requests().size();
  reports.clear();
  EXPECT_TRUE(patches->GetHotfixPatchList().empty());
  // An empty patch list must still let the routine run to its end; a hot fix that waited for a
  // patch here would use up the frame limit and return false.
  ASSERT_TRUE(RunHotfix());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(cdn.RequestsA(), requestsA);
  EXPECT_EQ(cdn.http().Requests().size(), served);
}

TEST_F(HotfixTest, AManifestUpdateThatFailsIsReportedAndRetriedBeforeTheCleanUp) {
  cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive);
  cdn.Start();
  Catalogue({cdn.BaseB()});
  // The scripted failure stays in force until it is replaced, so the update of ExtraPackage can
  // only succeed once the report callback has swapped the outcome.
  engine::PackageSystem::Get().ScriptOperation("ExtraPackage", engine::PackageOperationKind::UpdateManifest,
                                               engine::ScriptedOutcome::Failing("no such version"));
  // The player's retry after the report: the next update succeeds.
  ASSERT_TRUE(RunHotfix([] {
    engine::PackageSystem::Get().ScriptOperation("ExtraPackage", engine::PackageOperationKind::UpdateManifest, {});
  }));
  ASSERT_EQ(reports.size(), 1u);
  // An operation that fails is reported with code 0 and its own error text, under the package's
  // name and not the patch's.
  EXPECT_EQ(reports[0], Report("ExtraPackage", EPatchDownloadStep::UpdateManifest, 0, "no such version"));
  auto& packages = engine::PackageSystem::Get();
  // Two updates are the failed one and its retry. The single clean-up below shows that unused
  // files were not cleared after the failed update, but only once the new manifest was in place.
  EXPECT_EQ(packages.OperationCount("ExtraPackage", engine::PackageOperationKind::UpdateManifest), 2);
  EXPECT_EQ(packages.OperationCount("ExtraPackage", engine::PackageOperationKind::ClearUnusedCache), 1);
  EXPECT_THAT(bus, ::testing::Contains("update_mainfest_for_download ExtraPackage error"));
}

TEST_F(HotfixTest, TheWatchdogStopsAStalledPassAt300SecondsAndTheNextPassResumesThePartialFile) {
  cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive);
  cdn.Start();
  Catalogue({cdn.BaseB()});
  // What an earlier transfer left, and a runner that gives the task no transfer slot.
  const std::string temp = "persistent/loadTemp/firstpkg.zip_" + test::Md5Hex(*archive) + ".tmp";
  // These are the archive's real first 1000 bytes, so the rest can be appended at offset 1000 to
  // give the complete file. The name holds the archive's hash, which ties the partial file to this
  // very archive.
  data.Write(temp, archive->substr(0, 1000));
  // Without a slot the download makes no request, so there is no network time-out to end the pass
  // early and the lack of progress lasts until the watchdog acts.
  PatchDownloadManager::SetSlotsHeldForTests(true);

  // The watchdog counts one-second waits of game time.
  const double start = engine::Time::timeAsDouble();
  double reportedAt = 0;
  ASSERT_TRUE(RunHotfix(
      [&] {
        reportedAt = engine::Time::timeAsDouble();
        // Freed inside the report callback, before the hot fix goes on; were the slots still held,
        // the next pass would stall in the same way.
        PatchDownloadManager::SetSlotsHeldForTests(false);
      },
      3000, 0.25));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], Report("firstpkg", EPatchDownloadStep::Download, -2, "hotfix download watchdog stall timeout"));
  // The tolerance of 3 s leaves room for one-second waits that end on frame borders of 0.25 s and
  // so drift a little over 300 rounds.
  EXPECT_NEAR(reportedAt - start, 300.0, 3.0);
  EXPECT_TRUE(logs->Contains("[PATCH] [MultiPatchManager] Hotfix download watchdog stall timeout after 300s no progress, "
                             "finished 0/1, missing: firstpkg"));
  const auto requests = cdn.http().Requests();
  // Stops the test here, as calling front() on an empty list is undefined.
  ASSERT_FALSE(requests.empty());
  // The very first request already asks for a range: nothing was sent during the stalled pass, and
  // the next pass found the 1000 bytes on disk.
  EXPECT_EQ(requests.front().Header("Range"), "bytes=1000-") << "the next pass resumed the partial file";
  EXPECT_EQ(FirstpkgVersionOnDisk(), "1.0.0.5");
}

// A CDN that really stalls never reaches the watchdog: the downloader's own time-outs (15 s on
// the engine clock, three silent retries) end the transfer first, and the hot fix reports that
// Download failure after a minute or so of game time; once the CDN answers again, the next pass
// resumes the partial file.
TEST_F(HotfixTest, AStalledCdnIsEndedByTheDownloadersTimeOutsBeforeTheWatchdog) {
  ServeStalledFromBaseB(1000);
  const double start = engine::Time::timeAsDouble();
  double reportedAt = 0;
  ASSERT_TRUE(RunHotfix(
      [&] {
        reportedAt = engine::Time::timeAsDouble();
        // Set before the stall is released, so that the request of the next pass meets a CDN that
        // serves the whole body and does not stop at byte 1000 again.
        cdn.http().SetServeOptions({});  // the CDN recovers
        cdn.http().ReleaseStall();
      },
      3000, 0.25));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(std::get<0>(reports[0]), "firstpkg");
  EXPECT_EQ(std::get<1>(reports[0]), EPatchDownloadStep::Download);
  EXPECT_NE(std::get<3>(reports[0]).find("timeout"), std::string::npos) << std::get<3>(reports[0]);
  // Four attempts of 15 s on the engine clock; the frames' game time lags that clock a little.
  EXPECT_GE(reportedAt - start, 3 * 15.0);
  EXPECT_LT(reportedAt - start, MultiPatchManager::kStallWatchdogSeconds);
  EXPECT_FALSE(logs->Contains("watchdog stall timeout"));
  const auto requests = cdn.http().Requests();
  // At least the stalled request and the resuming one. The last request is the one checked for the
  // range, since the first attempt had no partial file to continue.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests.back().Header("Range"), "bytes=1000-") << "the next pass resumed the partial file";
  EXPECT_EQ(FirstpkgVersionOnDisk(), "1.0.0.5");
}

// Quitting (the frame count reached, SIGINT or SIGTERM: each ends the runtime) while the archive
// is on its way cancels the transfer: no failure is reported for it.
TEST_F(HotfixTest, QuittingDuringTheDownloadIsACancellationNotAFailure) {
  ServeStalledFromBaseB(1000);
  // 40 frames of 0.05 s make 2 s of game time, well below the downloader's time-out of 15 s, so
  // the transfer is still open when the runtime ends.
  EXPECT_FALSE(RunHotfix({}, 40, 0.05)) << "the archive is still on its way";
  // Proves that the quit falls in the middle of a body; without it the test could pass with a
  // transfer that had not begun.
  ASSERT_GE(cdn.http().BytesServed(), 1000);
  ShutDownRuntime();
  // TearDown tests this pointer before it uses the manager, so it must not be left dangling.
  patches = nullptr;  // gone with the runtime
  // The cancelled transfer may end a little later on another thread; the log is read only after
  // that, so that a late error line would still be caught.
  test::WaitForTransfersToEnd();
  EXPECT_TRUE(reports.empty());
  for (const auto& line : logs->Lines()) {
    EXPECT_NE(line.type, engine::LogType::Error) << line.message;
    EXPECT_EQ(line.message.find("failed | ErrorCode"), std::string::npos) << line.message;
  }
}

// Quitting while the downloader pauses between two attempts (the first one refused) ends its
// loop as a cancellation: neither an Error nor another attempt follows, also once the pause's
// time has passed and the main thread's queue is drained again.
TEST_F(HotfixTest, QuittingDuringThePauseBetweenAttemptsStartsNoOtherAttempt) {
  test::ServeOptions refusedOnce;
  // Only the first request gets the 503. A second attempt would be answered normally, so it would
  // be visible as a second request and as a "Start download" line.
  refusedOnce.statuses = {503};
  cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive, refusedOnce);
  cdn.Start();
  Catalogue({cdn.BaseB()});
  bool done = false;
  StartHotfix({}, done);
  // Small frames of 0.05 s are used so that the run stops soon after the first failure is logged
  // and does not step over the 2 s pause.
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return logs->Contains("failed | ErrorCode"); }, 1000, 0.05));
  test::WaitForTransfersToEnd();
  Frames(2, 0.05);  // the attempt's end reaches the main thread: the pause of 2 s begins
  ASSERT_EQ(cdn.http().Requests().size(), 1u);
  // The first attempt has already logged its start and its failure, so only lines from this index
  // on are checked.
  const std::size_t before = logs->Lines().size();

  ShutDownRuntime();
  patches = nullptr;  // gone with the runtime
  // Four steps of 1 s take the clock past the 2 s pause. No frames run after the shutdown, so the
  // queue is drained by hand to give a leftover continuation its chance to run.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(1.0);
    engine::MainThreadDispatcher::Main().Drain();
    test::WaitForTransfersToEnd();
  }
  // The routine was dropped and did not finish: a quit does not count as a completed hot fix.
  EXPECT_FALSE(done);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(cdn.http().Requests().size(), 1u) << "no attempt after the quit";
  const auto lines = logs->Lines();
  for (std::size_t i = before; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].type, engine::LogType::Error) << lines[i].message;
    EXPECT_EQ(lines[i].message.find("Start download"), std::string::npos) << lines[i].message;
  }
}

// Each queue counts with its newest record only, and `last` remembers that record for each patch.
// In the first call "a" gives {20, 100, 2.0} and "b" gives {5, 50, 0.5}, together {25, 150, 2.5}.
TEST_F(HotfixTest, ProgressOfAFrameIsSummedOnceOverEveryPatch) {
  std::map<std::string, DownloadProgressInfo> last;
  std::map<std::string, std::queue<DownloadProgressInfo>> frame;
  std::mutex lock;
  std::vector<DownloadProgressInfo> calls;
  auto record = [&](DownloadProgressInfo sum) { calls.push_back(sum); };
  frame["a"].push({10, 100, 1.0f});
  frame["a"].push({20, 100, 2.0f});
  frame["b"].push({5, 50, 0.5f});
  MultiPatchManager::SummarizeProgress(last, frame, lock, record);
  MultiPatchManager::SummarizeProgress(last, frame, lock, record);  // nothing new: no call
  // Only "b" has news here, yet the sum covers "a" as well, from its remembered record: 20 + 50 =
  // 70 bytes of 150 and 2.0 + 0.0 for the speed.
  frame["b"].push({50, 50, 0.0f});
  MultiPatchManager::SummarizeProgress(last, frame, lock, record);
  EXPECT_THAT(calls, ElementsAre(DownloadProgressInfo{25, 150, 2.5f}, DownloadProgressInfo{70, 150, 2.0f}));
}

// The hot fix driven by a script: the catalogue from a table, the failure answered by a Lua
// coroutine that the hot fix waits for, the sums as progress records.
TEST_F(HotfixTest, AScriptRunsTheHotFixAndAnswersTheFailureWithACoroutine) {
  cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive);
  cdn.Start();
  scripting::LuaState lua;
  // Evaluates a Lua expression through the global `result`, which it overwrites. As tostring is
  // applied, numbers, booleans and nil all come back as text, so the checks below compare with
  // "1", "true" and the like.
  auto value = [&](const std::string& expression) {
    lua.DoString("result = tostring(" + expression + ")", "eval");
    return lua.Global().Get<std::string>("result").value_or("<none>");
  };
  lua.DoString("bases = {'" + cdn.BaseA() + "', '" + cdn.BaseB() + "'} zip = {name = 'firstpkg.zip', hash = '" +
                   test::Md5Hex(*archive) + "', size = " + std::to_string(archive->size()) + "}",
               "setup");
  // The two wrong calls are wrapped in pcall so that their errors become values to check. Both are
  // refused at the call itself, before any routine exists, and they leave the valid initialisation
  // that follows unaffected.
  lua.DoString(R"(
    okBad, errBad = pcall(MultiPatchManager.InitPatchInfo, bases, {firstpkg = {name = "x.zip", size = "big"}})
    okNoError, errNoError = pcall(MultiPatchManager.HotfixDownload, function() end, nil)
    init = MultiPatchManager.InitPatchInfo(bases, {firstpkg = zip})
  )", "catalogue");
  EXPECT_EQ(value("okBad"), "false");
  EXPECT_NE(value("errBad").find("entry \"firstpkg\" has no integer size"), std::string::npos) << value("errBad");
  EXPECT_EQ(value("okNoError"), "false");
  EXPECT_NE(value("errNoError").find("the hot fix needs an error function"), std::string::npos) << value("errNoError");
  EXPECT_EQ(value("init.IsDone"), "false");
  Step();
  EXPECT_EQ(value("init.IsDone"), "true");
  EXPECT_EQ(value("table.concat(MultiPatchManager.GetHotfixPatchList(), ',')"), "firstpkg");

  // The error function returns a coroutine that yields for three rounds before it notes the number
  // of reports. Had the hot fix not driven it to its end, `answeredAfter` would still be nil.
  lua.DoString(R"(
    reports, sums, answeredAfter = {}, 0, nil
    run = MultiPatchManager.HotfixDownload(
      function(sum) sums = sums + 1 lastSum = sum.DownloadedBytes .. "/" .. sum.TotalBytes end,
      function(name, step, code, text)
        reports[#reports + 1] = name .. " " .. step
        return coroutine.create(function()
          for frame = 1, 3 do coroutine.yield() end
          answeredAfter = #reports
        end)
      end)
  )", "hotfix");
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return value("run.IsDone") == "true"; }, 2000, 0.25));
  EXPECT_EQ(value("table.concat(reports, ';')"), "firstpkg 0");  // the Download step, from base A
  // One report at the time the coroutine ended: the hot fix did not start another failing pass
  // while the answer was pending.
  EXPECT_EQ(value("answeredAfter"), "1");
  // The last sum has to reach the full archive size, so the final progress is not lost when the
  // download ends between two frames.
  EXPECT_EQ(value("lastSum"), std::to_string(archive->size()) + "/" + std::to_string(archive->size()));
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/firstpkg/DefaultPackage/manifest.json")));
  EXPECT_EQ(FirstpkgVersionOnDisk(), "1.0.0.5");
  EXPECT_EQ(value("#MultiPatchManager.GetHotfixPatchList()"), "0");
}

// The download centre's road from a script: the catalogue grown, an entry looked up, one
// on-demand download joined by a second request with the same callbacks.
TEST_F(HotfixTest, ScriptsGrowTheCatalogueAndFetchAPatchOnDemand) {
  cdn.Serve(patches->BuildPatchUrl("/b", "patch_ui.zip"), archive);
  cdn.Start();
  scripting::LuaState lua;
  auto value = [&](const std::string& expression) {
    lua.DoString("result = tostring(" + expression + ")", "eval");
    return lua.Global().Get<std::string>("result").value_or("<none>");
  };
  lua.DoString("base = '" + cdn.BaseB() + "' zip = {name = 'patch_ui.zip', hash = '" + test::Md5Hex(*archive) +
                   "', size = " + std::to_string(archive->size()) + "}",
               "setup");
  // Both requests pass the same local functions, so the second joins the running download and its
  // callbacks are recognised as already registered. The second UpdatePatchInfo has no bases and a
  // name already present, and it changes neither.
  lua.DoString(R"(
    MultiPatchManager.MarkUpdateFinish()
    MultiPatchManager.UpdatePatchInfo({base}, {patch_ui = zip})
    MultiPatchManager.UpdatePatchInfo(nil, {patch_ui = {name = "other.zip", size = 1}})  -- present: kept
    found, record = MultiPatchManager.TryGetRemotePatchInfo("patch_ui")
    missing, empty = MultiPatchManager.TryGetRemotePatchInfo("nope")
    done, failed, progressed = 0, {}, 0
    local function onDone(name) done = done + 1 end
    local function onFailed(name, step, code, text) failed[#failed + 1] = step .. ":" .. text end
    local function onProgress(name, info) progressed = progressed + 1 end
    MultiPatchManager.PatchDownloadAsync("patch_ui", onProgress, onDone, onFailed)
    MultiPatchManager.PatchDownloadAsync("patch_ui", onProgress, onDone, onFailed)  -- joins
    downloading = MultiPatchManager.GetPatchStatus("patch_ui").Status == EPatchStatus.Downloading
  )", "centre");
  EXPECT_EQ(value("found"), "true");
  EXPECT_EQ(value("record.name .. ' ' .. record.size"), "patch_ui.zip " + std::to_string(archive->size()));
  EXPECT_EQ(value("missing"), "false");
  // A failed lookup still hands the script a record, with empty strings and a size of 0, so that
  // its fields can be read without a nil check.
  EXPECT_EQ(value("empty.name .. '|' .. empty.hash .. '|' .. empty.size"), "||0");
  EXPECT_EQ(value("downloading"), "true");
  ASSERT_TRUE(test::RunFramesUntil(clock, [&] { return value("done") != "0"; }, 2000, 0.25));
  // A few more frames after the first call of `onDone` give a second, unwanted call the time to
  // appear before the count is checked.
  Frames(5);
  EXPECT_EQ(value("done"), "1");
  EXPECT_EQ(value("#failed"), "0");
  EXPECT_NE(value("progressed"), "0");
  EXPECT_EQ(cdn.http().Requests().size(), 1u) << "one download for both requests";
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/patch_ui/DefaultPackage/manifest.json")));
  EXPECT_EQ(value("EPatchDownloadStep.ClearBundle"), "5");
}

// The script version works on plain tables: `last` and the queues are changed in place, so the
// caller sees the drained queues and the remembered records. The numbers are those of the native
// test.
TEST_F(HotfixTest, ScriptTablesAreSummedAndDrainedLikeTheDictionaries) {
  scripting::LuaState lua;
  lua.DoString(R"(
    local P = DownloadProgressInfo
    last, frames, calls = {}, {a = {P(10, 100, 1), P(20, 100, 2)}, b = {P(5, 50, 0.5)}}, {}
    local function record(sum)
      calls[#calls + 1] = string.format("%d/%d/%.1f", sum.DownloadedBytes, sum.TotalBytes, sum.Speed)
    end
    MultiPatchManager.SummarizeProgress(last, frames, record)
    MultiPatchManager.SummarizeProgress(last, frames, record)   -- nothing new: no call
    frames.b[1] = P(50, 50, 0)
    MultiPatchManager.SummarizeProgress(last, frames, record)
    result = table.concat(calls, " ") .. " | " .. #frames.a .. #frames.b .. " " .. last.a.DownloadedBytes
    okBad, errBad = pcall(MultiPatchManager.SummarizeProgress, {}, {a = {P(1, 2, 0), "x"}})
  )", "sums");
  // After the sums, "00" is the length of both queues, drained to nothing, and 20 is the last byte
  // count remembered for "a".
  EXPECT_EQ(lua.Global().Get<std::string>("result"), "25/150/2.5 70/150/2.0 | 00 20");
  // A queue entry that is no progress record raises an error naming the queue and the position,
  // here the string at entry 2 of "a".
  EXPECT_EQ(lua.Global().Get<bool>("okBad"), false);
  EXPECT_NE(lua.Global().Get<std::string>("errBad").value_or("").find("queue \"a\" entry 2) is a string"),
            std::string::npos);
  // The Lua stack must be empty again, also after the call that raised an error; leftovers would
  // add up when this runs every frame.
  EXPECT_EQ(lua_gettop(lua.L()), 0);
}

}  // namespace
}  // namespace vg::startup::KR
