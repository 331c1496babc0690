/*
 * These tests drive a store that maps a configured file name plus a user id to one INI file, and
 * check what it keeps in memory, on disk and in the log. The fixture gives each test a registered
 * store and a small configuration; a test then saves through the store and reads back through it,
 * or through a second store that shares the configuration and so has to load from disk. Changes
 * reach the disk late, so a test that looks there flushes or shuts the runtime down first.
 */
#include "core/save/GamePlayerData.h"

#include <gtest/gtest.h>

#include "engine/loop/Runtime.h"

#include <filesystem>
#include <optional>
#include <string>

#include "SaveTestSupport.h"
#include "core/save/EncryptDataTool.h"
#include "core/save/SaveDataSettings.h"
#include "engine/resources/Resources.h"
#include "support/LogLines.h"

namespace vg::core {
namespace {

namespace fs = std::filesystem;
using engine::LogType;
using test::CountOf;

// The store lives inside the base fixture's lifetime: it is created after the base SetUp and gone
// before the base TearDown.
class GamePlayerDataTest : public test::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    config = engine::Object::Create<EasySaveFileConfig>();
    // The fields are file name, version, description and the encryption flag. "bag" is the
    // versioned and encrypted entry; "ab" and "a" exist for the test on joined keys.
    config->entries = {{"login", "", "login data", false},
                       {"bag", "3", "", true},
                       {"ab", "", "", false},
                       {"a", "", "", false}};
    store.emplace();
    store->Init();
    store->SetConfig(config);
  }
  void TearDown() override {
    store.reset();  // before the runtime's quit hooks run again
    SaveTest::TearDown();
  }

  engine::Ref<EasySaveFileConfig> config;
  // Optional, so that TearDown can end the store at a chosen moment while the fixture object
  // itself lives on.
  std::optional<GamePlayerData> store;
};

TEST_F(GamePlayerDataTest, InitRegistersTheStoreAndItsDestructionUnregistersIt) {
  EXPECT_EQ(GamePlayerData::Instance(), &*store);
  {
    GamePlayerData other;
    other.Init();
    EXPECT_EQ(GamePlayerData::Instance(), &other);
  }
  // The later store took the registration over, and its end leaves none: the fixture's store does
  // not come back, although it is still alive.
  EXPECT_EQ(GamePlayerData::Instance(), nullptr);
}

TEST_F(GamePlayerDataTest, SavedValuesAreReadBackAndPersistAcrossStores) {
  store->SaveData("login", "loginInfo", "anonymouseuid", "u-1", "");
  // The last argument is the user id. "login" is saved under an empty id, "bag" under "77", and
  // reads must pass the same id to reach the same file.
  store->SaveTableData("bag", "items", {{"sword", "1"}, {"shield", "2"}}, "77");
  EXPECT_EQ(store->GetData("login", "loginInfo", "anonymouseuid", ""), "u-1");
  EXPECT_EQ(store->GetTableData("bag", "items", "77").Entries(), (IniTable{{"sword", "1"}, {"shield", "2"}}));
  EXPECT_TRUE(store->GetTableData("bag", "missing", "77").Empty());
  EXPECT_EQ(store->GetData("login", "loginInfo", "missing", ""), "");
  store->FlushAllIniFiles();

  // A second store has none of the first one's open files, so the values below must come from
  // disk. Without the flush above they would still be waiting for their delayed save.
  GamePlayerData next;
  next.Init();
  next.SetConfig(config);
  EXPECT_EQ(next.GetData("login", "loginInfo", "anonymouseuid", ""), "u-1");
  EXPECT_EQ(next.GetData("bag", "items", "shield", "77"), "2");
  // No test line saved this key. The file received it from the configured version "3" when it was
  // opened.
  EXPECT_EQ(next.GetData("bag", "version", "version", "77"), "3");
  EXPECT_TRUE(fs::exists(StoreCachePath("login/login")));
}

TEST_F(GamePlayerDataTest, FilesAreRefusedWithoutConfigurationOrOutsideIt) {
  store->SetConfig(nullptr);
  EXPECT_EQ(store->GetData("login", "s", "k", ""), "");
  EXPECT_EQ(CountOf(*logs, LogType::Error, "EasySaveData.GamePlayerData.GetIniFile: _config is null"), 1);

  store->SetConfig(config);
  EXPECT_EQ(store->GetData("Login", "s", "k", ""), "");  // configured names are case-sensitive
  EXPECT_EQ(CountOf(*logs, LogType::Error, "EasySaveData.GamePlayerData.GetIniFile: foldName Login is not in config"),
            1);
  store->SaveData("unknown", "s", "k", "v", "1");
  EXPECT_EQ(CountOf(*logs, LogType::Error, "foldName unknown is not in config"), 1);
  EXPECT_FALSE(fs::exists(CachePath("unknown")));
}

TEST_F(GamePlayerDataTest, FileKeysJoinNameAndUserWithoutSeparatorAndIgnoreCase) {
  // "ab" + "c" and "a" + "bc" both give "abc", so the second call returns the file the first one
  // opened. Names and user ids that join to the same text share one file.
  IniFile* abc = store->GetIniFile("ab", "c");
  EXPECT_EQ(store->GetIniFile("a", "bc"), abc);
  EXPECT_EQ(store->GetIniFile("ab", "C"), abc);
  EXPECT_NE(store->GetIniFile("ab", "d"), abc);
}

