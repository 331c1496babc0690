// The check of a delivered patch folder (manifests that parse, listed bundles present with their
// sizes) and the start-up's repair of the bundle folder: stale staging of a killed unpack goes, a
// patch that fails the check is set aside with its installed version dropped, and nothing else
// below Qex/ is touched.

#include "startup/patch/PatchFolderCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log/GLog.h"
#include "engine/storage/StoredSettings.h"
#include "startup/version/VersionInfoMgr.h"
#include "startup/version/VersionUtil.h"
#include "support/EngineTest.h"

namespace vg::startup {
namespace {

namespace fs = std::filesystem;

// A shipped package with one bundle, and the manifest a patch of it carries: the shipped bundle,
// the patch's own bundle with its size, and a bundle of another patch group.
constexpr const char* kManifest = R"({"version": "2", "bundles": [
    {"name": "shipped.bundle", "group": ""},
    {"name": "hotfix.bundle", "group": "", "size": 6},
    {"name": "later.bundle", "group": "patch_ui"}], "assets": []})";

class PatchFolderCheckTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    VersionInfoMgr::ResetForTests();
    VersionUtil::ResetForTests();
    content.Write("packages/Pkg/shipped.bundle", "{}");
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
  void TearDown() override {
    core::GLog::ResetForTests();
    VersionInfoMgr::ResetForTests();
    VersionUtil::ResetForTests();
    EngineTest::TearDown();
  }

  void WriteSoundPatch(const std::string& patch) {
    data.Write("persistent/Qex/" + patch + "/Pkg/manifest.json", kManifest);
    data.Write("persistent/Qex/" + patch + "/Pkg/hotfix.bundle", "hotfix");
  }
  std::optional<PatchDefect> Check(const std::string& patch) {
    return PatchFolderCheck::Check(patch, data.Join("persistent/Qex/" + patch));
  }
  std::vector<std::string> BundleFolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data.Join("persistent/Qex"))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The installed record with firstpkg and the other given patches at 1.0.0.1.
  void InstallRecord(const std::vector<std::string>& patches) {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const auto& patch : patches) map[patch] = "1.0.0.1";
    data.Write("persistent/res_version.txt",
               nlohmann::ordered_json{{"Version", "1.0.0.1"}, {"PackageNames", {"DefaultPackage"}}, {"PkgVersionMap", map}}
                   .dump());
    VersionInfoMgr::InitVersion(std::nullopt);
    ASSERT_NE(VersionInfoMgr::ResVersionInfo(), nullptr);
  }
};

TEST_F(PatchFolderCheckTest, ASoundPatchPassesWithShippedBundlesAndOtherGroupsLeftToTheirPatches) {
  WriteSoundPatch("firstpkg");
  EXPECT_EQ(Check("firstpkg"), std::nullopt);
  // A package folder without a manifest of its own carries files only: nothing to check.
  data.Write("persistent/Qex/firstpkg/Loose/any.bundle", "");
  EXPECT_EQ(Check("firstpkg"), std::nullopt);
  // For the patch of that group the bundle is due.
  const auto defect = PatchFolderCheck::Check("patch_ui", data.Join("persistent/Qex/firstpkg"));
  ASSERT_TRUE(defect);
  EXPECT_EQ(defect->file, data.Join("persistent/Qex/firstpkg/Pkg/later.bundle"));
  EXPECT_EQ(defect->reason, "is missing");
}

