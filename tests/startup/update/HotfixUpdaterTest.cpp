// The hot-fix step against loopback CDN bases: when it is active, the hot fix it drives with the
// update bar, the bus messages and the remaining size written into the reply, one error dialog
// per failed step with its retry, and the progress lines.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/text/CompositeFormat.h"
#include "engine/device/NetworkReachability.h"
#include "engine/loop/Application.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/patch/PatchDownloader.h"
#include "startup/support/PatchStubs.h"
#include "startup/update/UpdaterFixture.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup::test {
namespace {

namespace fs = std::filesystem;
using KR::EPatchDownloadStep;
using KR::MultiPatchManager;

// Builds a demo archive in memory, records an installed patch version and a reply, then runs the
// hot-fix step frame by frame and compares what comes out of it: bus messages, button events,
// dialog texts, log lines and the update label. The installed record, the latest reply and the
// patch manager are shared static state, so a test that drives the whole step sets the record and
// the reply first and makes the procedure last. Dialogs are answered by calling the view's click
// handlers, after which more frames let the step go on. The parameterised suites reuse the same
// set-up with part of the archive already on disk, or with a stated size around the warning limit.
template <class... Args>
std::string TextOf(int id, const Args&... args) {
  // Needs at least one argument, because an empty pack would declare an array without elements.
  // Texts without arguments go through Text instead.
  const core::FormatArg array[] = {core::FormatArg(args)...};
  return widgets::VgLocalizeUtil::GetLocalizeString(id, array);
}

std::string F2(double value) { return core::FormatText("{0:F2}", value); }

// The label is two localised texts joined without a separator: the percentage in 33614, then the
// downloaded and total sizes in 33615. The callers pass finished strings, so the expected rounding
// stays visible in the tests.
std::string ProgressText(const std::string& percent, const std::string& downloaded, const std::string& total) {
  return TextOf(33614, percent) + TextOf(33615, downloaded, total);
}

class HotfixFixture : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    // The channel without a domain service of its own: the CDN bases are the catalogue's.
    core::BuiltinConfig::Instance().m_Channel = 0;
    sdk::DomainsMgr::UnInitialize();
    // The limit is a process-wide switch, so TearDown has to turn it on again or later tests would
    // run without it.
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(false);
    archive = std::make_shared<const std::string>(vg::test::DemoPatchZip());
    patches = MultiPatchManager::Instance();
    Installed("1.0.0.0");
  }
  void TearDown() override {
    // The download is cancelled and a held response released before the wait below, so the wait
    // has transfers that can end. The checks cover a manager that was not fetched yet or has no
    // runner.
    if (patches && patches->Runner()) patches->Runner()->CancelDownloadPatch("firstpkg");
    cdn.http().ReleaseStall();
    vg::test::WaitForTransfersToEnd();
    PatchDownloader::SetGlobalDownloadSpeedLimitEnabled(true);
    sdk::DomainsMgr::UnInitialize();
    UpdaterFixture::TearDown();
  }

  void Installed(const std::string& version) {
    data.Write("persistent/res_version.txt", R"({"Version":"1.0.0.0","PackageNames":["DefaultPackage"],)"
                                             R"("PkgVersionMap":{"firstpkg":")" + version + R"("}})");
    // Loads the record just written, so a test can call Installed again between its cases.
    VersionInfoMgr::InitVersion(std::nullopt);
  }

  // The reply and the catalogue; `size` is the archive size the reply states (the real one by default).
  void Reply(std::vector<std::string> bases, std::int64_t size = -1, bool withZip = true,
             std::string resVer = "1.0.0.5") {
    VersionInfo latest;
    latest.app_ver = "1.0.0";
    latest.res_ver = std::move(resVer);
    if (withZip) {
      // A negative size selects the archive's real length. A stated size is cast to 32 bits, which
      // the largest one used here, 104868086, fits.
      latest.zips = {{"firstpkg",
                      {"firstpkg.zip", vg::test::Md5Hex(*archive),
                       static_cast<std::int32_t>(size < 0 ? static_cast<std::int64_t>(archive->size()) : size)}}};
    }
    // Matches no size the tests expect, so finding the computed size in this field later proves
    // that the step wrote it.
    latest.hotfix_size = 42.0f;
    // Set before the catalogue is initialised, since the download path is built from the versions
    // in the latest reply.
    VersionProcedure::SetLatestVersionInfo(latest);
    patches->StartRoutine(patches->InitPatchInfo(std::move(bases), latest.zips));
    Step(kDt);
  }

  // Before Reply: the CDN path carries the reply's versions.
  void ServeArchive() {
    VersionInfo versions;
    versions.app_ver = "1.0.0";
    versions.res_ver = "1.0.0.5";
    VersionProcedure::SetLatestVersionInfo(versions);
    // The archive is served under /b alone, so a download from BaseA fails while one from BaseB
    // gets the bytes.
    cdn.Serve(patches->BuildPatchUrl("/b", "firstpkg.zip"), archive);
    cdn.Start();
  }

  bool BusHas(const std::string& prefix) const {
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a prefix test. It suits messages that end in an error text the test does not know
    // beforehand.
    return std::any_of(bus.begin(), bus.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }

  vg::test::CdnStub cdn;
  std::shared_ptr<const std::string> archive;
  MultiPatchManager* patches = nullptr;
};

