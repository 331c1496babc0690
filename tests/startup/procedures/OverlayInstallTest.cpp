// The asset-package procedure on the first run after an install over an older version: what the
// clean-up keeps, the rewritten "pkg_group.txt", the bus events in order, the old patch versions
// merged back, and the manifest update of each package to the installed resource version.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/loader/LoaderTestPackage.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/packages/PackageSystem.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/DataFolders.h"
#include "engine/storage/StoredSettings.h"
#include "startup/procedures/QexAssetProcedure.h"
#include "startup/StartupTypes.h"
#include "startup/procedures/PkgGroupFile.h"
#include "startup/version/VersionInfoMgr.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Runs the asset procedure over a seeded data folder and then checks the disk, the version record,
// the recorded bus messages and the package list. The overlay fixture points the persistent data
// path at a folder taken from the test parameter, and its listeners turn bus messages into strings
// in `events`. A test writes old and new files first, then RunProcedure steps frames until the
// routine reports its end. The procedure keeps static state that outlives a test, so both fixtures
// reset it before and after. Later tests script a manifest update that fails or hangs, and the
// last one exercises the group file parser alone.
constexpr const char* kOldVersionFile =
    R"({"Version":"0.9.0.0","PackageNames":["DefaultPackage"],)"
    R"("PkgVersionMap":{"firstpkg":"0.9.0.0","a":"0.9.0.5","b":"0.9.0.5","old_extra":"0.9.0.3"}})";
// Together the two records cover each merge case: firstpkg is in both, a and b are in the old one
// and also named by a group file, and old_extra is in the old one and in no group file.
constexpr const char* kBuiltinVersionFile =
    R"({"Version":"1.0.0.0","PackageNames":["DefaultPackage"],"PkgVersionMap":{"firstpkg":"1.0.0.0"}})";

// The test body runs once per folder listed in the instantiation below. GetParam() is a path
// relative to the temporary data folder and may have several components.
class OverlayInstallTest : public assets::test::LoaderTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    QexAssetProcedure::ResetStaticsForTests();
    RegisterStartupTypes();
    // The data folder, possibly below a folder named "cache".
    engine::DataFolders::SetPersistentDataPath(data.Join(GetParam()));
    // The same path as the persistent data path set above, so Seed and Entries work on the folder
    // the procedure cleans up.
    root = data.Join(GetParam());
    // These messages carry one string, and that argument is what gets recorded, not the message
    // name: ON_OVERLAY_PACKAGE_START shows up as "overlay_package_start".
    for (const char* name : {"ON_OVERLAY_PACKAGE_START", "ON_OVERLAY_PACKAGE_END", "ON_REGISTHANDLE_START",
                             "ON_REGISTHANDLE_END", "ON_INIT_PACKAGE_START", "ON_INIT_PACKAGE_END"}) {
      core::Messenger::AddListener<std::string>(name, [this](std::string event) { events.push_back(event); });
    }
    for (const char* name : {"ON_INIT_OFFLINEPLAYMODE", "ON_REQUEST_PACKAGEVERSION", "ON_INIT_PACKAGEVERSION"}) {
      // Joins the four arguments with spaces and leaves out an empty error, so a success reads
      // "init_offline_playmode DefaultPackage success" with no trailing blank.
      core::Messenger::AddListener<std::string, std::string, std::string, std::string>(
          name, [this](std::string event, std::string package, std::string result, std::string error) {
            events.push_back(event + " " + package + " " + result + (error.empty() ? "" : " " + error));
          });
    }
  }
  void TearDown() override {
    QexAssetProcedure::ResetStaticsForTests();
    LoaderTest::TearDown();
  }

  // The parent folders come first because an ofstream does not create them. The stream is a
  // temporary, so the file is flushed and closed by the end of the statement, before the procedure
  // can look at it.
  void Seed(const std::string& relative, const std::string& text = "x") {
    fs::create_directories(fs::path(root + "/" + relative).parent_path());
    std::ofstream(root + "/" + relative, std::ios::binary) << text;
  }

  void RunProcedure() {
    core::GameManager* manager = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings");
    QexAssetProcedure procedure;
    bool done = false;
    // The wrapper exists to set the flag after Execute has finished. It receives its objects as
    // references, so the procedure and the flag have to outlive the routine.
    auto run = [](QexAssetProcedure& p, core::GameManager& m, bool& flag) -> engine::Routine {
      engine::Routine inner = p.Execute(m);
      co_await std::move(inner);
      flag = true;
    };
    manager->StartRoutine(run(procedure, *manager, done));
    // The cap of 30 steps turns a procedure that hangs into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 30 && !done; ++i) Step();
    ASSERT_TRUE(done);
  }

  // Returns the names of the direct children, files and folders alike, sorted by the set. With the
  // error code a folder that is missing gives an empty set and no exception, so the result does
  // not tell missing from empty.
  std::set<std::string> Entries(const std::string& folder) const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root + "/" + folder, ec)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string root;
  std::vector<std::string> events;
};

