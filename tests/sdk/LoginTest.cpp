// The publisher login road against the fake SDK: channel choice, silent and interactive SDK
// logins from what was stored, the SDK's answer reaching Lua one frame later, and tokens kept
// out of every log.
#include <fstream>
#include <map>
#include <thread>
#include <optional>
#include <sstream>

#include "SdkTest.h"
#include "core/log/GLog.h"
#include "core/log/LogStartup.h"
#include "core/log/LogSystem.h"
#include "core/save/GamePlayerData.h"
#include "core/util/StorageUtility.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/TQLogin.h"
#include "sdk/login/StoreLogins.h"
#include "engine/loop/Time.h"

namespace vg::test {
namespace {

using sdk::LoginManager;
using sdk::VantelEventHub;

// The user id is a JSON number and the type a JSON string here; the first test reads them back as
// the text "12345" and the value 2, so both conversions are exercised.
constexpr const char* kLoginMessage = R"({"openuserid":12345,"accessToken":"SECRET-TOK","type":"2"})";

class LoginTest : public SdkTest {
 protected:
  // Both log levels go down to Debug so that a search for a leaked token also covers the most
  // detailed lines. At a higher level the line carrying it could be filtered out and the check
  // would pass without proving anything.
  void SetUp() override {
    SdkTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
    core::GLog::SetFileLogLevel(core::LogLevel::Debug);
  }
  // The objects made here go before the base class takes its environment down. The log references
  // are tested first because a test that never calls StartLogFile leaves them null. The file
  // system reader is static state, so it is set back to null to keep this fixture's lambda from
  // serving a later test.
  void TearDown() override {
    saves.reset();
    if (logSystem) engine::Object::DestroyImmediate(logSystem.Get());
    if (logStartup) engine::Object::DestroyImmediate(logStartup.Get());
    core::StorageUtility::SetFileSystemStatsReader(nullptr);
    SdkTest::TearDown();
  }