class HotfixUpdaterTest : public HotfixFixture {};

TEST_F(HotfixUpdaterTest, ActiveOnlyWhenTheInstalledStartUpPatchIsOlderAndTheReplyListsIt) {
  struct Case {
    std::string installed;
    bool withZip;
    bool active;
  };
  const Case cases[] = {
      {"1.0.0.0", true, true}, {"1.0.0.5", true, false}, {"1.0.0.6", true, false}, {"1.0.0.0", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed + (c.withZip ? " with zip" : " without zips"));
    Installed(c.installed);
    Reply({"https://cdn.example"}, -1, c.withZip);
    // Comes after Installed and Reply, because initialising the steps is what decides whether they
    // are active and fills the hot-fix list.
    MakeProcedure();
    EXPECT_EQ(hotfix->IsActive(), c.active);
    EXPECT_EQ(procedure->UpdateType, c.active ? 2 : 0);
    EXPECT_EQ(hotfix->HotfixList().size(), c.active ? 1u : 0u);
  }
  // Left by the first case: the last one has the same two versions but no archive to count.
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure][HotfixUpdater] Remote res version 1.0.0.5, local res version "
                             "1.0.0.0, needUpdate True, patch count 1"));
}

TEST_F(HotfixUpdaterTest, AFailedBaseShowsOneDownloadDialogAndTheRetryInstallsWithTheBarAtItsEnd) {
  ServeArchive();
  Reply({cdn.BaseA(), cdn.BaseB()});
  MakeProcedure();
  ASSERT_TRUE(hotfix->IsActive());
  Step(1.0);  // the notices ignore a show within a second of the start
  Run(hotfix->Update());

  LoginDialogController* view = WaitForDialog(33629);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ContentText()->text(), Text(33613));
  // Stops the test here if messages are missing, since the next lines index the first three.
  ASSERT_GE(bus.size(), 3u);
  EXPECT_EQ(bus[0], "ON_HOTFIX_START");
  EXPECT_EQ(bus[1], "ON_DOWNLOAD_ZIP download_zip_start firstpkg");
  EXPECT_EQ(bus[2].rfind("ON_UPDATE_FIRST_PKG download_zip_error firstpkg ", 0), 0u) << bus[2];
  EXPECT_TRUE(logs->Contains("HotfixUpdater.DownloadErrorDialog ErrorCode: "));

  // Drops what was recorded up to the dialog, so the comparison below sees the button events
  // alone.
  events.clear();
  view->OnClickCancelBtn();  // help: the dialog stays
  Frames60(3);
  EXPECT_NE(Showing(33629), nullptr);
  view->OnClickConfirm();
  std::vector<std::string> labels;
  ASSERT_TRUE(RunUntil([&] {
    if (labels.empty() || labels.back() != UpdateLabel()) labels.push_back(UpdateLabel());
    return !step.IsRunning();
  }));
  EXPECT_EQ(events, (std::vector<BtnEvent>{
                        {"hotfix_error_help", "90009", true}, {"fix_res", "202", true}, {"hotfix_error_retry", "90009", true}}));

  // Then the second pass, the package steps of the patch (in folder order) and the end.
  const std::vector<std::string> tail(bus.begin() + 3, bus.end());
  // One download start, four package steps, one download end and one closing message make seven.
  // The first three entries, from the failed pass, are cut off, so an extra message in that pass
  // would also show up here. ON_HOTFIX_START is not sent again for the retry.
  ASSERT_EQ(tail.size(), 7u) << ::testing::PrintToString(tail);
  EXPECT_EQ(tail.front(), "ON_DOWNLOAD_ZIP download_zip_start firstpkg");
  // Compared without order, because the order in which the patch's folders are listed is not
  // fixed.
  EXPECT_THAT(std::vector<std::string>(tail.begin() + 1, tail.begin() + 5),
              ::testing::UnorderedElementsAre("ON_UPDATE_FIRST_PKG update_mainfest_for_download DefaultPackage success",
                                              "ON_UPDATE_FIRST_PKG clear_unused_bundle DefaultPackage success",
                                              "ON_UPDATE_FIRST_PKG update_mainfest_for_download ExtraPackage success",
                                              "ON_UPDATE_FIRST_PKG clear_unused_bundle ExtraPackage success"));
  EXPECT_EQ(tail[5], "ON_DOWNLOAD_ZIP download_zip_end firstpkg");
  EXPECT_EQ(tail[6], "ON_HOTFIX_END hotfix_end");
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/firstpkg/DefaultPackage/manifest.json")));

  const float size = HotfixUpdater::RoundedMB(static_cast<std::int64_t>(archive->size()));
  // The 42 from the reply has been replaced by the rounded size of the archive.
  EXPECT_FLOAT_EQ(VersionProcedure::LatestVersionInfo()->hotfix_size, size);
  // A size that rounds to nothing is raised to 0.01. One byte, for example, rounds to 0.00 MB but
  // gives a hot-fix size of 0.01.
  EXPECT_FLOAT_EQ(hotfix->HotfixSize(), std::max(0.01f, size));
  EXPECT_EQ(UpdateLabel(), ProgressText("100%", F2(hotfix->HotfixSize()), F2(hotfix->HotfixSize())));
  EXPECT_TRUE(GameLoginPanel::Current()->UpdateSlider()->node()->activeSelf());
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure][HotfixUpdater]  hotfix_size: " + std::to_string(archive->size())));
  EXPECT_TRUE(logs->Contains("[System announcement] Show SysAnnounceCtrl"));
  EXPECT_TRUE(logs->Contains("download complete"));
  // Once the install is recorded, the patch is no longer older than the reply, so it drops out of
  // the list.
  EXPECT_TRUE(patches->GetHotfixPatchList().empty()) << "installed";
}

