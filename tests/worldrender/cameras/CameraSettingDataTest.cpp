// The plane camera's settings file: every field survives a save and a load under its own name, a
// half-written temporary file never stands in for the good one, and a broken or oversized file
// leaves the asset as it was with a warning.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/storage/DataFolders.h"
#include "engine/storage/FileUtil.h"
#include "support/EngineTest.h"
#include "worldrender/WorldRenderServices.h"
#include "worldrender/cameras/CameraSettingData.h"

namespace vg::worldrender {
namespace {

using engine::Ref;

// Fixture for saving and loading the settings in a data folder that belongs to the test. The tests
// fill an asset with known values, write the file through Save or by hand, and compare records
// field by field.
class CameraSettingDataTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterWorldRenderServices();
    // Some tests write the file themselves before any Save has run, and an output stream does not
    // create missing folders.
    ASSERT_TRUE(engine::DataFolders::EnsureExists(engine::DataFolders::PersistentDataPath()));
  }

  // Every field away from its default.
  static void FillAll(CameraSettingFields& s) {
    // A new field needs a line here. Left at its default it would compare equal after loading even
    // if it had never been written, and the round trip would prove nothing about it.
    s.planePosition = {1.5f, -2.0f, 3.25f};
    s.cameraMaxLength = 120.0f;
    s.cameraMinLength = 12.5f;
    s.cameraBeginLength = 44.0f;
    s.zoomSpeedMouse = 7.0f;
    s.ZoomSpeedTouch = 0.25f;
    s.limitPosition = {{0, 0}, {0, 80.5f}, {90, 80.5f}, {90, 0}};
    s.damp = 33.0f;
    s.maxAnglar = 65.0f;
    s.minAnglar = 25.0f;
    s.ZoomIsCameraCenter = false;
    s.CameraBeginRotationDistance = 88.0f;
  }