  // The run's log file, as the log start-up writes it.
  void StartLogFile() {
    // Fixed figures stand in for the real file system's, so the log start-up does not depend on
    // the disk of the machine running the test.
    core::StorageUtility::SetFileSystemStatsReader([](const std::string&) {
      return core::StorageUtility::FileSystemStats{1 << 20, 4096};
    });
    logStartup = engine::Object::Create<core::LogStartup>();
    logSystem = engine::Object::Create<core::LogSystem>();
    // Init takes the start-up object by reference, so logStartup has to exist first; TearDown
    // keeps the matching order and destroys the log system before it.
    logSystem->Init(*logStartup);
    logSystem->OnStart();
  }
  std::string StopAndReadLogFile() {
    // The log system is stopped before its file is opened, so the text covers the whole run and
    // the absence of a token in it means something.
    logSystem->OnQuit();
    std::ifstream in(logSystem->currentLogPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The save file "login" the scripts write after a game login.
  void StoreLoginChannel(const std::string& value) {
    // The save object is built by the first call and reused afterwards, so a second call in the
    // same test writes over the channel stored before.
    if (!saves) {
      auto config = engine::Object::Create<core::EasySaveFileConfig>();
      config->entries = {{"login", "", "", false}};
      saves.emplace();
      saves->Init();
      saves->SetConfig(config);
    }
    saves->SaveData("login", "playerGameToken", "loginChannel", value, "");
  }

  // The start-up system's part and the login system's start, as a run does them.
  void StartLogin() {
    // Registration comes before the login system's start, so the event handler is already in place
    // when the first SDK call can be answered; the first test sees setEventHandle at the head of
    // the call list.
    VantelEventHub::EnsureRegistered();
    LoginManager::Instance().OnStart();
  }

  // Stays empty until StoreLoginChannel is called, so a test that does not call it runs without
  // any stored channel.
  std::optional<core::GamePlayerData> saves;
  engine::Ref<core::LogStartup> logStartup;
  engine::Ref<core::LogSystem> logSystem;
};

TEST_F(LoginTest, FreshInstallLogsInSilentlyAndLuaGetsTheModelOneFrameAfterTheSdkAnswered) {
  StartLogFile();
  // The answer is prepared before the call it belongs to, because the fake SDK replies on its own
  // thread once LoginSilent reaches it.
  sdk.AnswerNext("LoginSilent", 1051, kLoginMessage);
  StartLogin();
  scripting::LuaState lua;
  // The table is a Lua global, not a local, so the separate chunks that Eval runs later can still
  // read it. The listener is added before LoginIn so that no result can pass it by.
  lua.DoString(R"(
    results = {}
    LoginManager.OnLogInCallback:Add(function(model, msg) results[#results + 1] = {model = model, msg = msg} end)
    LoginManager.LoginIn("tq", false)
  )", "login");

  EXPECT_EQ(analytics.Tracked("tqStartLogin").size(), 1u);
  // Both timers are already running while the answer is outstanding: the outcome is not known yet,
  // so one is started for success and one for failure.
  EXPECT_EQ(analytics.TimerCount("tqLoginSuccess"), 1);
  EXPECT_EQ(analytics.TimerCount("tqLoginFail"), 1);
  // The comparison covers the complete call list, so it also proves that no interactive Login was
  // opened next to the silent one.
  EXPECT_EQ(sdk.Methods(), (std::vector<std::string>{"setEventHandle", "CustomEvent", "LoginSilent"}));
  // This setting is stored, so it outlives the run; the next test relies on that when its second
  // run goes to Login instead of LoginSilent.
  EXPECT_EQ(engine::StoredSettings::GetInt("first_call_loginIn"), 1);

  sdk.WaitIdle();  // the answer has arrived on the SDK's thread, and waits for the next frame
  EXPECT_EQ(Eval(lua, "#results"), "0");
  PumpFrame();
  ASSERT_EQ(Eval(lua, "#results"), "1");
  EXPECT_EQ(Eval(lua, "results[1].msg"), "success");
  EXPECT_EQ(Eval(lua, "results[1].model.UserId"), "12345");
  EXPECT_EQ(Eval(lua, "results[1].model.LoginType"), "2");
  EXPECT_EQ(Eval(lua, "results[1].model.NickName"), "");
  EXPECT_EQ(Eval(lua, "results[1].model.ProviderId"), "tq");
  // The SDK message has no authCode or puk, so they appear as empty strings rather than being left
  // out, and the numeric user id has become text. The comparison is exact, down to the four-space
  // indent and the key order.
  EXPECT_EQ(Eval(lua, "results[1].model.BindJson"),
            "{\n    \"token\": \"SECRET-TOK\",\n    \"authCode\": \"\",\n    \"puk\": \"\",\n"
            "    \"userId\": \"12345\",\n    \"app\": \"android\"\n}");
  EXPECT_TRUE(LoginManager::Instance().IsTqSdkLoggedIn());
  // The tracked message is the user id alone, not the SDK's raw text, which keeps the access token
  // out of analytics.
  EXPECT_EQ(analytics.Tracked("tqLoginSuccess"), (std::vector<std::string>{R"({"code":1051,"msg":"12345"})"}));

  EXPECT_FALSE(logs->Contains("SECRET-TOK"));
  const std::string file = StopAndReadLogFile();
  // Finding the event line first shows that the login was written to this file at all; without it,
  // an empty file would pass the token check below.
  EXPECT_NE(file.find("[VantelEventHub] onEvent code:1051"), std::string::npos);
  EXPECT_EQ(file.find("SECRET-TOK"), std::string::npos);
}

// Walks the choice through four states: nothing stored gives LoginSilent, an earlier login without
// a channel gives Login, the channel "tq" gives Login, and the channel "apple" gives no SDK call
// but an error result.
TEST_F(LoginTest, StoredSettingsDecideTheNextLogins) {
  sdk.AnswerAlways("LoginSilent", 1051, kLoginMessage);
  StartLogin();
  LoginManager::Instance().LoginIn("tq", false);
  EXPECT_EQ(sdk.CallCount("LoginSilent"), 1);

  Restart();  // a new run with the stored settings kept, still no stored channel
  StartLogin();
  // The registration calls made by StartLogin are dropped here, so the exact list below holds just
  // what LoginIn caused.
  sdk.ClearCalls();
  LoginManager::Instance().LoginIn("tq", false);
  EXPECT_EQ(sdk.Methods(), (std::vector<std::string>{"Login"}));

  // The value reaches the save file with its quotes, and the login must still recognise it: the
  // log line below shows it as TQ, without quotes and in capitals.
  StoreLoginChannel("\"tq\"");  // saved in JSON string form
  sdk.ClearCalls();
  LoginManager::Instance().LoginIn("tq", false);
  EXPECT_EQ(sdk.Methods(), (std::vector<std::string>{"Login"}));
  EXPECT_TRUE(logs->Contains("[TQLogin] preLoginChannel: TQ"));

  int results = 0;
  std::string message;
  // The listener is added after the accepted logins, so the count below belongs to the refused
  // channel alone.
  LoginManager::OnLogInCallback().Add([&](sdk::LoginModelPtr model, std::string msg) {
    ++results;
    message = msg;
    EXPECT_EQ(model, nullptr);
  });
  // Stored without quotes this time, so the plain form is read as well as the JSON one.
  StoreLoginChannel("apple");
  sdk.ClearCalls();
  LoginManager::Instance().LoginIn("tq", false);
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_TRUE(logs->Contains("[TQLogin] unknown preLoginChannel:apple openId:"));
  // The result is already there although no frame was pumped: an unknown channel is refused inside
  // LoginIn itself, while an SDK answer has to wait for the next frame.
  EXPECT_EQ(results, 1);
  EXPECT_EQ(message, "unknown preLoginChannel:apple");
}

TEST_F(LoginTest, VisitorChannelLogsInSilentlyWithTheStoredGuestId) {
  StartLogin();
  // The guest id has to be stored before the login, which copies it into the model. It goes in
  // with capitals and comes out in lower case below.
  ASSERT_TRUE(LoginManager::Instance().UpdateAnonymousUser("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  StoreLoginChannel("visitor");
  sdk.AnswerNext("LoginSilent", 1051, R"({"openuserid":"u-1","nickname":"Ann"})");
  sdk::LoginModelPtr got;
  LoginManager::OnLogInCallback().Add([&](sdk::LoginModelPtr model, std::string) { got = model; });
  LoginManager::Instance().LoginIn("tq", false);
  DeliverSdkAnswers();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->VisitorId, "0f8fad5b-d9cb-469f-a165-70867728950e");
  // The callback hands over the base model; the cast proves that a visitor login through the
  // publisher still produces the publisher's own model type.
  auto* tq = dynamic_cast<sdk::TQLoginModel*>(got.get());
  ASSERT_NE(tq, nullptr);
  EXPECT_EQ(tq->NickName, "Ann");
  // The message has no "type" field, so the login type falls back to 0. Its user id is a JSON
  // string, the other form next to the number in kLoginMessage.
  EXPECT_EQ(tq->LoginType, 0);
}

TEST_F(LoginTest, LoginMessagesWithoutAUserIdEndInTheErrorResult) {
  StartLogin();
  std::vector<std::string> messages;
  LoginManager::OnLogInCallback().Add([&](sdk::LoginModelPtr model, std::string msg) {
    EXPECT_EQ(model, nullptr);
    messages.push_back(msg);
  });
  // The six cases are empty text, an array instead of an object, a missing user id, an empty one,
  // broken JSON and a null one. The SDK reports success for each, so the user id is what decides.
  for (const char* message : {"", "[1,2]", R"({"accessToken":"T"})", R"({"openuserid":""})", "{broken",
                              R"({"openuserid":null})"}) {
    sdk.Emit(1051, std::string(message));
  }
  DeliverSdkAnswers();
  // Comparing against six copies checks the number as well as the text: one result for each
  // message, none lost and none doubled.
  EXPECT_EQ(messages, std::vector<std::string>(6, "TQ login success but parse user json failed"));
  EXPECT_EQ(analytics.Tracked("tqLoginFail").size(), 6u);
  // The tracked code stays the SDK's 1051 even though the login counts as failed; the reason is
  // carried by the message.
  EXPECT_EQ(analytics.Tracked("tqLoginFail")[0], R"({"code":1051,"msg":"parse_user_json_failed"})");
}

TEST_F(LoginTest, AFailedSdkLoginOpensTheInteractiveLoginAgainWithABackOff) {
  sdk.AnswerAlways("LoginSilent", 1052, std::string("network"));
  sdk.AnswerAlways("Login", 1052, std::string("network"));
  StartLogin();
  LoginManager::Instance().LoginIn("tq", false);
  std::vector<double> loginTimes;
  const double start = engine::Time::realtimeSinceStartupAsDouble();
  for (int frame = 0; frame < 400; ++frame) {  // 100 s of frames
    // The calls are counted before and after each frame, so a new Login is noticed in the frame
    // that made it and stamped with the time since the first attempt.
    const int before = sdk.CallCount("Login");
    DeliverSdkAnswers(0.25);
    if (sdk.CallCount("Login") > before) loginTimes.push_back(engine::Time::realtimeSinceStartupAsDouble() - start);
  }
  // Each failure is seen one frame (0.25 s) after its call; the waits double from 1 s to 60 s.
  const std::vector<double> expected = {1.25, 3.5, 7.75, 16.0, 32.25, 64.5};
  // An assertion that ends the test, because the loop below would otherwise index past a list that
  // came out too short.
  ASSERT_GE(loginTimes.size(), expected.size());
  // Each time is the previous one plus 0.25 s to see the failure plus the wait: 0 + 0.25 + 1 =
  // 1.25, then 1.25 + 0.25 + 2 = 3.5, then 3.5 + 0.25 + 4 = 7.75, up to 32.25 + 0.25 + 32 = 64.5.
  // A further wait of 60 s would end at 124.75, past the 100 s simulated.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(loginTimes[i], expected[i], 1e-6) << i;
  // The extra one is the silent login that failed first and is not among the Login times.
  EXPECT_EQ(analytics.Tracked("tqLoginFail").size(), loginTimes.size() + 1);  // one per failed attempt
}

TEST_F(LoginTest, StoreChannelSkipsEveryPublisherFeatureSilently) {
  SetChannel(4);
  VantelEventHub::EnsureRegistered();
  EXPECT_FALSE(VantelEventHub::IsNativeAvailable());
  EXPECT_TRUE(logs->Contains("[VantelEventHub] EnsureRegistered skip: default native"));
  LoginManager& login = LoginManager::Instance();
  EXPECT_EQ(login.GetChannelType(), sdk::ChannelType::Google);
  EXPECT_EQ(login.tqFeature(), nullptr);

  // Cleared so that the next search can only match what LoginOut itself writes.
  logs->Clear();
  login.LoginOut();
  EXPECT_TRUE(logs->Contains("[TQLogoutDiag][Varn] LoginOut aborted: unsupported channel Google"));
  EXPECT_FALSE(login.IsTqSdkLoggedIn());
  EXPECT_FALSE(login.LastTqAccountBindState().has_value());
  EXPECT_TRUE(login.isNeedRequestAuth());

  // Unlike LoginOut, these calls must leave no trace: the log is cleared once more and has to be
  // empty at the end. The SDK's call list was never cleared in this test, so it covers the
  // registration attempt too.
  logs->Clear();
  login.SyncRole("r", "n", 9, "v", "s", "c");
  login.SetLanguage("ch");
  login.GetCustomerMsg("r", "s");
  VantelEventHub::CallStatic("Login");
  // Without a native side a string call still returns a value, the empty string, so callers need
  // no special case.
  EXPECT_EQ(VantelEventHub::CallStaticString("GetLanguage"), "");
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_TRUE(logs->Messages().empty());
}

TEST_F(LoginTest, ChannelIdsMapToChannels) {
  struct Case {
    int id;
    sdk::ChannelType type;
  };
  // Several ids share one channel, and ids without a mapping, such as 3 and 999, fall back to
  // TestGoogle with a log line naming the id.
  for (const Case& c : {Case{105, sdk::ChannelType::TQ_Android}, Case{501, sdk::ChannelType::TQ_Android},
                        Case{1, sdk::ChannelType::TQ_Android}, Case{109, sdk::ChannelType::TestIPhone},
                        Case{0, sdk::ChannelType::TestGoogle}, Case{3, sdk::ChannelType::TestGoogle},
                        Case{999, sdk::ChannelType::TestGoogle}}) {
    SetChannel(c.id);
    // Without this a line left by an earlier case could satisfy the search.
    logs->Clear();
    EXPECT_EQ(sdk::LoginSysUtility::ConvertChannelId2ChannelType(), c.type) << c.id;
    if (c.type == sdk::ChannelType::TestGoogle && c.id != 101) {
      EXPECT_TRUE(logs->Contains("ChannelId2ChannelType " + std::to_string(c.id) + " is not defined.")) << c.id;
    }
  }
}

TEST_F(LoginTest, EmptyProviderIdNeverReachesTheImplementation) {
  StartLogin();
  sdk.ClearCalls();
  LoginManager::Instance().LoginIn("", false);
  EXPECT_TRUE(logs->Contains("[LoginManager] login param providerId is empty"));
  EXPECT_TRUE(sdk.Calls().empty());
  // The empty id is refused before the start of a login is tracked, so refused calls do not count
  // as attempts.
  EXPECT_TRUE(analytics.Tracked("tqStartLogin").empty());
}

TEST_F(LoginTest, ForcedReturnsReachEveryListenerAndLogTheCount) {
  StartLogin();
  // Raised on purpose with nobody listening: the notice then writes a line saying that the
  // scripts' return to the login will not run.
  LoginManager::NotifyForceReturnLogin(1101);
  EXPECT_TRUE(logs->Contains("[TQLogoutDiag][Varn] OnForceReturnLogin 无订阅者，Lua 强制回登录不会执行"));
  std::vector<int> got;
  LoginManager::OnForceReturnLogin().Add([&](int code) { got.push_back(code); });
  // The second listener negates the code, so the result shows both who was called and the order:
  // 1053, -1053, then 1102, -1102.
  LoginManager::OnForceReturnLogin().Add([&](int code) { got.push_back(-code); });
  bool loggedOut = false;
  LoginManager::OnLoginOutSuccess().Add([&] { loggedOut = true; });
  sdk.Emit(1053, std::string("bye"));
  sdk.Emit(1102, std::string("blocked"));
  DeliverSdkAnswers();
  EXPECT_EQ(got, (std::vector<int>{1053, -1053, 1102, -1102}));
  // The SDK's 1053 goes out as a forced return and must not also be announced as a successful
  // logout.
  EXPECT_FALSE(loggedOut);
  EXPECT_TRUE(logs->Contains("[TQLogoutDiag][Varn] NotifyForceReturnLogin code:1053 subscriberCount=2"));
  // Only 1102 is tracked under this name; neither 1053 nor the direct notice with 1101 adds an
  // entry.
  EXPECT_EQ(analytics.Tracked("tqForceReturnLogin"), (std::vector<std::string>{R"({"code":1102,"msg":"blocked"})"}));
}

TEST_F(LoginTest, GuestModelsCarryTheGuidAsTokenAndUserId) {
  auto model = sdk::GoogleFacebookLoginModel::FromGuest("0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(model->ProviderId, "anonymous");
  EXPECT_EQ(model->Token, "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_EQ(model->UserId, model->Token);
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

TEST_F(LoginTest, StoreLoginsAnswerGuestsAndEndOtherProvidersWithAnError) {
  SetChannel(4);
  std::vector<std::pair<std::string, std::string>> results;  // (user id, message)
  LoginManager::OnLogInCallback().Add([&](sdk::LoginModelPtr model, std::string msg) {
    // A null model is written down as an empty user id, so failed and successful logins fit in the
    // same list.
    results.emplace_back(model ? model->UserId : "", msg);
  });
  LoginManager& login = LoginManager::Instance();
  login.LoginIn("anonymous", false);
  login.LoginIn("google", false);
  EXPECT_TRUE(results.empty());  // the answers wait for the login system's frame
  login.OnUpdate();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].first, login.GetAnonymousUser());
  EXPECT_EQ(results[0].second, "success");
  EXPECT_TRUE(login.HasAnonymousUser());
  // The provider this login cannot serve still gets an answer, so a script waiting for its
  // callback is not left hanging.
  EXPECT_EQ(results[1].second, "[GoogleFacebookLogin] provider google is not available in this build");
  EXPECT_EQ(login.GetAreanID(), "default");
}

}  // namespace
}  // namespace vg::test

namespace vg::test {
namespace {

// A Java object answering its getters from a table.
class JavaObject final : public platform::IJavaObject {
 public:
  explicit JavaObject(std::map<std::string, std::string> answers) : m_Answers(std::move(answers)) {}
  platform::JavaValue CallMethod(const std::string& name, const std::vector<platform::JavaValue>&) override {
    calls.push_back(name);
    auto it = m_Answers.find(name);
    // A getter missing from the table answers with an empty value instead of throwing, and its
    // name has been recorded by then.
    if (it == m_Answers.end()) return std::monostate{};
    return it->second;
  }
  std::vector<std::string> calls;

 private:
  std::map<std::string, std::string> m_Answers;
};

TEST_F(LoginTest, TheStoreLoginsJavaCallbacksReachTheScriptsInTheNextFrame) {
  SetChannel(4);
  // The cast checks that channel 4 really selected the store login. The pointer stays the
  // manager's property, so the manager has to keep that login for as long as the bridge uses it.
  auto* login = dynamic_cast<sdk::GoogleFacebookLogin*>(LoginManager::Instance().login());
  ASSERT_NE(login, nullptr);
  std::vector<std::string> results;
  LoginManager::OnLogInCallback().Add([&](sdk::LoginModelPtr model, std::string msg) {
    results.push_back((model ? model->ProviderId + "/" + model->UserId + " " : std::string()) + msg);
  });
  sdk::GoogleFaceBookJavaBridge bridge(login);
  EXPECT_EQ(bridge.InterfaceName(), "com.mrkt.qd.OnLogInCallback");
  auto user = std::make_shared<JavaObject>(std::map<std::string, std::string>{
      {"getProviderId", "google"}, {"getToken", "T"}, {"getUserId", "u-7"}});
  // One thread makes the three calls, which fixes their order. Joining it before the checks keeps
  // the test from reading the results while the thread is still running.
  std::thread java([&] {
    bridge.OnSuccess(user);
    bridge.OnCancel();
    bridge.OnError(std::make_shared<JavaObject>(std::map<std::string, std::string>{{"getMessage", "sign-in failed"}}));
  });
  java.join();
  EXPECT_TRUE(results.empty());
  LoginManager::Instance().OnUpdate();
  // A cancel has no text of its own and arrives as "fail"; an error brings the message of its Java
  // object. Neither carries a model.
  EXPECT_EQ(results, (std::vector<std::string>{"google/u-7 success", "fail", "sign-in failed"}));
  EXPECT_EQ(user->calls, (std::vector<std::string>{"getProviderId", "getToken", "getUserId"}));
}

}  // namespace
}  // namespace vg::test
