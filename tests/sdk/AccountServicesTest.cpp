// The publisher SDK's account services: role sync and the cached level behind the permission
// rule, forced returns, the SDK's language, binding state, customer messages, the device language.
#include "SdkTest.h"
#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/login/DeviceLanguageManager.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/TQLanguageMapper.h"
#include "sdk/login/TQLogin.h"
#include "widgets/text/L10NMgr.h"

namespace vg::test {
namespace {

using engine::StoredSettings;
using sdk::LoginManager;
using sdk::VantelEventHub;

// Exercises the login service against a scripted SDK: a test calls LoginManager or emits a
// numbered SDK event, has DeliverSdkAnswers pass it on, then checks stored settings, scripts'
// callbacks, logs, analytics and the recorded SDK calls. Start registers the event hub before it
// starts the login manager, and it stands apart from SetUp so that a test can run it again after
// Restart. Emitted events have to be delivered before their effects are checked.
class AccountServicesTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    Start();
  }
  void Start() {
    VantelEventHub::EnsureRegistered();
    LoginManager::Instance().OnStart();
  }
  // Each match overwrites the one before, so the latest call wins. A method that was not called
  // gives an empty list, just as a call without arguments would; use CallCount where that
  // difference matters.
  std::vector<std::string> ArgsOfLast(const std::string& method) const {
    std::vector<std::string> args;
    for (const auto& call : sdk.Calls()) {
      if (call.method == method) args = call.args;
    }
    return args;
  }
};

TEST_F(AccountServicesTest, TheSyncedRoleLevelDecidesThePermissionRequestAcrossRunsUntilLogout) {
  LoginManager& login = LoginManager::Instance();
  // Level 5 leaves the request off and level 6 turns it on, which pins the threshold from both
  // sides. The level reaches the SDK as the text "5" but is cached as the JSON number 5.
  login.SyncRole("r-1", "Ann", 5, "v2", "s-9", "c3");
  EXPECT_EQ(ArgsOfLast("SyncRole"), (std::vector<std::string>{"r-1", "Ann", "5", "v2", "s-9", "c3"}));
  EXPECT_EQ(StoredSettings::GetString("tq_sync_role_cache"),
            R"({"roleId":"r-1","roleName":"Ann","roleLevel":5,"roleVip":"v2","roleServerId":"s-9","roleCastleLevel":"c3"})");
  EXPECT_FALSE(login.isNeedRequestAuth());
  login.SyncRole("r-1", "Ann", 6, "v2", "s-9", "c3");
  EXPECT_TRUE(login.isNeedRequestAuth());

  // No role is synced between the restart and the check, so the answer has to come from stored
  // data. The instance is fetched anew from here on, and the reference taken before the restart is
  // not used again.
  Restart();
  Start();
  EXPECT_TRUE(LoginManager::Instance().isNeedRequestAuth());
  StoredSettings::SetString("tq_sync_role_cache", "{not json");  // the stored level still decides
  EXPECT_TRUE(LoginManager::Instance().isNeedRequestAuth());
  EXPECT_TRUE(logs->Contains("[TQLogin] TryLoadSyncRoleCache fail: "));
  // Puts a readable cache back at level 6, so the request is still on when the forced return
  // arrives and the later false is the event's doing.
  LoginManager::Instance().SyncRole("r-1", "Ann", 6, "", "", "");

  scripting::LuaState lua;
  lua.DoString("codes = {} LoginManager.OnForceReturnLogin:Add(function(code) codes[#codes + 1] = code end)", "force");
  sdk.Emit(1053, std::string("logged out"));
  DeliverSdkAnswers();
  EXPECT_EQ(Eval(lua, "#codes"), "1");
  EXPECT_EQ(Eval(lua, "codes[1]"), "1053");
  // Both keys have to go. With the role cache alone removed, the stored level would still turn the
  // request on, as the unreadable cache showed above.
  EXPECT_FALSE(StoredSettings::HasKey("tq_sync_role_cache"));
  EXPECT_FALSE(StoredSettings::HasKey("default_requate_auth_level_key"));
  EXPECT_FALSE(LoginManager::Instance().isNeedRequestAuth());
  EXPECT_EQ(analytics.Tracked("tqLogoutSuccess"), (std::vector<std::string>{R"({"code":1053,"msg":"logged out"})"}));
}