TEST_F(GamePlayerDataTest, UserIdsThatAreNoFileNameAreRefused) {
  // The id becomes part of the file name, so one with path separators is refused, and so is one
  // ending in ".tmp", the suffix of a write in progress.
  EXPECT_EQ(store->GetIniFile("login", "/../../escape"), nullptr);
  EXPECT_EQ(store->GetIniFile("login", "1.tmp"), nullptr);
  EXPECT_EQ(CountOf(*logs, LogType::Error, "[IniFile] refused the save file"), 2);
  store->SaveData("login", "s", "k", "v", "/../../escape");
  EXPECT_EQ(WriteCount(), 0);
}

TEST_F(GamePlayerDataTest, QuittingWritesEveryChangedFileAtOnce) {
  store->SaveData("login", "loginInfo", "openId", "abc", "");
  store->SaveData("bag", "items", "sword", "1", "9");
  const int versionWrites = WriteCount();  // the new "bag" file was stamped with its version
  // No frame has passed since the changes, so the delayed saves are not due yet; the two extra
  // writes, one per changed file, come from the shutdown itself.
  ShutDownRuntime();
  EXPECT_EQ(WriteCount(), versionWrites + 2);

  IniFile reread("login", "login", "", false);
  EXPECT_EQ(reread.GetData("loginInfo", "openId", ""), "abc");
}

TEST_F(GamePlayerDataTest, DeleteAllRemovesTheOpenedFiles) {
  store->SaveData("login", "s", "k", "v", "1");
  store->SaveData("bag", "s", "k", "v", "1");
  // The path is taken before the deletion, so the check below needs no further call into the
  // store.
  const std::string loginPath = store->GetIniFile("login", "1")->filePath();
  store->DeleteAllIniFiles();
  EXPECT_FALSE(fs::exists(loginPath));
  EXPECT_EQ(store->GetData("login", "s", "k", "1"), "");
  Frames(2, 0.5);  // the delayed saves of the deleted files do nothing
  EXPECT_EQ(store->GetData("login", "s", "k", "1"), "");
  EXPECT_EQ(CountOf(*logs, LogType::Error, ""), 0);
}

TEST_F(GamePlayerDataTest, TheCacheRootIsThePackageBundleFolder) {
  EXPECT_EQ(GamePlayerData::GetDefaultCacheRoot("cache/imgCache"), data.Join("persistent/Qex/cache/imgCache"));
  EXPECT_EQ(GamePlayerData::GetDefaultCacheRoot("../outside"), std::nullopt);
  EXPECT_EQ(CountOf(*logs, LogType::Warning, "the package cache root is not available"), 1);
}

// A plain test without the fixture, so that no runtime exists. The assertion guards that
// precondition: with a runtime left over, the second check would prove nothing.
TEST(GamePlayerDataRootTest, WithoutARunningEngineThereIsNoCacheRoot) {
  ASSERT_EQ(engine::Runtime::TryCurrent(), nullptr);
  EXPECT_EQ(GamePlayerData::GetDefaultCacheRoot("cache/imgCache"), std::nullopt);
}

TEST_F(GamePlayerDataTest, TheConfigurationLoadsFromItsSettingsAsset) {
  // "login" appears twice and the first entry wins, giving version "2" and not "9". An entry
  // without "isEncrypt" reads as unencrypted, and an unknown name has an empty version.
  WriteResource("easysave/config", R"({"type": "EasySaveFileConfig", "entries": [
      {"fileName": "login", "version": "2", "description": "login data"},
      {"fileName": "secret", "isEncrypt": true},
      {"fileName": "login", "version": "9"}]})");
  auto loaded = engine::Resources::Load<EasySaveFileConfig>("easysave/config");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetVersion("login"), "2");
  EXPECT_TRUE(loaded->GetIsEncrypt("secret"));
  EXPECT_FALSE(loaded->GetIsEncrypt("login"));
  EXPECT_EQ(loaded->GetVersion("nothing"), "");
  EXPECT_FALSE(loaded->HasFileName("LOGIN"));
}

TEST_F(GamePlayerDataTest, TheCipherTakesItsKeyFromTheSettingsAsset) {
  const std::string defaultForm = store->GetIniFile("bag", "1")->EncryptData("hello");
  // Pins the stored form. A change to the default key, the IV or the encoding shows up here, and
  // would make saves already written with them unreadable.
  EXPECT_EQ(defaultForm, "vwvLBGrBKmg6mW-AKl656Q");  // no asset in the test content: the defaults

  const std::string otherKey = "0123456789abcdef0123456789abcdef";
  // The asset is in place before the next store is set up, so that this store finds it. The key
  // has 32 characters and the IV 16.
  WriteResource(SaveDataSettings::kAssetName,
                R"({"type": "SaveDataSettings", "m_Key": ")" + otherKey + R"(", "m_Iv": "fedcba9876543210"})");
  GamePlayerData next;
  next.Init();
  next.SetConfig(config);
  EXPECT_NE(next.GetIniFile("bag", "1")->EncryptData("hello"), defaultForm);
  // Whatever was logged on the way, the key must not be part of it.
  for (const std::string& message : logs->Messages()) EXPECT_EQ(message.find(otherKey), std::string::npos);
}

}  // namespace
}  // namespace vg::core