TEST_F(PatchFolderCheckTest, EachDamageNamesTheFileAtFault) {
  struct Case {
    const char* name;
    const char* file;  // below Qex/firstpkg/Pkg/, written over the sound patch ("" removes it)
    const char* bytes;
    const char* faultyFile;  // below the data folder, or the content folder for "content:"
    const char* reason;      // the start of it
  };
  const Case cases[] = {
      {"manifest not JSON", "manifest.json", "{\"bundles\": [", "persistent/Qex/firstpkg/Pkg/manifest.json", "is not valid JSON"},
      {"manifest not an object", "manifest.json", "[1]", "persistent/Qex/firstpkg/Pkg/manifest.json", "is not a JSON object"},
      {"manifest without lists", "manifest.json", "{}", "persistent/Qex/firstpkg/Pkg/manifest.json", "has no \"bundles\""},
      {"bundle truncated", "hotfix.bundle", "hot", "persistent/Qex/firstpkg/Pkg/hotfix.bundle",
       "has 3 bytes, the manifest says 6"},
      {"bundle garbage of another size", "hotfix.bundle", "\x01\x02garbage\xff", "persistent/Qex/firstpkg/Pkg/hotfix.bundle",
       "has 10 bytes, the manifest says 6"},
      {"bundle missing", "hotfix.bundle", nullptr, "persistent/Qex/firstpkg/Pkg/hotfix.bundle", "is missing"},
      {"shipped bundle gone", nullptr, nullptr, "persistent/Qex/firstpkg/Pkg/shipped.bundle", "is missing"},
  };
  for (const Case& c : cases) {
    fs::remove_all(data.Join("persistent/Qex"));
    WriteSoundPatch("firstpkg");
    content.Write("packages/Pkg/shipped.bundle", "{}");
    if (c.file == nullptr) {
      fs::remove(content.Join("packages/Pkg/shipped.bundle"));
    } else if (c.bytes == nullptr) {
      fs::remove(data.Join(std::string("persistent/Qex/firstpkg/Pkg/") + c.file));
    } else {
      data.Write(std::string("persistent/Qex/firstpkg/Pkg/") + c.file, c.bytes);
    }
    const auto defect = Check("firstpkg");
    ASSERT_TRUE(defect) << c.name;
    EXPECT_EQ(defect->file, data.Join(c.faultyFile)) << c.name;
    EXPECT_EQ(defect->reason.rfind(c.reason, 0), 0u) << c.name << ": " << defect->reason;
  }
  // A bundle without a size must at least not be empty.
  fs::remove_all(data.Join("persistent/Qex"));
  WriteSoundPatch("firstpkg");
  data.Write("persistent/Qex/firstpkg/Pkg/shipped.bundle", "");
  const auto empty = Check("firstpkg");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->file, data.Join("persistent/Qex/firstpkg/Pkg/shipped.bundle"));
  EXPECT_EQ(empty->reason, "is empty");
}