// The localisation manager's start tells the login SDK the language in the SDK's own code.
TEST_F(AccountServicesTest, StartingTheLocalisationTellsTheSdkTheLanguage) {
  StoredSettings::SetString("Localization_Code", "ch");
  // Drops the calls made so far, so the SetLanguage found below comes from Init.
  sdk.ClearCalls();
  widgets::L10NMgr::Instance().Init();
  EXPECT_EQ(ArgsOfLast("SetLanguage"), (std::vector<std::string>{"zh"}));
  EXPECT_EQ(StoredSettings::GetString("pre_sdk_setting_language_key"), "zh");
}

TEST_F(AccountServicesTest, TheSdkLanguageIsStoredAndSentAgainAfterEveryLoginSuccess) {
  LoginManager::Instance().SetLanguage("ch");
  EXPECT_EQ(ArgsOfLast("SetLanguage"), (std::vector<std::string>{"zh"}));
  EXPECT_EQ(StoredSettings::GetString("pre_sdk_setting_language_key"), "zh");
  sdk.ClearCalls();
  sdk.Emit(1051, std::string(R"({"openuserid":"7"})"));
  DeliverSdkAnswers();
  // The whole list of methods is compared: a login success sends the language again and makes no
  // other SDK call.
  EXPECT_EQ(sdk.Methods(), (std::vector<std::string>{"SetLanguage"}));
  EXPECT_EQ(ArgsOfLast("SetLanguage"), (std::vector<std::string>{"zh"}));

  sdk.Emit(1055, std::string("ar"));  // the SDK's last language, kept only when none is stored
  sdk.Emit(1055, std::string("tr"));
  DeliverSdkAnswers();
  EXPECT_EQ(StoredSettings::GetString("LastSelectedLanguage"), "ar");
}

TEST_F(AccountServicesTest, TheDeviceLanguageComesFromTheSdkInTheGamesCodes) {
  struct Case {
    const char* sdkAnswer;
    std::optional<std::string> game;
  };
  for (const Case& c : {Case{"zhtc", "zh"}, Case{"id", "ind"}, Case{" zh ", "ch"}, Case{"", std::nullopt}}) {
    sdk.SetResult("GetLanguage", std::string(c.sdkAnswer));
    EXPECT_EQ(sdk::DeviceLanguageManager::TryGetGameCliCode(), c.game) << c.sdkAnswer;
  }
  // One call for each of the four cases: the answer is asked for each time, not remembered.
  EXPECT_EQ(sdk.CallCount("GetLanguage"), 4);

  for (int channel : {4, 2}) {  // a store channel has no provider; the iOS publisher channel has no SDK here
    // Clears what the previous channel left in static state before the channel changes. Each
    // channel is then asked twice, and the store channel's two misses log a single line.
    sdk::DeviceLanguageManager::ResetForTests();
    sdk::VantelEventHub::ResetForTests();
    SetChannel(channel);
    logs->Clear();
    EXPECT_EQ(sdk::DeviceLanguageManager::TryGetGameCliCode(), std::nullopt) << channel;
    EXPECT_EQ(sdk::DeviceLanguageManager::TryGetGameCliCode(), std::nullopt) << channel;
    EXPECT_EQ(logs->Count("[DeviceLanguageManager] no provider for channel="), channel == 4 ? 1 : 0);
  }
  EXPECT_EQ(sdk.CallCount("GetLanguage"), 4);
}

TEST_F(AccountServicesTest, LanguageCodesMapBetweenTheGameAndTheSdk) {
  using sdk::TQLanguageMapper;
  // The codes overlap, so the direction matters and a code must be mapped once: "ch" becomes "zh",
  // and mapping that again would give "zhtc". An unknown or empty code falls back to "en" on the
  // way to the SDK, while ToGame passes "ru" through, so the two are not exact inverses.
  const std::pair<const char*, const char*> toSdk[] = {{"ch", "zh"}, {"zh", "zhtc"}, {"ind", "id"},
                                                        {"ja", "ja"}, {"ru", "en"}, {"", "en"}};
  for (const auto& [game, code] : toSdk) EXPECT_EQ(TQLanguageMapper::ToSdk(game), code) << game;
  const std::pair<const char*, std::optional<std::string>> toGame[] = {
      {" zhtc ", "zh"}, {"id", "ind"}, {"ru", "ru"}, {"zh", "ch"}, {"   ", std::nullopt}};
  for (const auto& [code, game] : toGame) EXPECT_EQ(TQLanguageMapper::ToGame(code), game) << code;
}

