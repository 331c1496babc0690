// Whether a patch counts as prepared for asset loading, rule by rule, and the download-centre
// request that a load failure for a missing patch makes.

#include "assets/patch/MultiPatchManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "assets/patch/MultiPatchManagerAdapter.h"
#include "core/log/GLog.h"
#include "support/EngineTest.h"

namespace vg::assets {
namespace {

// Expected in one row only, the one where start-up is over and no remote table was set.
constexpr const char* kNotInitialised =
    "[PATCH] [MultiPatchManager] Patch info not initialized, please call InitPatchInfo first.";

// One row is a manager state to build and the answer it must give. The name also becomes the
// test's suffix, so it has to be unique and made of letters and digits.
struct PreparedCase {
  const char* name;
  const char* patch;
  // False leaves the manager in its start-up phase, where even a patch with no remote or local
  // entry counts as prepared.
  bool updateFinished;
  // When false no table is handed over at all, so the 100 in RemoteTableNotLoaded never reaches
  // the manager.
  bool remoteLoaded;
  std::optional<int> remoteSize;  // no remote entry when absent
  const char* localVersion;       // not installed when null
  bool prepared;
};

// The resource version of the latest version reply is 1.2.0.7 throughout.
const PreparedCase kPreparedCases[] = {
    {"StartUpContentAlways", "firstpkg", true, false, std::nullopt, nullptr, true},
    {"NameComparedExactly", "FirstPkg", true, true, std::nullopt, nullptr, false},
    {"AnythingDuringStartUp", "patch_map", false, false, std::nullopt, nullptr, true},
    {"RemoteTableNotLoaded", "patch_map", true, false, 100, "1.2.0.7", false},
    {"NotInstalled", "patch_map", true, true, 100, nullptr, false},
    {"NoRemoteEntryInstalledCurrent", "patch_map", true, true, std::nullopt, "1.2.0.7", true},
    {"NoRemoteEntryInstalledOlder", "patch_map", true, true, std::nullopt, "1.2.0.6", false},
    {"EmptyRemoteArchive", "patch_map", true, true, 0, "1.0.0.0", true},
    {"NegativeRemoteSize", "patch_map", true, true, -1, "1.0.0.0", true},
    {"InstalledOlder", "patch_map", true, true, 100, "1.1.9.9", false},
    {"InstalledCurrent", "patch_map", true, true, 100, "1.2.0.7", true},
    {"InstalledNewer", "patch_map", true, true, 100, "1.2.1.0", true},
};

class MultiPatchManagerTest : public test::EngineTest,
                              public ::testing::WithParamInterface<PreparedCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
};

TEST_P(MultiPatchManagerTest, IsPatchPreparedFollowsTheFirstRuleThatApplies) {
  const PreparedCase& c = GetParam();
  MultiPatchManager* patches = MultiPatchManager::Instance();
  patches->SetLatestResVersion("1.2.0.7");
  if (c.updateFinished) patches->MarkUpdateFinish();
  if (c.remoteLoaded) {
    // The unrelated entry keeps the table non-empty, so a row without a remote size tests a loaded
    // table that lacks this patch, not an empty one.
    MultiPatchManager::PatchTable table{{"other", {"other.zip", "cd", 5}}};
    if (c.remoteSize) table[c.patch] = {std::string(c.patch) + ".zip", "ab", *c.remoteSize};
    patches->SetRemotePatchTable(std::move(table));
  }
  if (c.localVersion) patches->SetLocalPatchVersion(c.patch, c.localVersion);
  EXPECT_EQ(patches->IsPatchPrepared(c.patch), c.prepared);
  // The error must also be absent from the two other rows without a table, where the start-up
  // content rule or the start-up phase answers before the table matters.
  EXPECT_EQ(logs->Contains(kNotInitialised), std::string_view(c.name) == "RemoteTableNotLoaded");
}

INSTANTIATE_TEST_SUITE_P(Rules, MultiPatchManagerTest, ::testing::ValuesIn(kPreparedCases),
                         [](const auto& info) { return std::string(info.param.name); });

class MultiPatchManagerAdapterTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    // The adapter is used through static functions, so its state would otherwise carry over from
    // one test to the next.
    MultiPatchManagerAdapter::Reset();
    MultiPatchManagerAdapter::SetOpenDownloadCenterCallback([this] { ++opened; });
  }
  void TearDown() override {
    // The callback set above captures this fixture, so the reset has to come while the fixture
    // still exists.
    MultiPatchManagerAdapter::Reset();
    EngineTest::TearDown();
  }
  using Queue = std::deque<std::string>;
  int opened = 0;
};

TEST_F(MultiPatchManagerAdapterTest, ALoadFailureStartsThePatchAheadOfOthersAndOpensTheCentre) {
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("patch_a");
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("patch_b");
  EXPECT_EQ(MultiPatchManagerAdapter::DownloadQueue(), (Queue{"patch_b", "patch_a"}));
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("patch_a");
  // Asking again for a queued patch moves it to the front and adds no second entry.
  EXPECT_EQ(MultiPatchManagerAdapter::DownloadQueue(), (Queue{"patch_a", "patch_b"}));
  // The centre opens for each request, including the repeated one.
  EXPECT_EQ(opened, 3);
}

TEST_F(MultiPatchManagerAdapterTest, AnEmptyNameOrAFailedAutomaticDownloadChangesNothing) {
  MultiPatchManagerAdapter::MarkAutoDownloadFailed("patch_a");
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("");
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("patch_a");
  EXPECT_TRUE(MultiPatchManagerAdapter::DownloadQueue().empty());
  EXPECT_EQ(opened, 0);
  // The player starting it lifts the exclusion.
  MultiPatchManagerAdapter::OpenDownloadCenter("patch_a");
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("patch_a");
  // One opening comes from OpenDownloadCenter itself and one from the load failure after it, which
  // is no longer ignored.
  EXPECT_EQ(opened, 2);
}

TEST_F(MultiPatchManagerAdapterTest, AFailingCallbackIsLoggedAndThePatchStaysStarted) {
  // The exception must stop inside the adapter; if it escaped the call below, the test would fail
  // there.
  MultiPatchManagerAdapter::SetOpenDownloadCenterCallback(
      [] { throw std::runtime_error("no window"); });
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure("patch_a");
  EXPECT_TRUE(logs->Contains(
      "[PATCH] [MultiPatchManagerAdapter] [OpenDownloadCenter] 打开下载中心时发生异常: no window"));
  // The patch is still queued, so a callback that throws does not undo the start of the download.
  EXPECT_EQ(MultiPatchManagerAdapter::DownloadQueue(), (Queue{"patch_a"}));
  MultiPatchManagerAdapter::SetOpenDownloadCenterCallback(nullptr);
  MultiPatchManagerAdapter::TryOpenDownloadCenterForAssetLoadFailure(
      "patch_b");  // no callback: fine
  EXPECT_EQ(MultiPatchManagerAdapter::DownloadQueue().front(), "patch_b");
}

}  // namespace
}  // namespace vg::assets