TEST_F(HotfixUpdaterTest, AVerifyFailureTakesTheArchiveOutOfTheCountResetsTheBarAndTheRetryCountsAgain) {
  ServeArchive();
  Reply({cdn.BaseB()});
  // The catalogue names another hash: the complete download fails its check.
  const std::string right = vg::test::Md5Hex(*archive);
  std::string wrong = right;
  // Changes the first digit to one that surely differs: a 0 becomes 1 and anything else becomes 0.
  // The hash keeps its length and form, so it is the comparison that fails.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  const auto size = static_cast<std::int32_t>(archive->size());
  // Replaces the catalogue that Reply has just set with one that differs in the hash alone. This
  // must happen before MakeProcedure, which initialises the step from it.
  patches->StartRoutine(patches->InitPatchInfo(std::vector<std::string>{cdn.BaseB()},
                                               ZipCatalogue{{"firstpkg", {"firstpkg.zip", wrong, size}}}));
  Step(kDt);
  MakeProcedure();
  ASSERT_TRUE(hotfix->IsActive());
  Run(hotfix->Update());
  LoginDialogController* view = WaitForDialog(33629);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(BusHas("ON_UPDATE_FIRST_PKG verify_zip_error firstpkg ")) << ::testing::PrintToString(bus);
  // Takes the error text from the last message so that the dialog can be checked against the same
  // words. The prefix check before it makes sure such a message was sent.
  const std::string message = bus.back().substr(std::string("ON_UPDATE_FIRST_PKG verify_zip_error firstpkg ").size());
  EXPECT_EQ(view->ContentText()->text(), TextOf(33631, message));
  EXPECT_EQ(hotfix->TotalDownloadSize(), size) << "the archive was complete";

  // Puts the right hash back while the dialog is still open. The retry starts with the confirm
  // click, so a later change could come too late for it.
  patches->StartRoutine(patches->InitPatchInfo(std::vector<std::string>{cdn.BaseB()},
                                               ZipCatalogue{{"firstpkg", {"firstpkg.zip", right, size}}}));
  view->OnClickConfirm();
  // A single frame lets the step correct its count and clear the label before new progress is
  // added.
  Frames60(1);
  EXPECT_EQ(hotfix->TotalDownloadSize(), 0);
  EXPECT_EQ(UpdateLabel(), "");
  ASSERT_TRUE(RunUntil([&] { return !step.IsRunning(); }));
  EXPECT_EQ(hotfix->TotalDownloadSize(), size) << "the retry counted the archive once";
  EXPECT_EQ(bus.back(), "ON_HOTFIX_END hotfix_end");
  EXPECT_TRUE(patches->GetHotfixPatchList().empty()) << "installed";
}