TEST_F(AccountServicesTest, BindStatesReachTheScriptsAsTheirFourMembers) {
  std::vector<std::string> got;
  LoginManager::OnAccountBindState().Add([&](std::string json) { got.push_back(json); });
  // Members outside the four are dropped and absent ones become 0, so "Extra" vanishes and
  // IsBindFacebook appears as 0. Of the four events two reach the handler: the broken JSON is
  // logged, and the failure 1118 is only tracked.
  sdk.Emit(1117, std::string(R"({"IsBindGoogle":1,"IsBindPhone":1,"Extra":"x","IsBindHuaWei":0})"));
  sdk.Emit(1117, std::string("{broken"));
  sdk.Emit(1113, std::string(R"({"IsBindFacebook":1})"));
  sdk.Emit(1118, std::string("no account"));
  DeliverSdkAnswers();
  EXPECT_EQ(got, (std::vector<std::string>{R"({"IsBindFacebook":0,"IsBindGoogle":1,"IsBindPhone":1,"IsBindHuaWei":0})",
                                           R"({"IsBindFacebook":1,"IsBindGoogle":0,"IsBindPhone":0,"IsBindHuaWei":0})"}));
  EXPECT_TRUE(logs->Contains("AccountBindState parse fail code:1117 raw:{broken"));
  ASSERT_TRUE(LoginManager::Instance().LastTqAccountBindState().has_value());
  // The last state is replaced as a whole by event 1113, not merged with the earlier one.
  EXPECT_EQ(LoginManager::Instance().LastTqAccountBindState()->IsBindFacebook, 1);
  EXPECT_EQ(analytics.Tracked("tqBindAccountSuccess").size(), 1u);
  EXPECT_EQ(analytics.Tracked("tqGetBindStateFail"), (std::vector<std::string>{R"({"code":1118,"msg":"no account"})"}));
}

TEST_F(AccountServicesTest, CustomerMessageCountsAreNumbersOrZero) {
  std::vector<int> counts;
  LoginManager::OnCustomerMsgCount().Add([&](int count) { counts.push_back(count); });
  EXPECT_FALSE(LoginManager::Instance().IsTqSdkLoggedIn());
  // This call alone marks the SDK as logged in; no login event is emitted in this test.
  LoginManager::Instance().GetCustomerMsg("r-1", "s-1");
  EXPECT_TRUE(LoginManager::Instance().IsTqSdkLoggedIn());
  // The whole text has to be a number: "12x" counts as 0, not 12. The failure 1128 reports no
  // count, so five events give four entries.
  for (const char* msg : {"3", "abc", "", "12x"}) sdk.Emit(1127, std::string(msg));
  sdk.Emit(1128, std::string("err"));
  DeliverSdkAnswers();
  EXPECT_EQ(counts, (std::vector<int>{3, 0, 0, 0}));
}

TEST_F(AccountServicesTest, AResumeAfterAPauseSyncsTheCachedRoleOnlyWhenLoggedIn) {
  LoginManager& login = LoginManager::Instance();
  login.SyncRole("r-1", "Ann", 8, "v", "s", "c");
  core::GameManager::onApplicationPause().Invoke(true);
  core::GameManager::onApplicationPause().Invoke(false);
  // The one call is the direct SyncRole above; syncing a role does not itself mark the player as
  // logged in.
  EXPECT_EQ(sdk.CallCount("SyncRole"), 1);  // not marked as logged in yet

  login.GetCustomerMsg("r-1", "s");
  login.OnStart();  // a second start attaches the pause handler once
  core::GameManager::onApplicationPause().Invoke(true);
  core::GameManager::onApplicationPause().Invoke(false);
  core::GameManager::onApplicationPause().Invoke(false);  // a resume without a pause does nothing
  // Two is the direct call plus one resume.
  EXPECT_EQ(sdk.CallCount("SyncRole"), 2);
  EXPECT_EQ(ArgsOfLast("SyncRole"), (std::vector<std::string>{"r-1", "Ann", "8", "v", "s", "c"}));
  EXPECT_TRUE(logs->Contains("[TQLogin] Resume SyncRole from cache roleId:r-1 level:8"));
}

}  // namespace
}  // namespace vg::test
