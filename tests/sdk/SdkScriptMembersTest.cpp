// The SDK area's members as one script reaches them: the login facade through
// `LoginManager.Instance`, its result models as objects, the push token and the crash-report
// system. Each check reads back what the C++ object received.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SdkTest.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/sdk/FakeBuglyAgent.h"
#include "sdk/hub/BuglySystem.h"
#include "sdk/login/BaseLogin.h"
#include "sdk/login/LoginInterfaces.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/LoginModels.h"
#include "sdk/login/PushMessagingManager.h"

namespace vg::test {
namespace {

using sdk::LoginManager;

// A login implementation that writes down what reached it.
class RecordingLogin final : public sdk::BaseLogin, public sdk::ILogEvent {
 public:
  // The suffix " out" is added only when a logout is asked for, so the recorded text shows that
  // the flag came through as well as the provider.
  void LoginIn(const std::string& providerId, bool needLogOut) override {
    calls.push_back("LoginIn " + providerId + (needLogOut ? " out" : ""));
  }
  void OnStart() override { calls.push_back("OnStart"); }
  // Leaves no entry, so a call to it does not appear in the expected list.
  void InitCallbacks() override {}
  void OnUpdate() override { calls.push_back("OnUpdate"); }
  void OnLateUpdate() override { calls.push_back("OnLateUpdate"); }
  std::string GetAreanID() const override { return "area-7"; }
  std::string_view ClassName() const override { return "RecordingLogin"; }
  void LogFacebookEvent(const std::string& name, const nlohmann::json& parameters,
                        const std::vector<std::string>& args) override {
    calls.push_back("facebook " + name + " " + parameters.dump() + " " + nlohmann::json(args).dump());
  }
  void LogEvent(const std::string& name, const nlohmann::json& parameters,
                const std::vector<std::string>& args) override {
    calls.push_back("event " + name + " " + parameters.dump() + " " + nlohmann::json(args).dump());
  }
  void LogTWSDK(const std::map<int, nlohmann::json>& parameters) override {
    // The JSON library turns a map with integer keys into an array of pairs, hence
    // [[2,"two"],[7,7]] in the expected text rather than an object.
    calls.push_back("twsdk " + nlohmann::json(parameters).dump());
  }
  std::vector<std::string> calls;
};

class SdkScriptMembersTest : public SdkTest {
 protected:
  // The state opens the classes bound by then: after the area's registration.
  void SetUp() override {
    SdkTest::SetUp();
    state = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    // The Lua state is closed before the base class tears down, so the listeners and objects it
    // holds are released while the environment still exists.
    state.reset();
    SdkTest::TearDown();
  }
  std::string Run(const std::string& expression) { return Eval(*state, expression); }
  void Do(const std::string& chunk) { state->DoString(chunk, "members"); }
  void Set(const char* name, auto value) { state->Global().Set(name, value); }
  std::unique_ptr<scripting::LuaState> state;
};

TEST_F(SdkScriptMembersTest, TheLoginFacadeIsReachedThroughItsInstance) {
  ASSERT_NE(LoginManager::Instance().tqFeature(), nullptr) << "the publisher channel has a feature set";
  // Both names are Lua globals and stay in use for the rest of the test. The second keeps hold of
  // the publisher login after the facade has dropped it, and is what gets put back near the end.
  Do("instance = LoginManager.Instance  publisher = instance.login");
  EXPECT_EQ(Run("publisher.ClassName"), "TQLogin");
  Do("instance:Clear()");
  EXPECT_EQ(LoginManager::Instance().tqFeature(), nullptr) << "Clear forgets the feature set";

  auto recording = std::make_shared<RecordingLogin>();
  // The test keeps its own shared pointer, so the recorded calls stay readable after the script
  // installs another login.
  LoginManager::Instance().SetLogin(recording);
  EXPECT_EQ(Run("instance.login:GetAreanID()"), "area-7");
  Do(R"(
    instance:OnStart()
    instance:OnUpdate()
    instance:OnLateUpdate()
    instance:LoginIn("google", true)
    instance:LogEvent("tutorial_done", {step = 3, skipped = false}, {"af"})
    instance:LogFacebookEvent("fb_purchase", {price = 1.5, sku = "gem"})
    instance:LogTWSDK({[2] = "two", [7] = 7})
    LoginManager.LogEvent("plain")
  )");
  // Object keys are dumped in sorted order, so "skipped" comes before "step" whatever the order in
  // the script. Omitted arguments arrive as {} and [], as the last entry shows for the call made
  // on the class itself.
  EXPECT_EQ(recording->calls,
            (std::vector<std::string>{"OnStart", "OnUpdate", "OnLateUpdate", "LoginIn google out",
                                      R"(event tutorial_done {"skipped":false,"step":3} ["af"])",
                                      R"(facebook fb_purchase {"price":1.5,"sku":"gem"} [])",
                                      R"(twsdk [[2,"two"],[7,7]])", "event plain {} []"}));

  // Bad input from a script is refused before it reaches the implementation.
  const char* refused[] = {
      "instance:LogEvent(string.rep('n', 300))",
      "instance:LogEvent('e', {nested = {}})",
      "instance:LogEvent('e', {[1] = 'numbered'})",
      "instance:LogTWSDK({name = 'x'})",
      "instance:LogEvent('e', {k = string.rep('v', 70000)})",
  };
  for (const char* chunk : refused) {
    EXPECT_THROW(Do(chunk), std::exception) << chunk;
  }
  // Still the eight calls from before, so none of the refused ones got through even in part.
  EXPECT_EQ(recording->calls.size(), 8u);

  Do("instance.login = publisher");
  EXPECT_EQ(std::string(LoginManager::Instance().login()->ClassName()), "TQLogin");
  EXPECT_NE(LoginManager::Instance().tqFeature(), nullptr) << "a replaced implementation brings its features";

  // The script's handle was taken before this call, so it has to look up the present facade
  // instead of pointing at the old one.
  LoginManager::UnInitialize();
  Do("instance:Initialize()");
  EXPECT_TRUE(LoginManager::initialized()) << "a kept handle reaches the new facade";
}

TEST_F(SdkScriptMembersTest, TheNotificationsRaiseTheEventsAndModelsAreTheObjectsThemselves) {
  Do(R"(
    seen = {}
    LoginManager.OnForceReturnLogin:Add(function(code) seen[#seen + 1] = "force " .. code end)
    LoginManager.OnLoginOutFail:Add(function(msg) seen[#seen + 1] = "outfail " .. msg end)
    LoginManager.OnCustomerMsgCount:Add(function(count) seen[#seen + 1] = "count " .. count end)
    LoginManager.OnAccountBindState:Add(function(json) seen[#seen + 1] = "bind " .. json end)
    LoginManager.OnLogInCallback:Add(function(model, msg)
      seen[#seen + 1] = "login " .. msg .. " " .. (model and model.ClassName or "none")
      if model then model.BindJson = '{"patched":true}' end
    end)
    local instance = LoginManager.Instance
    instance:NotifyForceReturnLogin(1101)
    instance:NotifyLoginOutFail("denied")
    instance:NotifyCustomerMsgCount(4)
    instance:NotifyAccountBindState("{}")
    instance:LogInCallback(nil, "fail")
    LoginManager.NotifyCustomerMsgCount(5)
  )");
  auto model = std::make_shared<sdk::TQLoginModel>("tq", "tok", "42", "Nick", 2, "{raw}");
  LoginManager::LogInCallback(model, "success");
  // The notices reach their listeners at once, without a frame in between. The same events come
  // out whether they are raised on the instance or on the class, and a nil model is seen as
  // "none".
  EXPECT_EQ(Run("table.concat(seen, '|')"),
            "force 1101|outfail denied|count 4|bind {}|login fail none|count 5|login success TQLoginModel");
  EXPECT_EQ(model->BindJson, R"({"patched":true})") << "the script wrote into the model itself";

  // The models are passed as base pointers, so the fields readable below depend on the binding
  // finding each object's concrete type.
  Set("tq", sdk::LoginModelPtr(model));
  Set("iphone", sdk::LoginModelPtr(std::make_shared<sdk::NormalIphoneLoginModel>("ios", "t", "9", "{b}")));
  Set("guest", sdk::LoginModelPtr(sdk::GoogleFacebookLoginModel::FromGuest("guid")));
  EXPECT_EQ(Run("tq.UserId .. tq.NickName .. tq.RawJson .. tq.LoginType .. tq.ProviderId"), "42Nick{raw}2tq");
  // The iPhone model has no NickName, and reading it gives nil instead of an error; writing its
  // BindJson is what raises one.
  EXPECT_EQ(Run("iphone.BindJson .. tostring(iphone.NickName)"), "{b}nil");
  EXPECT_THROW(Do("iphone.BindJson = 'x'"), std::exception) << "read only on the iPhone model";
  Do("guest.BindJson = 'g' tq.VisitorId = 'v1'");
  EXPECT_EQ(Run("guest.BindJson .. guest.ProviderId"), "ganonymous");
  // Read from the C++ object, so the script's write went to the shared model and not to a copy.
  EXPECT_EQ(model->VisitorId, "v1");
}

TEST_F(SdkScriptMembersTest, ThePushTokenAndTheCrashSystemAreReached) {
  Do(R"(
    tokens = {}
    PushMessagingManager.GetTokenAsync(function(token) tokens[#tokens + 1] = token end)
    PushMessagingManager.InvokeToken("tok-1")
    PushMessagingManager.Clear()
  )");
  EXPECT_EQ(Run("table.concat(tokens, ',')"), "tok-1");
  // Still true after the script's Clear, so Clear does not forget a token that has already
  // arrived.
  EXPECT_TRUE(sdk::PushMessagingManager::IsTokenInitialized());
  // An oversized text from a script is refused with an error before it can become the token.
  EXPECT_THROW(Do("PushMessagingManager.InvokeToken(string.rep('t', 70000))"), std::exception);

  platform::FakeBuglyAgent agent;
  platform::FakeAppActivity activity;
  EXPECT_EQ(Run("BuglyManager.buglySystem"), "nil");
  auto first = engine::Object::Create<sdk::BuglySystem>();
  first->OnStart();
  Do(R"(
    local current = BuglyManager.buglySystem
    current:SetScene(12)
    current:SetUserData("k", "v")
    current:SetUserId("player-1")
  )");
  EXPECT_EQ(agent.Scene(), 12);
  EXPECT_EQ(agent.SceneData().at("k"), "v");
  EXPECT_EQ(agent.UserId(), "player-1");
  // Changed on the agent after the system started, so the answer below has to come from the agent
  // at the time of the call.
  agent.SetInitialized(false);
  EXPECT_EQ(Run("BuglyManager.buglySystem:isInitialized()"), "false");

  // This one is never started; assigning it from the script is enough to make it the current
  // system.
  auto second = engine::Object::Create<sdk::BuglySystem>();
  Set("second", second.Get());
  Do("BuglyManager.buglySystem = second");
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), dynamic_cast<sdk::IBuglySystem*>(second.Get()));
  Do("BuglyManager.buglySystem = nil");
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), nullptr);
  engine::Object::DestroyImmediate(second.Get());
  // Replacing the first system disposes it, so its reference may already be null here and is
  // checked before use.
  if (first) engine::Object::DestroyImmediate(first.Get());
}

}  // namespace
}  // namespace vg::test