// Calls OnDownloadError directly with a made-up failure, so each step can fail without arranging a
// real download for it.
TEST_F(HotfixUpdaterTest, EachFailedStepShowsItsDialogAndMessageAndCorrectsTheCountAfterTheRetry) {
  struct Case {
    EPatchDownloadStep step;
    std::string message;  // "" for none
    std::string body;     // "" for no dialog
    std::string code;
    // A download failure keeps the 100 bytes counted before it, while the other steps take the
    // finished archive out and leave 0, so that fetching it again does not count it twice.
    std::int64_t countAfter;
  };
  const Case cases[] = {
      {EPatchDownloadStep::Download, "ON_UPDATE_FIRST_PKG download_zip_error firstpkg boom", Text(33613), "90009", 100},
      {EPatchDownloadStep::Verify, "ON_UPDATE_FIRST_PKG verify_zip_error firstpkg boom", TextOf(33631, "boom"), "90010", 0},
      {EPatchDownloadStep::Unpack, "ON_UPDATE_FIRST_PKG unpack_zip_error firstpkg boom", TextOf(33632, "boom"), "90011", 0},
      {EPatchDownloadStep::InitPackage, "", TextOf(33664, "firstpkg", "boom"), "0", 0},
      {EPatchDownloadStep::UpdateManifest, "", TextOf(33633, "boom"), "90003", 0},
      {EPatchDownloadStep::ClearBundle, "", TextOf(33634, "boom"), "90013", 0},
      {static_cast<EPatchDownloadStep>(9), "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    // An empty body means that no dialog is expected. Without this guard, a text missing from the
    // language table would send a known step down that branch and hide the gap.
    ASSERT_FALSE(c.body.empty() && c.step != static_cast<EPatchDownloadStep>(9)) << "every known step has a text";
    bus.clear();
    events.clear();
    MakeProcedure();
    hotfix->OnDownloadUpdate({100, 100, 0.0f});  // one archive complete
    ASSERT_EQ(hotfix->TotalDownloadSize(), 100);
    // The code 7 appears in the log line alone. The button events carry a code chosen by the
    // failed step, such as 90010 for Verify, and InitPackage reports 0.
    Run(hotfix->OnDownloadError("firstpkg", c.step, 7, "boom"));
    EXPECT_EQ(bus, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (c.body.empty()) {
      // One frame is enough for the step to end when there is no dialog to wait for.
      Frames60(1);
      EXPECT_FALSE(step.IsRunning()) << "no dialog for an unknown step";
    } else {
      LoginDialogController* view = Showing(33629);
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->ContentText()->text(), c.body);
      EXPECT_EQ(view->ConfirmText()->text(), Text(33601));
      view->OnClickCancelBtn();
      Frames60(2);
      EXPECT_TRUE(step.IsRunning()) << "help keeps the dialog";
      view->OnClickConfirm();
      Frames60(2);
      EXPECT_FALSE(step.IsRunning());
      EXPECT_EQ(events, (std::vector<BtnEvent>{
                            {"hotfix_error_help", c.code, true}, {"fix_res", "202", true}, {"hotfix_error_retry", c.code, true}}));
    }
    EXPECT_EQ(hotfix->TotalDownloadSize(), c.countAfter);
    EXPECT_EQ(UpdateLabel(), "") << "the bar is reset";
  }
  EXPECT_TRUE(logs->Contains("HotfixUpdater.DownloadErrorDialog ErrorCode: 7, ErrorInfo: boom"));
}

// The percentage is cut, not rounded: 0.999 gives 99%. The downloaded size is progress times
// total, so 0.999 of 12.5 is 12.4875 and shows as 12.49.
TEST_F(HotfixUpdaterTest, ProgressLinesShowTheWholePercentageAndBothSizes) {
  struct Case {
    float progress, total;
    std::string expected;
  };
  const Case cases[] = {
      {0.999f, 12.5f, ProgressText("99%", "12.49", "12.50")},
      {0.0f, 50.0f, ProgressText("0%", "0.00", "50.00")},
      {1.0f, 0.01f, ProgressText("100%", "0.01", "0.01")},
      {0.5f, 0.25f, ProgressText("50%", "0.12", "0.25")},  // 0.125 rounds to even
  };
  for (const Case& c : cases) {
    HotfixUpdater::UpdateDownloadProgress(c.progress, c.total, false);
    const auto& queue = GameLoginPanel::Current()->UpdateContext()->ProgressQueue;
    // A progress line may still wait in the panel's queue, so the newest entry is taken and the
    // label is read when nothing is queued.
    std::string last = queue.empty() ? UpdateLabel() : queue.back().first;
    EXPECT_EQ(last, c.expected);
  }
}

// A megabyte is 1048576 bytes here, so 104857600 is exactly 100. Adding 10486 bytes, just over a
// hundredth, gives 100.01. The two ties go to the even digit: 0.125 becomes 0.12 and 0.375 becomes
// 0.38.
TEST_F(HotfixUpdaterTest, SizesAreMegabytesWithTwoDecimalsAndHalvesToEven) {
  EXPECT_FLOAT_EQ(HotfixUpdater::RoundedMB(0), 0.0f);
  EXPECT_FLOAT_EQ(HotfixUpdater::RoundedMB(1), 0.0f);
  EXPECT_FLOAT_EQ(HotfixUpdater::RoundedMB(104857600), 100.0f);
  EXPECT_FLOAT_EQ(HotfixUpdater::RoundedMB(104868086), 100.01f);
  EXPECT_FLOAT_EQ(HotfixUpdater::RoundedMB(131072), 0.12f);  // 0.125
  EXPECT_FLOAT_EQ(HotfixUpdater::RoundedMB(393216), 0.38f);  // 0.375
}

// The reply's hotfix_size becomes what is left to fetch once the archive present in "loadTemp"
// is counted.
struct PresentCase {
  const char* name;
  int presentOffset;  // bytes present: archive size + this (<= 0), or none when 1
  // True when the whole archive is present, which turns on the check of each label seen during the
  // run.
  bool remainingIsZero;
};

class HotfixRemainingSizeTest : public HotfixFixture, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(HotfixRemainingSizeTest, TheReplysHotfixSizeIsTheRemainingSize) {
  const PresentCase& c = GetParam();
  ServeArchive();
  std::int64_t present = 0;
  if (c.presentOffset <= 0) {
    present = static_cast<std::int64_t>(archive->size()) + c.presentOffset;
    // Writes a true beginning of the archive, so these bytes and the rest from the CDN can
    // together still match the hash.
    data.Write("persistent/loadTemp/firstpkg.zip", archive->substr(0, static_cast<std::size_t>(present)));
  }
  Reply({cdn.BaseB()});
  MakeProcedure();
  ASSERT_TRUE(hotfix->IsActive());
  // No size is negative, so a value left at -1 shows that the start message never came.
  float atStart = -1.0f;
  float sizeAtStart = -1.0f;
  core::Messenger::AddListener<>("ON_HOTFIX_START", [&] {
    // Read inside the message handler, because the sizes must already be right when the start is
    // announced, not just at the end.
    atStart = VersionProcedure::LatestVersionInfo()->hotfix_size;
    sizeAtStart = hotfix->HotfixSize();
  });
  // Off Wi-Fi, yet nobody answers a dialog in this test: the run can end only if the size warning
  // stays away.
  engine::ScopedReachability carrier(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  Run(hotfix->Update());
  std::vector<std::string> labels;
  ASSERT_TRUE(RunUntil([&] {
    if (labels.empty() || labels.back() != UpdateLabel()) labels.push_back(UpdateLabel());
    return !step.IsRunning();
  }));
  const std::int64_t remaining = static_cast<std::int64_t>(archive->size()) - present;
  EXPECT_FLOAT_EQ(atStart, HotfixUpdater::RoundedMB(remaining));
  // Nothing left to fetch gives exactly 0, while a single missing byte rounds to 0 and is raised
  // to 0.01.
  EXPECT_FLOAT_EQ(sizeAtStart, remaining == 0 ? 0.0f : std::max(0.01f, HotfixUpdater::RoundedMB(remaining)));
  EXPECT_TRUE(logs->Contains("[PRODUCE][VersionProcedure][HotfixUpdater]  hotfix_size: " + std::to_string(remaining)));
  EXPECT_EQ(bus.back(), "ON_HOTFIX_END hotfix_end");
  if (c.remainingIsZero) {
    for (const std::string& label : labels) {
      // Empty labels come from frames before the first progress line. With nothing to fetch, the
      // total is 0, and the progress still has to read 100%.
      if (!label.empty()) EXPECT_EQ(label, ProgressText("100%", "0.00", "0.00")) << "progress is 1 throughout";
    }
  }
  EXPECT_TRUE(patches->GetHotfixPatchList().empty()) << "installed";
}

INSTANTIATE_TEST_SUITE_P(Present, HotfixRemainingSizeTest,
                         ::testing::Values(PresentCase{"Nothing", 1, false}, PresentCase{"AllButOneByte", -1, false},
                                           PresentCase{"Half", -2000, false}, PresentCase{"Whole", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Off Wi-Fi the size warning shows above 100 MB, not at 100 MB, for both kinds of update.
struct WifiCase {
  const char* name;
  bool hotfix;
  // Just the size that the reply states. No file this large exists, and the download behind it is
  // meant to fail.
  std::int64_t bytes;
  bool prompt;
};

class WifiPromptTest : public HotfixFixture, public ::testing::WithParamInterface<WifiCase> {};

TEST_P(WifiPromptTest, TheWarningShowsOnlyAboveOneHundredMegabytesOffWifi) {
  const WifiCase& c = GetParam();
  engine::ScopedReachability carrier(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // Nothing accepts connections on this port, so the package download ends in its error dialog,
  // which marks that the step got past the size check.
  vg::test::RefusingPort refusing;
  cdn.Start();
  int nextDialog = 0;
  auto watch = [&](int errorTitle) {
    // The title is captured by value because the returned function outlives this call and its
    // parameter. The other captures refer to locals of the test, which live on while the frames
    // run.
    return [&, errorTitle] {
      if (Showing(33619) != nullptr) nextDialog = 33619;
      if (Showing(errorTitle) != nullptr) nextDialog = errorTitle;
      return nextDialog != 0;
    };
  };
  if (c.hotfix) {
    Reply({cdn.BaseA()}, c.bytes);
    MakeProcedure();
    ASSERT_TRUE(hotfix->IsActive());
    Run(hotfix->Update());
    ASSERT_TRUE(RunUntil(watch(33629)));
  } else {
    VersionInfo reply;
    reply.app_ver = "9.0.0";
    reply.app_update_type = AppUpdateType::Other;
    reply.app_update_url = refusing.Url("/game.apk");
    reply.package_size = c.bytes;
    reply.package_hash = "0123456789abcdef0123456789abcdef";
    VersionProcedure::SetLatestVersionInfo(reply);
    MakeProcedure();
    ASSERT_TRUE(app->IsActive());
    Run(app->Update());
    // The package update asks for consent first, and the size check comes after that answer.
    ASSERT_NE(WaitForDialog(33626), nullptr);
    LoginDialogController::Instance()->OnClickConfirm();
    ASSERT_TRUE(RunUntil(watch(33625)));
  }
  if (!c.prompt) {
    // At the limit, the first dialog to show is the download error, so the step went straight on
    // to the transfer.
    EXPECT_NE(nextDialog, 33619) << "no warning at 100.00 MB";
    if (c.hotfix) EXPECT_EQ(bus.front(), "ON_HOTFIX_START");
    return;
  }
  ASSERT_EQ(nextDialog, 33619);
  LoginDialogController* view = Showing(33619);
  EXPECT_NE(view->ContentText()->text().find("100.01"), std::string::npos) << view->ContentText()->text();
  EXPECT_EQ(view->ConfirmText()->text(), Text(154));
  if (c.hotfix) {
    EXPECT_TRUE(bus.empty()) << "the hot fix waits for the answer";
    EXPECT_EQ(events, (std::vector<BtnEvent>{{"update_download_popup", "70001", false}}));
    // Closing asks whether to quit; going back brings the warning again.
    EXPECT_TRUE(view->CloseButton()->activeSelf());
    EXPECT_FALSE(view->CancelButton()->activeSelf());
    view->OnClickClose();
    LoginDialogController* quit = WaitForDialog(33602);
    ASSERT_NE(quit, nullptr);
    // Confirm is the way back on this dialog, not the way out, as the quit count of 0 at the end
    // shows.
    quit->OnClickConfirm();
    view = WaitForDialog(33619);
    ASSERT_NE(view, nullptr);
  }
  // The warning has been shown twice by now in the hot-fix case, so its events are dropped before
  // the answer is checked.
  events.clear();
  view->OnClickConfirm();
  if (c.hotfix) {
    ASSERT_TRUE(RunUntil([&] { return !bus.empty(); }));
    EXPECT_EQ(bus.front(), "ON_HOTFIX_START");
    EXPECT_EQ(events, (std::vector<BtnEvent>{{"update_download_agree", "70001", false}}));
  } else {
    EXPECT_NE(WaitForDialog(33625), nullptr) << "the download goes on after the answer";
    EXPECT_TRUE(events.empty()) << "the package's warning reports nothing";
  }
  EXPECT_EQ(engine::Application::quitRequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WifiPromptTest,
    ::testing::Values(WifiCase{"HotfixAbove", true, 104868086, true}, WifiCase{"HotfixAt", true, 104857600, false},
                      WifiCase{"PackageAbove", false, 104868086, true}, WifiCase{"PackageAt", false, 104857600, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vg::startup::test
