#include "engine/storage/StoredSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/DataFolders.h"
#include "support/ScopedDataFolders.h"
#include "support/LogCapture.h"
#include "support/LogLines.h"

namespace vg::engine {
namespace {

namespace fs = std::filesystem;

class StoredSettingsTest : public ::testing::Test {
 protected:
  void WriteSettingsFile(const std::string& text) {
    fs::create_directories(folders.Persistent());
    std::ofstream(File(), std::ios::binary) << text;
  }
  std::string File() const { return folders.Persistent() + "/StoredSettings.json"; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test::LogCapture log;
  test::ScopedDataFolders folders;
};

TEST_F(StoredSettingsTest, EachTypeSurvivesSaveAndReload) {
  StoredSettings::SetInt("count", -7);
  StoredSettings::SetFloat("volume", 0.25f);
  StoredSettings::SetFloat("odd", INFINITY);
  StoredSettings::SetString("name", "\xe8\x88\xb9 ship");
  ASSERT_TRUE(StoredSettings::Save());
  EXPECT_EQ(StoredSettings::FilePath(), File());

  StoredSettings::ResetForTests();
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("count"), -7);
  EXPECT_EQ(StoredSettings::GetFloat("volume"), 0.25f);
  EXPECT_EQ(StoredSettings::GetFloat("odd"), INFINITY);
  EXPECT_EQ(StoredSettings::GetString("name"), "\xe8\x88\xb9 ship");
  EXPECT_FALSE(fs::exists(File() + ".tmp"));
}

TEST_F(StoredSettingsTest, ReadingAsAnotherTypeOrAMissingKeyGivesTheDefault) {
  StoredSettings::SetInt("i", 3);
  StoredSettings::SetString("s", "text");
  EXPECT_EQ(StoredSettings::GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(StoredSettings::GetString("i", "d"), "d");
  EXPECT_EQ(StoredSettings::GetInt("s", 9), 9);
  EXPECT_EQ(StoredSettings::GetInt("missing", 4), 4);
  EXPECT_EQ(StoredSettings::GetString("missing"), "");
  // Setting another type replaces the value.
  StoredSettings::SetFloat("i", 2.0f);
  EXPECT_EQ(StoredSettings::GetInt("i", -1), -1);
  EXPECT_EQ(StoredSettings::GetFloat("i"), 2.0f);
}

TEST_F(StoredSettingsTest, DeleteKeyAndDeleteAllArePersisted) {
  StoredSettings::SetInt("a", 1);
  StoredSettings::SetInt("b", 2);
  StoredSettings::SetInt("c", 3);
  StoredSettings::DeleteKey("a");
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  ASSERT_TRUE(StoredSettings::Save());
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("a"));
  EXPECT_TRUE(StoredSettings::HasKey("b"));
  StoredSettings::DeleteAll();
  ASSERT_TRUE(StoredSettings::Save());
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("b"));
  EXPECT_FALSE(StoredSettings::HasKey("c"));
}

TEST_F(StoredSettingsTest, ReloadDropsUnsavedChanges) {
  StoredSettings::SetInt("kept", 1);
  ASSERT_TRUE(StoredSettings::Save());
  StoredSettings::SetInt("unsaved", 2);
  StoredSettings::Reload();
  EXPECT_TRUE(StoredSettings::HasKey("kept"));
  EXPECT_FALSE(StoredSettings::HasKey("unsaved"));
}

TEST_F(StoredSettingsTest, SaveWithoutChangesWritesNothing) {
  EXPECT_TRUE(StoredSettings::Save());
  EXPECT_FALSE(StoredSettings::HasKey("x"));
  EXPECT_TRUE(StoredSettings::Save());
  EXPECT_FALSE(fs::exists(folders.Persistent()));
}

TEST_F(StoredSettingsTest, StaleTempFileFromACrashedSaveDoesNotDisturbLoadingOrSaving) {
  StoredSettings::SetInt("good", 5);
  ASSERT_TRUE(StoredSettings::Save());
  std::ofstream(File() + ".tmp") << "{\"version\": 1, \"entries\": {\"good\": {\"ty";  // cut short
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("good"), 5);
  StoredSettings::SetInt("more", 6);
  ASSERT_TRUE(StoredSettings::Save());
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("good"), 5);
  EXPECT_EQ(StoredSettings::GetInt("more"), 6);
  EXPECT_FALSE(fs::exists(File() + ".tmp"));
}

TEST_F(StoredSettingsTest, UnreadableFilesAreKeptAsBadAndLoadingStartsEmpty) {
  const char* kUnreadable[] = {
      "{not json",
      "",
      "[1, 2, 3]",
      "{\"version\": 1}",
  };
  for (const char* text : kUnreadable) {
    SCOPED_TRACE(text);
    WriteSettingsFile(text);
    StoredSettings::Reload();
    EXPECT_FALSE(StoredSettings::HasKey("anything"));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Read(File() + ".bad"), text);
  }
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "StoredSettings.json.bad"), 4);
  // The next save writes a fresh file and leaves the bad one alone.
  StoredSettings::SetInt("fresh", 1);
  ASSERT_TRUE(StoredSettings::Save());
  EXPECT_TRUE(fs::exists(File()));
  EXPECT_TRUE(fs::exists(File() + ".bad"));
}

