// Package manifests: what a good one yields, and bad documents and entries that are logged and
// skipped without taking the rest down.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/packages/PackageManifest.h"
#include "support/LogCapture.h"

namespace vg::engine {
namespace {

// Feeds JSON text to PackageManifest::Parse and checks the result and the error lines it logs.
// Failure has two levels: an unusable document yields no manifest, while a bad bundle or asset is
// dropped and the rest is still returned. Assets refer to bundles by name, so an asset is bad when
// its bundle isn't listed. Loops open a fresh log capture for each case, which keeps the error
// counts separate.
TEST(PackageManifestTest, ReadsBundlesAssetsGroupsAndKnobs) {
  test::LogCapture logs;
  auto manifest = PackageManifest::Parse(R"({"version": "3",
    "bundles": [{"name": "ui.bundle", "group": "", "tags": ["ui"], "size": 5120},
                {"name": "sub/patch.bundle", "group": "patch_a", "encrypted": true}],
    "assets": [{"location": "firstpkg/ui/coin", "bundle": "ui.bundle", "type": "TextAsset",
                "memorySize": 512, "test": {"frames": 0}},
               {"location": "patch/scenes/Island", "bundle": "sub/patch.bundle", "type": "Scene"},
               {"location": "patch/x", "bundle": "sub/patch.bundle", "type": "Sprite",
                "test": {"fail": "broken", "frames": 2}}]})",
                                         "m");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->Version(), "3");
  const AssetRecord* coin = manifest->FindAsset("firstpkg/ui/coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->memorySize, 512);
  // An explicit 0 must survive and not be taken for a missing value, which would give 1.
  EXPECT_EQ(coin->knob.frames, 0);
  const AssetRecord* scene = manifest->FindAsset("patch/scenes/Island");
  ASSERT_NE(scene, nullptr);
  // The scene name is the last segment of the location: patch/scenes/Island gives Island.
  EXPECT_EQ(scene->sceneName, "Island");
  EXPECT_EQ(scene->knob.frames, 1);  // pending for one frame unless told otherwise
  EXPECT_EQ(manifest->FindAsset("patch/x")->knob.failure, "broken");
  ASSERT_NE(manifest->FindBundle("sub/patch.bundle"), nullptr);
  EXPECT_EQ(manifest->FindBundle("sub/patch.bundle")->group, "patch_a");
  EXPECT_TRUE(manifest->FindBundle("sub/patch.bundle")->encrypted);
  EXPECT_EQ(manifest->FindBundle("ui.bundle")->tags, std::vector<std::string>{"ui"});
  EXPECT_EQ(manifest->FindBundle("ui.bundle")->size, 5120);
  EXPECT_EQ(manifest->FindBundle("sub/patch.bundle")->size, -1);  // none named
  EXPECT_TRUE(logs.Messages(LogType::Error).empty());
}

TEST(PackageManifestTest, UnreadableDocumentsAreRefusedWithALogLine) {
  // In order: empty text, no JSON, a root that isn't an object, a missing assets list, bundles as
  // an object instead of an array, and one byte over the size limit.
  const std::string cases[] = {
      "", "not json", "[]", R"({"bundles": []})", R"({"bundles": {}, "assets": []})",
      std::string(PackageManifest::kMaxBytes + 1, ' '),
  };
  for (const std::string& text : cases) {
    test::LogCapture logs;
    EXPECT_FALSE(PackageManifest::Parse(text, "bad.json")) << text.substr(0, 40);
    EXPECT_EQ(logs.Messages(LogType::Error).size(), 1u) << text.substr(0, 40);
    // Asked for the reason, the caller gets it and logs nothing of its own.
    test::LogCapture quiet;
    std::string reason;
    EXPECT_FALSE(PackageManifest::Parse(text, "bad.json", &reason)) << text.substr(0, 40);
    EXPECT_FALSE(reason.empty()) << text.substr(0, 40);
    // The first capture still holds the line from the call without a reason argument, so both ways
    // of reporting must word the failure alike.
    EXPECT_EQ(logs.Messages(LogType::Error)[0], "[PackageManifest] bad.json: " + reason);
    EXPECT_TRUE(quiet.Messages(LogType::Error).empty()) << text.substr(0, 40);
  }
}

