// The patch catalogue: readiness for asset loading and the status the scripts show, from one
// table of situations; the asset loader's gate; the archive URL; on-demand joins and removal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "assets/patch/PatchGate.h"
#include "core/log/GLog.h"
#include "engine/scene/Scenode.h"
#include "startup/StartupTypes.h"
#include "startup/patch/MultiPatchManager.h"
#include "startup/versioncheck/VersionProcedure.h"
#include "startup/version/VersionInfoMgr.h"
#include "sdk/domains/DomainsMgr.h"
#include "startup/support/TransferQuiet.h"
#include "support/EngineTest.h"

namespace vg::startup::KR {
namespace {

namespace fs = std::filesystem;
using Status = MultiPatchManager::EPatchStatus;

// Marks a row without a catalogue entry. It has to differ from -1 and 0, which the table uses as
// real archive sizes.
constexpr std::int32_t kUnlisted = INT32_MIN;

// One row sets up the installed version, the catalogue entry and the partial archive, and lists
// the expected answers. Before the start-up update has finished every patch counts as prepared, so
// most rows set `updateFinished`.
struct Situation {
  const char* what;
  const char* patch;
  bool updateFinished;
  const char* localVersion;   // null: not installed
  // For an outdated patch a size of 0 or less means that there is nothing to fetch, so the
  // installed files count as current.
  std::int32_t remoteSize;    // kUnlisted: no catalogue entry
  int archiveBytes;           // bytes of the archive in "loadTemp"; -1: none
  bool prepared;
  Status status;
  // The share of the archive already on disk: 40 of 100 bytes give 0.4. The rows without a partial
  // archive expect 0, also those that are fully installed.
  float progress;
  // Not simply the catalogue's size: 100 is expected while the download has not begun, but 0 for a
  // paused or an installed patch. A negative catalogue size is handed through as -1.
  std::int64_t size;
};

// The latest resource version is 1.0.0.5.
const Situation kSituations[] = {
    {"start-up: nothing blocked", "p", false, nullptr, kUnlisted, -1, true, Status::NotDownloaded, 0, 0},
    {"the start-up patch", "firstpkg", true, nullptr, kUnlisted, -1, true, Status::NotDownloaded, 0, 0},
    {"the start-up patch's name compared exactly", "FirstPkg", true, nullptr, kUnlisted, -1, false, Status::NotDownloaded, 0, 0},
    {"never installed", "p", true, nullptr, 100, -1, false, Status::NotDownloaded, 0, 100},
    {"never installed, unlisted", "p", true, nullptr, kUnlisted, -1, false, Status::NotDownloaded, 0, 0},
    {"installed at the latest", "p", true, "1.0.0.5", 100, -1, true, Status::Downloaded, 0, 0},
    {"installed newer", "p", true, "1.0.0.6", 100, -1, true, Status::Downloaded, 0, 0},
    {"installed older", "p", true, "1.0.0.1", 100, -1, false, Status::NotDownloaded, 0, 100},
    {"installed older, empty archive", "p", true, "1.0.0.1", 0, -1, true, Status::Downloaded, 0, 0},
    {"installed older, negative archive size", "p", true, "1.0.0.1", -1, -1, true, Status::Downloaded, 0, -1},
    {"installed older, archive half there", "p", true, "1.0.0.1", 100, 40, false, Status::Paused, 0.4f, 0},
    {"installed older, unlisted", "p", true, "1.0.0.1", kUnlisted, -1, false, Status::Unknown, 0, 0},
    {"versions not comparable", "p", true, "1.0", 100, -1, true, Status::Downloaded, 0, 0},
};

class PatchCatalogueTest : public test::EngineTest, public ::testing::WithParamInterface<Situation> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterStartupTypes();
    // The map of installed patches starts empty, so each row adds only its own patch and no other
    // version can influence the answer.
    data.Write("persistent/res_version.txt", R"({"Version":"1.0.0.5","PackageNames":[],"PkgVersionMap":{}})");
    VersionInfoMgr::InitVersion(std::nullopt);
    VersionInfo latest;
    latest.app_ver = "1.2.0";
    latest.res_ver = "1.0.0.5";
    VersionProcedure::SetLatestVersionInfo(latest);
    patches = MultiPatchManager::Instance();
  }
  void TearDown() override {
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }
  MultiPatchManager* patches = nullptr;
};