TEST_F(PatchFolderCheckTest, StartUpSetsADamagedPatchAsideDropsItsVersionAndLogsOneWarningNamingTheFile) {
  InstallRecord({"firstpkg", "patch_ui"});
  WriteSoundPatch("firstpkg");
  data.Write("persistent/Qex/firstpkg/Pkg/hotfix.bundle", "hot");
  // An older set-aside copy is replaced; a sound patch stays.
  data.Write("persistent/Qex/firstpkg.bad/Pkg/old", "old");
  WriteSoundPatch("patch_ui");
  data.Write("persistent/Qex/patch_ui/Pkg/later.bundle", "later");

  const auto repairs = PatchFolderCheck::RepairInstalled();
  EXPECT_EQ(repairs.setAside, std::vector<std::string>{"firstpkg"});
  EXPECT_EQ(BundleFolderNames(), (std::vector<std::string>{"firstpkg.bad", "patch_ui"}));
  EXPECT_EQ(data.Read("persistent/Qex/firstpkg.bad/Pkg/hotfix.bundle"), "hot");
  EXPECT_FALSE(fs::exists(data.Join("persistent/Qex/firstpkg.bad/Pkg/old")));
  const auto warnings = logs->Messages(engine::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  EXPECT_NE(warnings[0].find(data.Join("persistent/Qex/firstpkg/Pkg/hotfix.bundle") + " has 3 bytes"), std::string::npos)
      << warnings[0];
  EXPECT_TRUE(logs->Messages(engine::LogType::Error).empty());
  // The version is dropped in memory and on disk, so the next online start downloads it.
  const auto& versions = VersionInfoMgr::ResVersionInfo()->PkgVersionMap;
  EXPECT_EQ(versions.at("firstpkg"), "0.0.0.0");
  EXPECT_EQ(versions.at("patch_ui"), "1.0.0.1");
  const auto stored = nlohmann::json::parse(data.Read("persistent/res_version.txt"));
  EXPECT_EQ(stored.at("PkgVersionMap").at("firstpkg"), "0.0.0.0");

  // The next start finds nothing to do.
  const auto again = PatchFolderCheck::RepairInstalled();
  EXPECT_TRUE(again.setAside.empty());
  EXPECT_EQ(logs->Messages(engine::LogType::Warning).size(), 1u);
}

// The record's whole version is what logs and the crash reporter show: once a patch is set
// aside it names the content still served, not the patch's version.
TEST_F(PatchFolderCheckTest, ASetAsidePatchLeavesTheWholeVersionAtTheContentStillServed) {
  struct Case {
    const char* name;
    const char* shipped;  // the shipped record's version; nullptr: no shipped record
    bool soundOtherPatch;  // patch_ui at 1.0.0.3 stays installed
    const char* version;
  };
  const Case cases[] = {
      {"only the shipped content", "1.0.0.0", false, "1.0.0.0"},
      {"a newer patch still installed", "1.0.0.0", true, "1.0.0.3"},
      {"no shipped record", nullptr, false, "0.0.0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data.Join("persistent"));
    fs::remove_all(content.Join("streaming"));
    if (c.shipped) {
      content.Write("streaming/res_version.txt",
                    nlohmann::json{{"Version", c.shipped}, {"PackageNames", {"DefaultPackage"}},
                                   {"PkgVersionMap", {{"firstpkg", c.shipped}}}}
                        .dump());
    }
    nlohmann::json map = {{"firstpkg", "1.0.0.5"}};
    if (c.soundOtherPatch) map["patch_ui"] = "1.0.0.3";
    data.Write("persistent/res_version.txt",
               nlohmann::json{{"Version", "1.0.0.5"}, {"PackageNames", {"DefaultPackage"}}, {"PkgVersionMap", map}}.dump());
    VersionInfoMgr::InitVersion(std::nullopt);
    data.Write("persistent/Qex/firstpkg/Pkg/manifest.json", "{ not json");
    if (c.soundOtherPatch) {
      WriteSoundPatch("patch_ui");
      data.Write("persistent/Qex/patch_ui/Pkg/later.bundle", "later");
    }

    EXPECT_EQ(PatchFolderCheck::RepairInstalled().setAside, std::vector<std::string>{"firstpkg"});
    EXPECT_EQ(VersionInfoMgr::ResVersion(), c.version);
    const auto stored = nlohmann::json::parse(data.Read("persistent/res_version.txt"));
    EXPECT_EQ(stored.at("Version"), c.version);
    EXPECT_EQ(stored.at("PkgVersionMap").at("firstpkg"), "0.0.0.0");
    EXPECT_EQ(engine::StoredSettings::GetString(VersionInfoMgr::kResVersionCacheKey), c.version);
  }
}

TEST_F(PatchFolderCheckTest, StartUpRemovesStaleStagingOfItsOwnNamingOnly) {
  InstallRecord({"firstpkg"});
  const std::string self = std::to_string(::getpid());
  const std::string other = std::to_string(::getpid() + 100000);
  const std::vector<std::string> stale = {
      "firstpkg.unzip-" + other + "-0-123456",
      "firstpkg_temp_0123456789abcdef0123456789abcdef",
      // Left by an earlier process that had this one's id (containers reuse ids): no unpack of
      // this run has started when start-up cleans up.
      "firstpkg.unzip-" + self + "-3-42",
  };
  const std::vector<std::string> kept = {
      "firstpkg.unzip-notapid-0-1",                 // not of the client's naming
      "firstpkg_temp_short",                        //
      "firstpkg_temp_0123456789abcdef0123456789abcdeg",  // not hexadecimal
      "notes",                                      // a folder the client did not make
  };
  for (const auto& name : stale) data.Write("persistent/Qex/" + name + "/Pkg/big.bundle", std::string(4096, 'x'));
  for (const auto& name : kept) data.Write("persistent/Qex/" + name + "/keep.txt", "keep");
  data.Write("persistent/Qex/loose.txt", "keep");

  const auto repairs = PatchFolderCheck::RepairInstalled();
  auto removed = repairs.removedStaging;
  std::sort(removed.begin(), removed.end());
  auto expected = stale;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(data.Join("persistent/Qex/" + name))) << name;
  for (const auto& name : kept) EXPECT_EQ(data.Read("persistent/Qex/" + name + "/keep.txt"), "keep") << name;
  EXPECT_EQ(data.Read("persistent/Qex/loose.txt"), "keep");
  EXPECT_TRUE(repairs.setAside.empty());
  for (const auto& name : stale) EXPECT_EQ(logs->Count(data.Join("persistent/Qex/" + name)), 1) << name;
}

}  // namespace
}  // namespace vg::startup