TEST_F(StoredSettingsTest, BadEntriesAreSkippedAndTheRestIsKept) {
  WriteSettingsFile(R"({"version": 1, "entries": {
      "ok": {"type": "int", "value": 4},
      "huge": {"type": "int", "value": 99999999999},
      "wrong": {"type": "string", "value": 3},
      "what": {"type": "colour", "value": "red"},
      "nan": {"type": "float", "value": "nan"},
      "bare": 12}})");
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetInt("ok"), 4);
  EXPECT_TRUE(std::isnan(StoredSettings::GetFloat("nan")));
  for (const char* key : {"huge", "wrong", "what", "bare"}) EXPECT_FALSE(StoredSettings::HasKey(key)) << key;
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "skipped 4"), 1);
}

TEST_F(StoredSettingsTest, EachCorruptFileKeepsItsOwnBadCopyUpToFive) {
  for (int run = 1; run <= 7; ++run) {
    WriteSettingsFile("{corrupt " + std::to_string(run));
    StoredSettings::Reload();
  }
  // Newest first; the two oldest copies have been dropped.
  EXPECT_EQ(Read(File() + ".bad"), "{corrupt 7");
  for (int number = 2; number <= 5; ++number) {
    EXPECT_EQ(Read(File() + ".bad." + std::to_string(number)), "{corrupt " + std::to_string(8 - number));
  }
  EXPECT_FALSE(fs::exists(File() + ".bad.6"));
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "line 1, column 2: syntax error while parsing object key"), 7);
}

TEST_F(StoredSettingsTest, ANumberOutOfEveryRangeSkipsOnlyItsEntry) {
  WriteSettingsFile(R"({"version": 1, "entries": {
      "player_uid": {"type": "string", "value": "u-1e999"},
      "volume": {"type": "float", "value": 1e999},
      "scale": {"type": "float", "value": -1e300},
      "count": {"type": "int", "value": 1e999},
      "level": {"type": "int", "value": 7}}})");
  StoredSettings::Reload();
  EXPECT_EQ(StoredSettings::GetString("player_uid"), "u-1e999");
  EXPECT_EQ(StoredSettings::GetInt("level"), 7);
  for (const char* key : {"volume", "scale", "count"}) EXPECT_FALSE(StoredSettings::HasKey(key)) << key;
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "skipped 3 unreadable entries"), 1);
  EXPECT_FALSE(fs::exists(File() + ".bad"));
}

TEST_F(StoredSettingsTest, OversizedOrNonTextKeysAndValuesAreRefusedWithAWarning) {
  StoredSettings::SetInt(std::string(StoredSettings::kMaxKeyBytes, 'k'), 1);
  StoredSettings::SetInt(std::string(StoredSettings::kMaxKeyBytes + 1, 'k'), 1);
  StoredSettings::SetString("big", std::string(StoredSettings::kMaxStringBytes + 1, 'v'));
  StoredSettings::SetString("binary", "\xff\xfe");
  StoredSettings::SetInt("\xc0\xaf", 1);
  EXPECT_TRUE(StoredSettings::HasKey(std::string(StoredSettings::kMaxKeyBytes, 'k')));
  EXPECT_FALSE(StoredSettings::HasKey(std::string(StoredSettings::kMaxKeyBytes + 1, 'k')));
  EXPECT_FALSE(StoredSettings::HasKey("big"));
  EXPECT_FALSE(StoredSettings::HasKey("binary"));
  EXPECT_EQ(test::CountOf(log, engine::LogType::Warning, "refused"), 4);
  EXPECT_TRUE(StoredSettings::Save());
}

TEST_F(StoredSettingsTest, ReloadFollowsAChangedDataFolder) {
  StoredSettings::SetInt("here", 1);
  ASSERT_TRUE(StoredSettings::Save());
  DataFolders::SetPersistentDataPath(folders.Root() + "/elsewhere");
  StoredSettings::Reload();
  EXPECT_FALSE(StoredSettings::HasKey("here"));
  EXPECT_EQ(StoredSettings::FilePath(), folders.Root() + "/elsewhere/StoredSettings.json");
}

TEST_F(StoredSettingsTest, SaveIntoAFolderThatCannotBeCreatedFailsAndKeepsTheChanges) {
  std::ofstream(folders.Root() + "/blocker") << "a file, not a folder";
  DataFolders::SetPersistentDataPath(folders.Root() + "/blocker/sub");
  StoredSettings::Reload();
  StoredSettings::SetInt("pending", 3);
  EXPECT_FALSE(StoredSettings::Save());
  EXPECT_EQ(StoredSettings::GetInt("pending"), 3);
  EXPECT_GE(test::CountOf(log, engine::LogType::Warning, ""), 1);
}

}  // namespace
}  // namespace vg::engine
