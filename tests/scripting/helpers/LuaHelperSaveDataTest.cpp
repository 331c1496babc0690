// LuaHelper's save-data family as the scripts use it: values and whole tables into the players'
// save files and back, what survives a restart of the store, the player id in the stored
// settings, and the calls made before the store exists.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "scripting/ScriptingTest.h"
#include "core/save/EncryptDataTool.h"
#include "core/save/GamePlayerData.h"
#include "core/save/SaveDataSettings.h"
#include "engine/storage/StoredSettings.h"
#include "support/LogLines.h"

namespace vg::test {
namespace {

using engine::LogType;

// Runs LuaHelper's save functions from Lua against a real GamePlayerData store and checks what the
// scripts read back and which warnings are logged. SetUp() readies the cipher, then a config with
// two save files, then the store. The scripts never hold the store themselves, so a test can
// replace or remove it between two chunks. OpenStore() serves as the restart: it puts a new store
// over the same config.
class LuaHelperSaveDataTest : public LuaStateTest {
 protected:
  void SetUp() override {
    LuaStateTest::SetUp();
    ASSERT_TRUE(core::EncryptDataTool::Init(core::SaveDataSettings::kDefaultKey, core::SaveDataSettings::kDefaultIv));
    config = engine::Object::Create<core::EasySaveFileConfig>();
    // The first string of each entry is the file name the scripts pass as first argument. The two
    // entries differ in their last flag, so both settings are exercised.
    config->entries = {{"player", "", "", false}, {"secret", "", "", true}};
    OpenStore();
  }
  void TearDown() override {
    // Undoes SetUp() in reverse, so the store is destroyed while the cipher and the Lua state
    // still exist.
    store.reset();
    core::EncryptDataTool::ResetForTests();
    LuaStateTest::TearDown();
  }
  void OpenStore() {
    // On an engaged optional, emplace() destroys the old store before it builds the new one, so
    // two stores never overlap.
    store.emplace();
    store->Init();
    store->SetConfig(config);
  }
  void Do(const std::string& code) { ASSERT_NO_THROW(state->DoString(code, "test")); }

  engine::Ref<core::EasySaveFileConfig> config;
  std::optional<core::GamePlayerData> store;
};

TEST_F(LuaHelperSaveDataTest, ValuesAndTablesAreSavedInTheirTextFormAndReadBack) {
  // Numbers with a whole value lose their fraction (3.0 is read back as 3, 2^53 as
  // 9007199254740992) and the key 10 becomes text. pairs() has no fixed order, so fields() sorts
  // before joining.
  Do(R"(
    LuaHelper.SaveQuedrinPlayerData("player", "profile", "name", "Ann", "7")
    LuaHelper.SaveQuedrinPlayerData("secret", "keys", "pin", "1234", "7")
    LuaHelper.SaveQuedrinPlayerTableData("player", "bag", {
      sword = 1, arrows = 3.0, weight = 2.5, big = 2^53, cursed = false, blessed = true, note = "汉字",
      [10] = "ten", nested = {}, action = print }, "7")
    bag = LuaHelper.GetQuedrinPlayerTableData("player", "bag", "7")
    function fields(t) local keys = {} for k, v in pairs(t) do keys[#keys + 1] = k .. "=" .. v end
      table.sort(keys) return table.concat(keys, ";") end
  )");
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('player', 'profile', 'name', '7')"), "Ann");
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('secret', 'keys', 'pin', '7')"), "1234");
  EXPECT_EQ(Run("fields(bag)"),
            "10=ten;arrows=3;big=9007199254740992;blessed=true;cursed=false;note=汉字;sword=1;weight=2.5");
  // math.type gives nil for anything but a number, so this shows that the saved 1 comes back as
  // the string "1".
  EXPECT_EQ(Run("math.type(bag.sword) == nil and type(bag.sword)"), "string");
  // Kinds without a text form are skipped, each with a warning; no address reaches the file.
  EXPECT_EQ(CountOf(*logs, LogType::Warning, "SaveQuedrinPlayerTableData: section \"bag\" skips the table value"), 1);
  EXPECT_EQ(CountOf(*logs, LogType::Warning, "skips the function value of key \"action\""), 1);
  // What was never written reads as the empty string (not nil) and as an empty table.
  EXPECT_EQ(Run("type(LuaHelper.GetQuedrinPlayerData('player', 'profile', 'missing', '7'))"), "string");
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('player', 'nowhere', 'name', '8') == ''"), "true");
  EXPECT_EQ(Run("next(LuaHelper.GetQuedrinPlayerTableData('player', 'nowhere', '8')) == nil"), "true");
}

TEST_F(LuaHelperSaveDataTest, WhatTheScriptsSavedSurvivesARestartUntilDeleted) {
  Do(R"(
    LuaHelper.SaveQuedrinPlayerData("player", "profile", "level", "12", "7")
    LuaHelper.SaveQuedrinPlayerTableData("player", "bag", { gold = 500 }, "7")
  )");
  // The flush has to run on the store that took the values, because OpenStore() destroys it.
  store->FlushAllIniFiles();
  OpenStore();
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('player', 'profile', 'level', '7')"), "12");
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerTableData('player', 'bag', '7').gold"), "500");

  Do("LuaHelper.DeleteAllINIFile()");
  // Reading through a new store shows that the values are gone from the files, not just from
  // memory.
  OpenStore();
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('player', 'profile', 'level', '7')"), "");
}

TEST_F(LuaHelperSaveDataTest, ThePlayerIdIsInTheStoredSettingsFileAtOnce) {
  // No flush follows: the id must be in the file when the call returns.
  Do("LuaHelper.RecordPlayerUid('u-4711')");
  std::ifstream in(engine::StoredSettings::FilePath());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("\"player_uid\""), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("u-4711"), std::string::npos);
  engine::StoredSettings::Reload();
  EXPECT_EQ(engine::StoredSettings::GetString("player_uid"), "u-4711");
}

TEST_F(LuaHelperSaveDataTest, BeforeTheStoreExistsNothingIsWrittenAndReadsAreEmpty) {
  store.reset();
  Do(R"(
    LuaHelper.SaveQuedrinPlayerData("player", "profile", "name", "Ann", "7")
    LuaHelper.SaveQuedrinPlayerTableData("player", "bag", { sword = 1 }, "7")
    LuaHelper.DeleteAllINIFile()
  )");
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('player', 'profile', 'name', '7') == ''"), "true");
  EXPECT_EQ(Run("next(LuaHelper.GetQuedrinPlayerTableData('player', 'bag', '7')) == nil"), "true");
  // One warning per call: two saves, the delete and the two reads above, so the count must come
  // after both reads.
  EXPECT_EQ(CountOf(*logs, LogType::Warning, "the save-file store (GamePlayerData) is not set up yet"), 5);
  // The early save was dropped, not kept back for a later store.
  OpenStore();
  EXPECT_EQ(Run("LuaHelper.GetQuedrinPlayerData('player', 'profile', 'name', '7') == ''"), "true");
}

}  // namespace
}  // namespace vg::test
