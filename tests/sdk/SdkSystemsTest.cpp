// The SDK area's start-up systems and its script-facing classes.
#include "SdkTest.h"
#include "core/log/GLog.h"
#include "engine/storage/StoredSettings.h"
#include "sdk/domains/DomainsMgr.h"
#include "sdk/hub/AnalyticsBusListener.h"
#include "sdk/hub/PreSdkSystem.h"
#include "sdk/hub/VantelEventHub.h"
#include "sdk/login/LoginManager.h"
#include "sdk/login/LoginSystem.h"
#include "sdk/login/PushMessagingManager.h"

namespace vg::test {
namespace {

class SdkSystemsTest : public SdkTest {};

// Follows one domain pull through its life. Creating the system registers the hub, OnStart asks
// the SDK for domains, OnUpdate takes the answer, and destroying the system ends whatever is still
// running.
TEST_F(SdkSystemsTest, ThePublisherStartUpSystemRegistersPullsPumpsAndCancels) {
  core::BuiltinConfig::Instance().m_DomainEnv = "Test";
  // Scripts one answer for the first pull only, so the second pull further down stays open.
  sdk.AnswerNext("GetGameDomains", 1306, std::string(R"(["r1.example"])"));
  auto system = engine::Object::Create<sdk::PreSdkSystem>();  // created: hub and strategy registered
  EXPECT_TRUE(sdk::VantelEventHub::IsRegistered());
  ASSERT_NE(sdk::DomainsMgr::Instance().domain(), nullptr);
  system->OnStart();
  EXPECT_TRUE(sdk::AnalyticsBusListener::IsListening());  // the start-up's bus events reach the analytics
  EXPECT_EQ(sdk::DomainsMgr::Instance().CurrentEnv(), sdk::DomainEnv::Test);
  // The order matters here: the hub registers while the system is being created, so the event
  // handle is in place before the domain request that needs it.
  EXPECT_EQ(sdk.Methods(), (std::vector<std::string>{"setEventHandle", "GetGameDomains"}));
  // The fake must finish emitting before OnUpdate. Otherwise the pump could find an empty queue
  // and the pull would still be active.
  sdk.WaitIdle();
  system->OnUpdate();  // the answer is pumped, then the pull's tick runs
  EXPECT_FALSE(sdk::DomainsMgr::Instance().IsSdkPullActive());
  // The environment and the service form the prefix of the pulled root: Test and Login on
  // "r1.example" give "test-login.r1.example".
  EXPECT_EQ(sdk::DomainsMgr::Instance().GetUrl(sdk::DomainService::Login), "test-login.r1.example");

  // Leaves a pull pending so that destroying the system has something to cancel.
  sdk::DomainsMgr::Instance().PullSdkDomains();  // no answer this time
  engine::Object::DestroyImmediate(system.Get());
  EXPECT_FALSE(sdk::DomainsMgr::Instance().IsSdkPullActive());
  EXPECT_FALSE(sdk::AnalyticsBusListener::IsListening());
}

TEST_F(SdkSystemsTest, TheLoginSystemStartsAndDrivesTheImplementation) {
  // This test has no PreSdkSystem, so it registers the hub itself. That makes setEventHandle call
  // 0 and the LaunchApp event call 1, the index read below.
  sdk::VantelEventHub::EnsureRegistered();
  auto system = engine::Object::Create<sdk::LoginSystem>();
  system->OnStart();
  EXPECT_EQ(sdk.Methods(), (std::vector<std::string>{"setEventHandle", "CustomEvent"}));
  EXPECT_EQ(sdk.Calls()[1].args, (std::vector<std::string>{"LaunchApp", "2", "{}"}));
  EXPECT_EQ(sdk::VantelEventHub::HandlerCount(1051), 1u);
  system->OnStart();  // a second start subscribes nothing twice
  EXPECT_EQ(sdk::VantelEventHub::HandlerCount(1051), 1u);
  // Neither update has an assertion: they only have to run through while no login answer has been
  // scripted.
  system->OnUpdate();
  system->OnLateUpdate();
  engine::Object::DestroyImmediate(system.Get());
}

TEST_F(SdkSystemsTest, ScriptsReachTheFacadesAndTheirEvents) {
  sdk::VantelEventHub::EnsureRegistered();
  scripting::LuaState lua;
  // The callbacks append to global Lua tables, so Eval can later read both what arrived and in
  // which position. The token is requested before there is one, which leaves that callback
  // waiting.
  lua.DoString(R"(
    tokens = {}
    PushMessagingManager.GetTokenAsync(function(token) tokens[#tokens + 1] = token end)
    counts = {}
    LoginManager.OnCustomerMsgCount:Add(function(count) counts[#counts + 1] = count end)
    LoginManager.OnStart()
    LoginManager.SyncRole("r-1", "Ann", 7, "v", "s", "c")
    LoginManager.GetCustomerMsg("r-1", "s")
  )", "bindings");
  // Follows from channel 105, which the fixture sets before any facade is created.
  EXPECT_EQ(Eval(lua, "LoginManager.ChannelType() == ChannelType.TQ_Android"), "true");
  EXPECT_EQ(Eval(lua, "LoginManager.isNeedRequestAuth()"), "true");
  EXPECT_EQ(Eval(lua, "LoginManager.IsTqSdkLoggedIn()"), "true");
  // Nil until event 1117 has been delivered; the same call yields a table after the pump below.
  EXPECT_EQ(Eval(lua, "LoginManager.LastTqAccountBindState()"), "nil");
  EXPECT_EQ(Eval(lua, "TQLanguageMapper.ToSdk('ind')"), "id");
  EXPECT_EQ(Eval(lua, "DomainsMgr.GetUrl(DomainService.None)"), "nil");
  EXPECT_EQ(sdk.CallCount("SyncRole"), 1);

  // Emitting alone changes nothing in Lua. Both messages wait until DeliverSdkAnswers pumps the
  // hub.
  sdk.Emit(1127, std::string("4"));
  sdk.Emit(1117, std::string(R"({"IsBindPhone":1})"));
  DeliverSdkAnswers();
  EXPECT_EQ(Eval(lua, "counts[1]"), "4");
  EXPECT_EQ(Eval(lua, "LoginManager.LastTqAccountBindState().IsBindPhone"), "1");

  sdk::PushMessagingManager::InvokeToken("tok-9");
  EXPECT_EQ(Eval(lua, "tokens[1]"), "tok-9");
  // With the token already known, the callback runs within the call. Landing at index 2 also shows
  // that the first callback fired just once.
  lua.DoString("PushMessagingManager.GetTokenAsync(function(token) tokens[#tokens + 1] = 'now ' .. token end)", "again");
  EXPECT_EQ(Eval(lua, "tokens[2]"), "now tok-9");
  // A wrong argument type must surface as a Lua error that pcall can catch. select(1, ...) passes
  // on all results, and tostring reads the first, pcall's status.
  EXPECT_EQ(Eval(lua, "select(1, pcall(LoginManager.SyncRole, 'r', 'n', 'not a number'))"), "false");
}

}  // namespace
}  // namespace vg::test