TEST_P(OverlayInstallTest, TheOldLayoutIsClearedAndTheOldPatchVersionsAreMergedBack) {
  // The new application's files go into the content tree, while Seed puts the old ones into the
  // data folder. Group b is in both files with different bundles, which shows whose list ends up
  // in the result.
  content.Write("streaming/pkg_group.txt", R"({"b": ["b1.bundle"], "c": ["c1.bundle", "c2.bundle"]})");
  content.Write("streaming/res_version.txt", kBuiltinVersionFile);
  Seed("pkg_group.txt", R"({"a": ["a1.bundle"], "b": ["b0.bundle"]})");
  Seed("res_version.txt", kOldVersionFile);
  // Mixes entries that should survive with ones that should go. `Log` and `log` differ by case
  // alone, and of these two the first is expected to stay.
  for (const char* file : {"Qex/a/a1.bundle", "Qex/b/b0.bundle", "Qex/c/c1.bundle", "Qex/keep/k.bundle",
                           "Log/2026-01-01.log", "LogArchive/old.log", "cache/login.ini", "log/lower.log",
                           "other/deep/file.txt", "optionSettings.json", "GameConfig.json", "Simple_Localize.txt"}) {
    Seed(file);
  }
  engine::StoredSettings::DeleteAll();  // no version stored by an earlier run

  RunProcedure();

  std::set<std::string> top = Entries("");
  top.erase(engine::StoredSettings::kFileName);  // the platform's preferences, not a data file
  EXPECT_EQ(top, (std::set<std::string>{"Qex", "Log", "LogArchive", "cache", "pkg_group.txt", "res_version.txt"}));
  // The old groups {a, b} and the new groups {b, c} cover a, b and c, so of the four seeded
  // folders `keep` remains.
  EXPECT_EQ(Entries("Qex"), std::set<std::string>{"keep"}) << "the folders of the old and the new groups go";
  EXPECT_EQ(Entries("Log"), std::set<std::string>{"2026-01-01.log"});
  EXPECT_EQ(Entries("cache"), std::set<std::string>{"login.ini"});
  // Group a is gone and b lists b1.bundle in place of b0.bundle. The blanks of the shipped text
  // are gone too, so the file was written anew from parsed data and not copied.
  EXPECT_EQ(data.Read(std::string(GetParam()) + "/pkg_group.txt"),
            R"({"b":["b1.bundle"],"c":["c1.bundle","c2.bundle"]})");
  EXPECT_FALSE(fs::exists(root + "/pkg_group.txt.tmp"));

  const ResVersionInfo* record = VersionInfoMgr::ResVersionInfo();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Version, "1.0.0.0");
  EXPECT_EQ(record->PkgVersionMap.at("firstpkg"), "1.0.0.0") << "the new application's own version";
  EXPECT_EQ(record->PkgVersionMap.at("old_extra"), "0.9.0.3") << "merged back: the new application ships it not";
  EXPECT_EQ(record->PkgVersionMap.count("a"), 0u);
  EXPECT_EQ(record->PkgVersionMap.count("b"), 0u);

  // ElementsAre checks order and completeness, so an additional or repeated message fails here as
  // well. DefaultPackage is the single name under PackageNames in both records.
  EXPECT_THAT(events, ElementsAre("overlay_package_start", "overlay_package_end", "register_handle_start",
                                  "register_handle_end", "init_package_start",
                                  "init_offline_playmode DefaultPackage success",
                                  "request_packageversion DefaultPackage success",
                                  "init_packageversion DefaultPackage success", "init_package_end"));
  EXPECT_EQ(engine::PackageSystem::Get().GetPackage("DefaultPackage")->ActiveVersion(), "1.0.0.0");
}

// The second folder has ".cache" in its own path. A clean-up that looked for "cache" in the full
// path, and not below the data folder, would keep files the test expects gone. The name generator
// is needed because gtest test names may not contain slashes or dots.
INSTANTIATE_TEST_SUITE_P(DataFolders, OverlayInstallTest, ::testing::Values("persistent", "home/.cache/appdata"),
                         [](const auto& info) { return info.index == 0 ? std::string("Plain") : std::string("BelowCache"); });