TEST(PackageManifestTest, AMalformedDocumentIsReportedByPositionNotByContent) {
  test::LogCapture logs;
  EXPECT_FALSE(PackageManifest::Parse("{\n  \"bundles\": [\"secret-name\" \"x\"]}", "m.json"));
  ASSERT_EQ(logs.Messages(LogType::Error).size(), 1u);
  const std::string line = logs.Messages(LogType::Error)[0];
  EXPECT_NE(line.find("m.json"), std::string::npos) << line;
  EXPECT_NE(line.find("is not valid JSON (line 2, column "), std::string::npos) << line;
  // nlohmann's own parse error text quotes the input last read, so logging it unchanged would put
  // manifest content in the log.
  EXPECT_EQ(line.find("secret-name"), std::string::npos) << line;
}

TEST(PackageManifestTest, BadEntriesAreSkippedAndTheGoodOnesKept) {
  const std::string longLocation(PackageManifest::kMaxNameLength + 1, 'a');
  // Each entry breaks one rule, so its single error line can be tied to that rule. Frames are
  // refused on both sides of the range, at -2 and at 100001.
  const std::string cases[] = {
      R"("just text")",
      R"({"bundle": "b", "type": "TextAsset"})",
      R"({"location": "x", "bundle": "missing", "type": "TextAsset"})",
      R"({"location": "x", "bundle": "b", "type": 5})",
      R"({"location": "x", "bundle": "b", "type": "TextAsset", "memorySize": -1})",
      R"({"location": "x", "bundle": "b", "type": "TextAsset", "memorySize": "big"})",
      R"({"location": "x", "bundle": "b", "type": "TextAsset", "test": {"frames": -2}})",
      R"({"location": "x", "bundle": "b", "type": "TextAsset", "test": {"frames": 100001}})",
      R"({"location": "x", "bundle": "b", "type": "TextAsset", "test": {"fail": 1}})",
      R"({"location": "good", "bundle": "b", "type": "TextAsset"})",  // a duplicate
      R"({"location": ")" + longLocation + R"(", "bundle": "b", "type": "TextAsset"})",
  };
  for (const std::string& entry : cases) {
    test::LogCapture logs;
    auto manifest = PackageManifest::Parse(
        R"({"bundles": [{"name": "b"}], "assets": [{"location": "good", "bundle": "b", "type": "TextAsset"}, )" +
            entry + "]}",
        "m");
    ASSERT_TRUE(manifest) << entry;
    EXPECT_EQ(manifest->Assets().size(), 1u) << entry;
    EXPECT_NE(manifest->FindAsset("good"), nullptr) << entry;
    EXPECT_EQ(logs.Messages(LogType::Error).size(), 1u) << entry;
  }
}

TEST(PackageManifestTest, ABundleWithABadSizeIsSkipped) {
  // The values are pasted in as raw JSON, so null arrives as a real null. That is refused, whereas
  // leaving the key out, as bundle b does, is accepted.
  for (const char* size : {"-4", "\"big\"", "1.5", "1099511627777", "null"}) {
    test::LogCapture logs;
    auto manifest = PackageManifest::Parse(
        std::string(R"({"bundles": [{"name": "b"}, {"name": "sized", "size": )") + size + R"(}], "assets": []})", "m");
    ASSERT_TRUE(manifest) << size;
    EXPECT_EQ(manifest->FindBundle("sized"), nullptr) << size;
    EXPECT_NE(manifest->FindBundle("b"), nullptr) << size;
    EXPECT_EQ(logs.Messages(LogType::Error).size(), 1u) << size;
  }
}

TEST(PackageManifestTest, BundleNamesMayNotLeaveThePackageFolder) {
  for (const char* name : {"", "../up", "a/../../b", "/abs", "a\\b", "a//b", "./a", "a/"}) {
    EXPECT_FALSE(PackageManifest::IsSafeBundleName(name)) << name;
    test::LogCapture logs;
    // dump() escapes the backslash in a\b; pasted in raw, JSON would read \b as a backspace and a
    // different name would be tested.
    nlohmann::json document = {{"bundles", {{{"name", name}}}}, {"assets", nlohmann::json::array()}};
    auto manifest = PackageManifest::Parse(document.dump(), "m");
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->Bundles().empty()) << name;
  }
  // A forward slash between two plain segments is allowed, so bundles may sit in subfolders.
  EXPECT_TRUE(PackageManifest::IsSafeBundleName("ui/hud.bundle"));
}

}  // namespace
}  // namespace vg::engine