TEST_P(PatchCatalogueTest, ReadinessAndStatusFollowOneTable) {
  const Situation& s = GetParam();
  // Written straight to the version record in memory, which is what the catalogue consults. A null
  // version leaves the key out, and that is different from an old version: an unlisted patch is
  // NotDownloaded without a key, but Unknown with one.
  if (s.localVersion) VersionInfoMgr::ResVersionInfo()->PkgVersionMap[s.patch] = s.localVersion;
  // The unrelated entry keeps the catalogue from being empty, so "unlisted" means a missing entry
  // and not a missing catalogue.
  ZipCatalogue zips{{"other", {"other.zip", "cd", 5}}};
  if (s.remoteSize != kUnlisted) zips.emplace_back(s.patch, ZipInfo{std::string(s.patch) + ".zip", "ab", s.remoteSize});
  // No frame is run afterwards, so the entries are expected to be there as soon as the routine has
  // been started.
  patches->StartRoutine(patches->InitPatchInfo(std::nullopt, zips));
  // The file's length alone matters for the progress, hence the filler bytes.
  if (s.archiveBytes >= 0) data.Write(std::string("persistent/loadTemp/") + s.patch + ".zip", std::string(s.archiveBytes, 'z'));
  if (s.updateFinished) patches->MarkUpdateFinish();

  EXPECT_EQ(patches->IsPatchPrepared(s.patch), s.prepared);
  // The loader asks through this gate and not the manager, so both ways must give the same answer
  // for each row.
  EXPECT_EQ(assets::PatchGate::Current().IsPatchPrepared(s.patch), s.prepared) << "the loader's gate";
  const MultiPatchManager::PatchStatusInfo status = patches->GetPatchStatus(s.patch);
  EXPECT_EQ(status.PatchName, s.patch);
  EXPECT_EQ(status.Status, s.status);
  EXPECT_FLOAT_EQ(status.Progress, s.progress);
  EXPECT_EQ(status.Size, s.size);
}

// The names are built from the row index because GoogleTest accepts only letters, digits and
// underscores there, and the descriptions contain spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Situations, PatchCatalogueTest, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Asked before the installed versions are loaded, the catalogue answers from memory at once:
// no patch counts as installed, and "res_version.txt" is neither read nor waited for.
struct BeforeVersions {
  // Used as the name of the test case, so it must be a single word of letters and digits.
  const char* what;
  const char* file;  // null: no file
};

// Has no SetUp of its own: these tests depend on what has not been initialised yet, so each one
// does its own steps and leaves InitVersion out.
class PatchCatalogueBeforeVersionsTest : public test::EngineTest,
                                         public ::testing::WithParamInterface<BeforeVersions> {};

// The start-up's gate is the asset loader's from registration on; until the catalogue exists the
// start-up update has not finished, so it answers "prepared" without creating the catalogue.
TEST_F(PatchCatalogueBeforeVersionsTest, TheGateAnswersBeforeTheCatalogueExistsWithoutCreatingIt) {
  RegisterStartupTypes();
  ASSERT_TRUE(assets::PatchGate::HasInstalledGate());
  // Existing() only looks, whereas Instance() would create the manager and spoil the check. It is
  // asked again after the gate has answered, to show that the question had no such side effect.
  ASSERT_EQ(MultiPatchManager::Existing(), nullptr);
  EXPECT_TRUE(assets::PatchGate::Current().IsPatchPrepared("p"));
  EXPECT_EQ(MultiPatchManager::Existing(), nullptr);
  EXPECT_EQ(assets::PatchGate::Current().PatchFolder("p"), MultiPatchManager::PatchFolder("p"));
}