// For tests that need neither the folder parameter nor the recorded messages; they judge by the
// logs and the procedure's static results.
class AssetPackageProcedureTest : public assets::test::LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    QexAssetProcedure::ResetStaticsForTests();
    RegisterStartupTypes();
  }
  void TearDown() override {
    QexAssetProcedure::ResetStaticsForTests();
    LoaderTest::TearDown();
  }
};

TEST_F(AssetPackageProcedureTest, NoCleanUpWhenTheStoredVersionIsNotOlder) {
  const std::string installed = VersionInfoMgr::Version();
  // Storing the installed version itself tests the boundary: equal is not older. GameConfig.json
  // is among the files the overlay run deletes, so its survival shows that no clean-up ran.
  engine::StoredSettings::SetString(QexAssetProcedure::kAppVersionKey, installed);
  data.Write("persistent/GameConfig.json", "{}");
  core::GameManager* manager = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings");
  QexAssetProcedure procedure;
  manager->StartRoutine(procedure.Execute(*manager));
  Frames(5);
  EXPECT_TRUE(fs::exists(data.Join("persistent/GameConfig.json")));
  EXPECT_TRUE(logs->Contains("[PRODUCE][QexAssetProcedure] Local Version: " + installed + ", isOverlay: False"));
}

TEST_F(AssetPackageProcedureTest, AFailedManifestUpdateLeavesThePackageUnmarkedAndTheNextOneGoesOn) {
  engine::PackageSystem::Get().ScriptOperation("DefaultPackage", engine::PackageOperationKind::UpdateManifest,
                                               engine::ScriptedOutcome::Failing("manifest server down"));
  core::GameManager* manager = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings");
  QexAssetProcedure procedure;
  manager->StartRoutine(procedure.Execute(*manager));
  Frames(5);
  // The failure is scripted for DefaultPackage alone. RawPackage in the list proves that the loop
  // went on, and the missing DefaultPackage that a failed update does not count as initialised.
  EXPECT_THAT(QexAssetProcedure::InitPackages(), ElementsAre("RawPackage"));
  EXPECT_EQ(QexAssetProcedure::ErrorMsg(), "manifest server down");
  EXPECT_TRUE(logs->Contains(
      "[PRODUCE][QexAssetProcedure] Init QexAsset UpdatePackageManifest failure, error: manifest server down"));
}

TEST_F(AssetPackageProcedureTest, ANeverEndingManifestUpdateEndsAtItsTimeOut) {
  engine::PackageSystem::Get().ScriptOperation("DefaultPackage", engine::PackageOperationKind::UpdateManifest,
                                               engine::ScriptedOutcome::NeverEnding());
  core::GameManager* manager = engine::Scenode::Create("Root")->AddComponent<core::GameManager>("NoSettings");
  QexAssetProcedure procedure;
  manager->StartRoutine(procedure.Execute(*manager));
  Frames(5);
  EXPECT_TRUE(QexAssetProcedure::InitPackages().empty()) << "still waiting";
  // The waiting time is bracketed: after the first frames and 59 more seconds the update is still
  // pending, and three further frames of one second each take it past the limit.
  Step(59.0);
  // RawPackage is not listed either, so packages are handled one after the other and a hanging one
  // holds up those behind it.
  EXPECT_TRUE(QexAssetProcedure::InitPackages().empty());
  Frames(3, 1.0);
  EXPECT_THAT(QexAssetProcedure::InitPackages(), ElementsAre("RawPackage"));
  EXPECT_THAT(QexAssetProcedure::ErrorMsg(), ::testing::HasSubstr("timeout"));
}

TEST(PkgGroupFileTest, NamesThatAreNotOnePathComponentAreDropped) {
  std::string error;
  // Parsing succeeds although most entries are unusable, since they are dropped one by one. From
  // the "ok" list just a.bundle stays, the keys with separators or no characters go, and "v" goes
  // because its value is no array.
  auto file = PkgGroupFile::Parse(
      R"({"ok": ["a.bundle", "../x", "b/c", ""], "../../x": ["a"], "/abs": [], "": [], "a/b": [], "v": 3})", error);
  ASSERT_TRUE(file.has_value()) << error;
  EXPECT_EQ(file->Serialize(), R"({"ok":["a.bundle"]})");
  // A top-level null is valid JSON but holds no groups, and it is reported with the error text
  // "null". An array and a truncated text are refused as well.
  EXPECT_FALSE(PkgGroupFile::Parse("null", error).has_value());
  EXPECT_EQ(error, "null");
  EXPECT_FALSE(PkgGroupFile::Parse("[1]", error).has_value());
  EXPECT_FALSE(PkgGroupFile::Parse("{", error).has_value());
}

}  // namespace
}  // namespace vg::startup