  // The fields that differ between two records, by name.
  static std::vector<std::string> Differences(const CameraSettingFields& a, const CameraSettingFields& b) {
    std::vector<std::string> names;
    // ForEachField passes each field's name with a pointer to the member, whose type varies, hence
    // the generic parameter. Fields are compared exactly, without tolerance, and the returned
    // names make a failed check readable.
    CameraSettingFields::ForEachField([&](const char* name, auto member) {
      if (!(a.*member == b.*member)) names.emplace_back(name);
    });
    return names;
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and a
    // Load on the next line sees the whole text. Binary mode keeps the bytes as given, and
    // truncation removes what an earlier case wrote.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
};

TEST_F(CameraSettingDataTest, SaveThenLoadRestoresEveryFieldNamedAsTheField) {
  Ref<CameraSettingData> saved = engine::Object::Create<CameraSettingData>();
  FillAll(*saved);
  ASSERT_TRUE(saved->Save());
  EXPECT_EQ(CameraSettingData::FilePath(), data.Join("persistent") + "/SerializeFile.json");

  const engine::ReadFileResult file = engine::FileUtil::ReadWholeFile(CameraSettingData::FilePath(), 1 << 16);
  ASSERT_EQ(file.status, engine::ReadFileStatus::Ok);
  std::set<std::string> keys;
  const nlohmann::json document = nlohmann::json::parse(file.content);
  for (const auto& [key, value] : document.items()) keys.insert(key);
  std::set<std::string> names;
  CameraSettingFields::ForEachField([&](const char* name, auto) { names.insert(name); });
  // Comparing the two sets catches both a field missing from the file and a key that belongs to no
  // field.
  EXPECT_EQ(keys, names);

  // A fresh asset starts from the defaults, so any match with the saved one must have come from
  // the file.
  Ref<CameraSettingData> loaded = engine::Object::Create<CameraSettingData>();
  ASSERT_TRUE(loaded->Load());
  EXPECT_TRUE(Differences(*saved, *loaded).empty()) << ::testing::PrintToString(Differences(*saved, *loaded));
}

TEST_F(CameraSettingDataTest, AHalfWrittenTemporaryFileNeverReplacesTheGoodOne) {
  Ref<CameraSettingData> good = engine::Object::Create<CameraSettingData>();
  FillAll(*good);
  ASSERT_TRUE(good->Save());
  // A save that stopped part way leaves its temporary sibling behind.
  WriteFile(CameraSettingData::FilePath() + ".tmp", R"({"planePosition": [9, 9, 9], "cameraMaxLen)");

  Ref<CameraSettingData> loaded = engine::Object::Create<CameraSettingData>();
  ASSERT_TRUE(loaded->Load());
  EXPECT_TRUE(Differences(*good, *loaded).empty());

  // The next save goes through and replaces the file whole.
  good->damp = 5.0f;
  ASSERT_TRUE(good->Save());
  ASSERT_TRUE(loaded->Load());
  EXPECT_EQ(loaded->damp, 5.0f);
}

TEST_F(CameraSettingDataTest, ABrokenFileChangesNothingAndSaysSo) {
  // Valid JSON with a known field, so size is the only reason to refuse it: 70 * 1024 characters
  // of padding make it larger than 71,680 bytes.
  const std::string tooLong = R"({"damp": 1, "pad": ")" + std::string(70 * 1024, 'x') + "\"}";
  std::string tooManyPoints = R"({"limitPosition": [)";
  // Each point is well formed and the text comes to under 7,000 bytes, far smaller than the
  // oversized case, so it is the number of points that gets this file refused.
  for (int i = 0; i < 1100; ++i) tooManyPoints += (i ? ",[1,2]" : "[1,2]");
  tooManyPoints += "]}";
  // Loading is all or nothing. In the wrong-type case damp is valid and comes first, yet it must
  // stay at 33 because cameraMaxLength cannot be read.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "{\"damp\": 3,"},
      {"not an object", "[1, 2, 3]"},
      {"a number of the wrong type", R"({"damp": 1, "cameraMaxLength": "far"})"},
      {"a bool as a number", R"({"ZoomIsCameraCenter": 1})"},
      {"a point of one number", R"({"limitPosition": [[1, 2], [3]]})"},
      {"a vector of four numbers", R"({"planePosition": [1, 2, 3, 4]})"},
      {"a vector as text", R"({"planePosition": "up"})"},
      {"too many points", tooManyPoints},
      {"too large", tooLong},
  };
  for (const auto& [what, text] : cases) {
    WriteFile(CameraSettingData::FilePath(), text);
    Ref<CameraSettingData> asset = engine::Object::Create<CameraSettingData>();
    FillAll(*asset);
    // Copies just the field record out of the asset, as the state to compare with after the failed
    // load.
    CameraSettingFields before = *asset;
    // Cleared for each case, so the count of one below means one warning per broken file.
    logs->Clear();
    EXPECT_FALSE(asset->Load()) << what;
    EXPECT_TRUE(Differences(before, *asset).empty()) << what;
    EXPECT_EQ(logs->Count("the settings are unchanged"), 1) << what;
  }
}

TEST_F(CameraSettingDataTest, AMissingFileIsQuietAndAPartialOneKeepsTheFieldsItLacks) {
  Ref<CameraSettingData> asset = engine::Object::Create<CameraSettingData>();
  // A missing file also returns false, but unlike a broken one it leaves no message, as on a first
  // start before anything was saved.
  EXPECT_FALSE(asset->Load());
  EXPECT_EQ(logs->Count("[CameraSettingData]"), 0);

  // A point may be an object with x and y as well as a pair of numbers. The list in the file
  // replaces the four points set by FillAll instead of adding to them, so one point remains.
  WriteFile(CameraSettingData::FilePath(), R"({"damp": 12, "limitPosition": [{"x": 1, "y": 2}]})");
  FillAll(*asset);
  ASSERT_TRUE(asset->Load());
  EXPECT_EQ(asset->damp, 12.0f);
  ASSERT_EQ(asset->limitPosition.size(), 1u);
  EXPECT_EQ(asset->limitPosition[0], engine::Vector2(1, 2));
  EXPECT_EQ(asset->cameraMaxLength, 120.0f) << "a field the file lacks keeps its value";
}

}  // namespace
}  // namespace vg::worldrender