// In one of the two cases the file names "p" at the latest version. The answer must be "not
// installed" even then, which could not hold if the file had been read.
TEST_P(PatchCatalogueBeforeVersionsTest, AnswersFromMemoryWithoutReadingOrWaitingForTheFile) {
  core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  RegisterStartupTypes();
  if (GetParam().file) data.Write("persistent/res_version.txt", GetParam().file);
  VersionInfo latest;
  latest.res_ver = "1.0.0.5";
  VersionProcedure::SetLatestVersionInfo(latest);
  MultiPatchManager* patches = MultiPatchManager::Instance();
  patches->StartRoutine(patches->InitPatchInfo(std::nullopt, ZipCatalogue{{"p", {"p.zip", "ab", 100}}}));
  patches->MarkUpdateFinish();
  // Confirms the starting point: without InitVersion there is no version record in memory.
  ASSERT_EQ(VersionInfoMgr::ResVersionInfo(), nullptr);

  EXPECT_FALSE(patches->IsPatchPrepared("p"));
  EXPECT_FALSE(assets::PatchGate::Current().IsPatchPrepared("p"));
  EXPECT_EQ(patches->GetPatchStatus("p").Status, MultiPatchManager::EPatchStatus::NotDownloaded);
  EXPECT_EQ(logs->Count("res_version.txt not found, retry "), 0) << "no retry pauses";
  EXPECT_FALSE(logs->Contains("fallback to read pkg version file")) << "the file is not read";
  EXPECT_TRUE(logs->Contains("[PATCH] [MultiPatchManager] Local pkg version not loaded yet, treat as empty."));
  core::GLog::ResetForTests();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PatchCatalogueBeforeVersionsTest,
    ::testing::Values(BeforeVersions{"TheFileNamesThePatchAtTheLatest",
                                     R"({"Version":"1.0.0.5","PackageNames":[],"PkgVersionMap":{"p":"1.0.0.5"}})"},
                      BeforeVersions{"NoFile", nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

class PatchCatalogueMembersTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    RegisterStartupTypes();
    // Both patches are installed at the latest version, 1.2.5: "firstpkg" as the one that must not
    // be removed, "opt" as an ordinary optional patch.
    data.Write("persistent/res_version.txt",
               R"({"Version":"1.2.5","PackageNames":[],"PkgVersionMap":{"firstpkg":"1.2.5","opt":"1.2.5"}})");
    VersionInfoMgr::InitVersion(std::nullopt);
    VersionInfo latest;
    latest.app_ver = "1.2.0";
    latest.res_ver = "1.2.5";
    VersionProcedure::SetLatestVersionInfo(latest);
    patches = MultiPatchManager::Instance();
  }
  void TearDown() override {
    // "p" is the name the download test uses. The cancel comes before the wait, so that the wait
    // is not for a download that is still wanted.
    patches->CancelPatchDownload("p");
    test::WaitForTransfersToEnd();
    sdk::DomainsMgr::UnInitialize();
    core::GLog::ResetForTests();
    EngineTest::TearDown();
  }
  MultiPatchManager* patches = nullptr;
};

TEST_F(PatchCatalogueMembersTest, TheArchiveUrlCarriesChannelPlatformAndVersions) {
  const std::string url = patches->BuildPatchUrl("B", "p.zip");
  // The channel is left open as any number; the platform and the two versions, first the app's and
  // then the resources', are fixed.
  EXPECT_THAT(url, ::testing::MatchesRegex("B/uploads/diff/[0-9]+/linux/1\\.2\\.0/1\\.2\\.5/p\\.zip"));
  // A raw "#" or "?" would end the path and cut the archive name off, so they become %23 and %3F,
  // and the space becomes %20.
  EXPECT_THAT(patches->BuildPatchUrl("B", "a b#?.zip"), ::testing::EndsWith("/a%20b%23%3F.zip"))
      << "an archive name from outside is one escaped segment";
}

TEST_F(PatchCatalogueMembersTest, UpdatePatchInfoKeepsEntriesThatArePresent) {
  patches->StartRoutine(patches->InitPatchInfo(std::nullopt, ZipCatalogue{{"a", {"a.zip", "1", 10}}}));
  // "a" comes with new data and must keep its old entry, while "b" is new and is added by the same
  // call.
  patches->UpdatePatchInfo(std::nullopt, ZipCatalogue{{"a", {"a2.zip", "2", 20}}, {"b", {"b.zip", "3", 30}}});
  ZipInfo info;
  ASSERT_TRUE(patches->TryGetRemotePatchInfo("a", info));
  EXPECT_EQ(info.name, "a.zip");
  EXPECT_TRUE(patches->TryGetRemotePatchInfo("b", info));
  // A listed patch needs no further request to the remote; only a name that the catalogue does not
  // know does.
  EXPECT_FALSE(patches->NeedRequestRemoteInfo("b"));
  EXPECT_TRUE(patches->NeedRequestRemoteInfo("c"));
}

TEST_F(PatchCatalogueMembersTest, ClearPatchRemovesAnInstalledOptionalPatchOnly) {
  data.Write("persistent/Qex/opt/DefaultPackage/x.bundle", "x");
  data.Write("persistent/Qex/firstpkg/DefaultPackage/y.bundle", "y");
  data.Write("persistent/keep.txt", "k");
  // The start-up patch, the parent folder, a path out of the folder, an absolute path, an empty
  // name and a nested path are all ignored. The empty name matters as well: joined to the patch
  // root it would stand for the root itself.
  for (const char* name : {"firstpkg", "..", "../keep.txt", "/abs", "", "opt/DefaultPackage"}) patches->ClearPatch(name);
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/firstpkg/DefaultPackage/y.bundle")));
  EXPECT_TRUE(fs::exists(data.Join("persistent/Qex/opt/DefaultPackage/x.bundle")));
  EXPECT_TRUE(fs::exists(data.Join("persistent/keep.txt")));
  patches->ClearPatch("opt");
  EXPECT_FALSE(fs::exists(data.Join("persistent/Qex/opt")));
  // The version entry has to go together with the folder; otherwise the patch would still count as
  // installed without its files.
  EXPECT_EQ(VersionInfoMgr::ResVersionInfo()->PkgVersionMap.count("opt"), 0u);
}

TEST_F(PatchCatalogueMembersTest, JoinedRequestsCallEachCallbackOnceAndACancelReportsOnce) {
  patches->MarkUpdateFinish();
  patches->StartRoutine(patches->InitPatchInfo(std::nullopt, ZipCatalogue{{"p", {"p.zip", "ab", 10}}}));
  std::vector<std::string> seen;
  auto onError = [&](const std::string& name, EPatchDownloadStep, int code, const std::string& text) {
    seen.push_back(name + ":" + std::to_string(code) + ":" + text);
  };
  // The address serves as the identity of the callbacks, since two std::function objects cannot be
  // compared with each other.
  static const int key = 0;
  patches->PatchDownloadAsync("p", {}, {}, onError, &key);
  patches->PatchDownloadAsync("p", {}, {}, onError, &key);  // joins; same key: once
  EXPECT_TRUE(patches->IsPatchDownloading("p"));
  patches->CancelPatchDownload("p");
  // The second cancel finds no running download and must not report again, so the list below holds
  // a single entry.
  patches->CancelPatchDownload("p");
  EXPECT_EQ(seen, std::vector<std::string>{"p:-2:Canceled"});
  EXPECT_EQ(patches->GetPatchStatus("p").Status, MultiPatchManager::EPatchStatus::Paused);

  seen.clear();
  patches->PatchDownloadAsync("unknown", {}, {}, onError);
  // The error arrives during the call itself, with code -1, and no frame is needed. Code -2 above
  // is the cancellation.
  EXPECT_EQ(seen, std::vector<std::string>{"unknown:-1:Patch package don't exist in remote server."});
  bool prepared = false;
  patches->PatchDownloadAsync("opt", {}, [&](const std::string&) { prepared = true; }, onError);
  EXPECT_TRUE(prepared) << "installed at the latest version: success at once";
}

}  // namespace
}  // namespace vg::startup::KR
