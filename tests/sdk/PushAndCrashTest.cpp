// Push messages (permission, token hand-over from Firebase and Java threads) and the crash-report
// glue (user id, report extras from the agent's thread, resource version, system replacement).
#include <thread>

#include "SdkTest.h"
#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "core/log/GLog.h"
#include "core/startup/GameManager.h"
#include "engine/scene/Scenode.h"
#include "engine/storage/StoredSettings.h"
#include "platform/android/FakeAppActivity.h"
#include "platform/sdk/FakeBuglyAgent.h"
#include "platform/sdk/FakeFirebaseSdk.h"
#include "platform/sdk/SdkHelper.h"
#include "sdk/hub/BuglySystem.h"
#include "sdk/login/PushMessagingManager.h"
#include "sdk/login/PushMsgSystem.h"
#include "support/EveryLogLine.h"

namespace vg::test {
namespace {

using engine::StoredSettings;
using Answer = platform::FakeAppActivity::Answer;

class PushTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    StoredSettings::SetInt("default_requate_auth_level_key", 6);  // a role high enough to be asked
  }
  void TearDown() override {
    // The system goes first, while the fakes it talks to, members of this fixture, are still
    // alive.
    DestroySystem();
    SdkTest::TearDown();
  }
  // A system left from an earlier call is destroyed first, so a test can start several in a row.
  // The returned reference is valid until the next start or DestroySystem.
  sdk::PushMsgSystem& StartSystem() {
    DestroySystem();
    system = engine::Object::Create<sdk::PushMsgSystem>();
    system->OnStart();
    return *system;
  }
  void DestroySystem() {
    if (system) engine::Object::DestroyImmediate(system.Get());
    system = nullptr;
  }
  // Lets Firebase and the activity answer, and runs the system's frame, until nothing moves.
  void Settle() {
    // A granted start needs three rounds: the dependency check leads to the permission request,
    // its answer to the token request, and the token to its delivery. The remaining rounds would
    // expose anything that happens twice.
    for (int i = 0; i < 6; ++i) {
      firebase.WaitIdle();
      activity.WaitIdle();
      system->OnUpdate();
    }
  }

  platform::FakeFirebaseSdk firebase;
  platform::FakeAppActivity activity;
  engine::Ref<sdk::PushMsgSystem> system;
};

TEST_F(PushTest, ADeniedPermissionIsRememberedAndNotAskedAgain) {
  activity.SetAnswer(Answer::Denied);
  StartSystem();
  Settle();
  EXPECT_EQ(activity.RequestCount(), 1);
  EXPECT_EQ(StoredSettings::GetInt("FIREBASE_DONT_ASK_PERMISSION"), 1);
  EXPECT_TRUE(logs->Contains("[Firebase] FCM Permission Denied."));
  EXPECT_EQ(firebase.CallCount("GetTokenAsync"), 0);
  // Availability concerns Firebase itself, not the permission, so it stays true after the refusal.
  EXPECT_TRUE(platform::SdkHelper::isAvailable());

  Restart();
  // The role level is written again so that a low level cannot be the reason why the second run
  // does not ask.
  StoredSettings::SetInt("default_requate_auth_level_key", 6);
  StartSystem();
  Settle();
  EXPECT_TRUE(logs->Contains("[Firebase] nothing"));
  // The fake activity lives through the restart, so the count still holds the first run's request
  // and must not grow.
  EXPECT_EQ(activity.RequestCount(), 1);
}

TEST_F(PushTest, AGrantedPermissionDeliversTheTokenOnceInRequestOrder) {
  std::vector<std::string> answers;
  // These requests are made before the push system exists; they are kept and answered once a token
  // arrives.
  sdk::PushMessagingManager::GetTokenAsync([&](const std::string& token) { answers.push_back("first " + token); });
  sdk::PushMessagingManager::GetTokenAsync([&](const std::string& token) {
    answers.push_back("second " + token);
    // Asking again from inside a callback is answered at once, without a deadlock.
    sdk::PushMessagingManager::GetTokenAsync([&](const std::string& again) { answers.push_back("inner " + again); });
  });
  firebase.SetToken("tok-1");
  activity.SetAnswer(Answer::Granted);
  sdk::PushMsgSystem& push = StartSystem();
  // The stages are driven by hand here instead of with Settle, so the state between two of them
  // can be checked.
  firebase.WaitIdle();
  push.OnUpdate();  // dependencies available: the permission is requested
  activity.WaitIdle();
  EXPECT_TRUE(push.MessagingInitialized());
  push.OnUpdate();  // the set-up asks for the token
  firebase.WaitIdle();
  firebase.PushToken("tok-1");  // the same token again, from the SDK's token event
  firebase.WaitIdle();
  Settle();
  // The token came in twice, yet each request is answered once. The inner request is made after
  // "second" was written down, so its answer comes last.
  EXPECT_EQ(answers, (std::vector<std::string>{"first tok-1", "second tok-1", "inner tok-1"}));
  EXPECT_EQ(logs->Count("[Firebase] Received Registration Token"), 1);
  // The receipt of a token is logged, its value is not.
  EXPECT_FALSE(logs->Contains("tok-1"));

  sdk::PushMessagingManager::GetTokenAsync([&](const std::string& token) { answers.push_back("later " + token); });
  // With a token already known the callback runs inside GetTokenAsync, so the answer can be read
  // without another frame.
  EXPECT_EQ(answers.back(), "later tok-1");
  firebase.PushToken("tok-2");  // a refreshed token replaces it
  Settle();
  sdk::PushMessagingManager::GetTokenAsync([&](const std::string& token) { answers.push_back("refreshed " + token); });
  EXPECT_EQ(answers.back(), "refreshed tok-2");
  EXPECT_EQ(firebase.CallCount("SetTokenReceivedHandler"), 1);
}

TEST_F(PushTest, TokensFromTwoThreadsAtOnceAreDeliveredOnce) {
  StartSystem();
  // This state is separate from the started system's, so the test alone drains its queue. Shared
  // ownership keeps it alive for whichever thread still holds it.
  auto state = std::make_shared<sdk::PushMsgSystem::State>();
  std::thread a([&] { sdk::PushMsgSystem::OnTokenReceived(state, "tok-x"); });
  std::thread b([&] { sdk::PushMsgSystem::OnTokenReceived(state, "tok-x"); });
  a.join();
  b.join();
  int invoked = 0;
  // The request is made after both tokens arrived but before the queue is drained, so it waits for
  // the single delivery below.
  sdk::PushMessagingManager::GetTokenAsync([&](const std::string&) { ++invoked; });
  // Drain returns how many entries it ran. Two threads brought the same token, so 1 means that the
  // second was dropped before it was queued.
  EXPECT_EQ(state->queue.Drain(), 1u);
  EXPECT_EQ(invoked, 1);
}

TEST_F(PushTest, AlreadyGrantedOrIgnoredLeadsToTheSetUpAndALowRoleToNothing) {
  activity.SetAuthorized(true);
  firebase.SetToken("tok-1");
  StartSystem();
  Settle();
  EXPECT_EQ(activity.RequestCount(), 0);
  EXPECT_TRUE(logs->Contains("[Firebase] hasUserAuthorizedNotificationPermission"));
  EXPECT_TRUE(sdk::PushMessagingManager::IsTokenInitialized());

  // The token is static state; without the reset the next start would find the first one's token
  // and prove nothing.
  sdk::PushMessagingManager::ResetForTests();
  activity.SetAuthorized(false);
  activity.SetAnswer(Answer::Ignored);
  StartSystem();
  Settle();
  // The dialog was shown once, and ignoring it is treated unlike a refusal: the messaging set-up
  // still runs.
  EXPECT_EQ(activity.RequestCount(), 1);
  EXPECT_TRUE(system->MessagingInitialized());

  sdk::PushMessagingManager::ResetForTests();
  Restart();
  // One below the fixture's level of 6, which is enough to stop the flow: the request count stays
  // at the 1 from the start before.
  StoredSettings::SetInt("default_requate_auth_level_key", 5);
  StartSystem();
  Settle();
  EXPECT_EQ(activity.RequestCount(), 1);
  EXPECT_FALSE(system->MessagingInitialized());
  EXPECT_FALSE(sdk::PushMessagingManager::IsTokenInitialized());
}

TEST_F(PushTest, UnavailableFirebaseLeavesPushOff) {
  firebase.SetDependencyStatus(platform::FirebaseDependencyStatus::UnavailableMissing);
  StartSystem();
  Settle();
  EXPECT_TRUE(logs->Contains("[Firebase] Could not resolve all Firebase dependencies: UnavailableMissing"));
  // The chain ends at its first stage, so the activity is not even asked whether the permission
  // exists.
  EXPECT_EQ(activity.QueryCount(), 0);
  EXPECT_FALSE(platform::SdkHelper::isAvailable());
}

class CrashGlueTest : public SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    core::GLog::SetConsoleLogLevel(core::LogLevel::Debug);
  }
  platform::FakeBuglyAgent agent;
  platform::FakeAppActivity activity;
};

TEST_F(CrashGlueTest, TheSystemSetsTheUserIdAndTheAgentGetsTheExtrasOnItsOwnThread) {
  // No system is registered yet, so the call finds no receiver and the agent's scene stays 0.
  sdk::BuglyManager::SetScene(3);  // before the system starts: nothing
  EXPECT_EQ(agent.Scene(), 0);
  activity.androidId = "android-42";
  auto created = engine::Object::Create<sdk::BuglySystem>();
  created->m_iOSAppId = "i-id";  // what its start-up asset hands over
  created->OnStart();
  // The manager hands out the interface, so the concrete object is cast to it before the pointers
  // are compared.
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), dynamic_cast<sdk::IBuglySystem*>(created.Get()));
  EXPECT_TRUE(agent.ExceptionHandlerEnabled());
  EXPECT_EQ(agent.UserId(), "android-42");
  EXPECT_TRUE(logs->Contains("deviceId: set  m_iOSAppId:  i-id"));

  const std::map<std::string, std::string> extras = agent.BuildReport();
  std::vector<std::string> keys;
  for (const auto& [key, value] : extras) keys.push_back(key);
  // The map sorts its keys by character code, so the capital S of "ScreenSolution" comes before
  // the lower-case names. A key added to the extras has to be added here too.
  EXPECT_EQ(keys, (std::vector<std::string>{"ScreenSolution", "briselVersion", "deviceModel", "deviceName", "deviceType",
                                            "deviceUId", "gDId", "gDName", "gDVdr", "gDVdrID", "gDVer",
                                            "graphicsMemorySize", "systemMemorySize"}));
  EXPECT_EQ(extras.at("deviceType"), "Desktop");
  EXPECT_EQ(agent.Logs(), (std::vector<std::string>{"extra data"}));

  sdk::BuglyManager::SetScene(3);
  sdk::BuglyManager::SetUserData("k", "v");
  EXPECT_EQ(agent.Scene(), 3);
  EXPECT_EQ(agent.SceneData().at("k"), "v");
  engine::Object::DestroyImmediate(created.Get());
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), nullptr);
  // Destroying the system also takes back its extras callback. Otherwise the agent could call into
  // a dead object while building a later report.
  EXPECT_TRUE(agent.BuildReport().empty());
}

// The graphics device's facts in the extras are the device profile's, the same ones the
// performance report prints.
TEST_F(CrashGlueTest, TheExtrasDescribeTheGraphicsDeviceOfTheProfile) {
  engine::DeviceProfile profile;
  profile.graphicsDeviceName = "Mali-G76";
  profile.graphicsDeviceVendor = "ARM";
  profile.graphicsDeviceVersion = "Vulkan 1.1.0";
  profile.graphicsDeviceID = 7;
  profile.graphicsDeviceVendorID = 5045;
  // The profile is set before OnStart, so the test holds whether the facts are read at start-up or
  // when the report is built.
  engine::SystemInfo::SetProfile(profile);
  auto system = engine::Object::Create<sdk::BuglySystem>();
  system->OnStart();
  const std::map<std::string, std::string> extras = agent.BuildReport();
  // The numeric ids are written as plain decimal text, 7 as "7" and 5045 as "5045".
  EXPECT_EQ(extras.at("gDId"), "7");
  EXPECT_EQ(extras.at("gDVdrID"), "5045");
  EXPECT_EQ(extras.at("gDVer"), "Vulkan 1.1.0");
  EXPECT_EQ(extras.at("gDName"), "Mali-G76");
  EXPECT_EQ(extras.at("gDVdr"), "ARM");
  engine::Object::DestroyImmediate(system.Get());
}

// The device's identifiers go to the agent and into the report extras, never into a log line:
// Debug lines are written to the log files that get uploaded.
TEST_F(CrashGlueTest, NoLogLineAtAnyLevelCarriesTheDeviceId) {
  constexpr const char* kFakeId = "FAKE-DEVICE-7f3a91";
  activity.androidId = kFakeId;
  // The same value is given to both sources of an identifier, the activity and the system
  // information, so one search finds a leak from either.
  engine::SystemInfo::SetDeviceUniqueIdentifier(kFakeId);
  // The capture starts before the system is created, so lines from its creation are included.
  EveryLogLine lines;
  core::GLog::Debug("probe line");  // the capture itself works at the lowest level

  auto system = engine::Object::Create<sdk::BuglySystem>();
  system->m_iOSAppId = "i-id";
  system->OnStart();
  // The resolution change, the report, the resource version and the destruction are all run so
  // that the lines they log are captured as well.
  engine::Screen::SetResolution(1024, 768);
  Step();
  (void)agent.BuildReport();
  sdk::BuglyManager::InitBuglyResVersion();
  engine::Object::DestroyImmediate(system.Get());

  // The agent did receive the id, so its absence from the log is not due to it never having been
  // read.
  EXPECT_EQ(agent.UserId(), kFakeId);
  EXPECT_FALSE(lines.LinesWith("probe line").empty());
  EXPECT_FALSE(lines.LinesWith("deviceId: set").empty());
  // Compared with an empty list rather than tested for emptiness, so a failure prints the
  // offending lines.
  EXPECT_EQ(lines.LinesWith(kFakeId), std::vector<std::string>{});
  for (const std::string& line : agent.Logs()) EXPECT_EQ(line.find(kFakeId), std::string::npos) << line;
}

// The crash reporter follows the root's resolution event; the scripts' slot on that event sits
// beside it, so setting, replacing or clearing the slot never takes the reporter's subscription.
TEST_F(CrashGlueTest, TheReportFollowsTheScreenWhateverTheScriptsDoWithTheirResolutionSlot) {
  WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
  engine::Scenode::Create("Root")->AddComponent<core::GameManager>();
  Step();
  Step();
  auto system = engine::Object::Create<sdk::BuglySystem>();
  system->OnStart();
  auto lua = std::make_unique<scripting::LuaState>();
  // The function is set twice to show replacement: the first would write "first 1280x720", which
  // must not turn up in the first case.
  lua->DoString(R"(
    sizes = {}
    GameManager.SetOnResolutionChanged(function(w, h) sizes[#sizes + 1] = "first " .. w .. "x" .. h end)
    GameManager.SetOnResolutionChanged(function(w, h) sizes[#sizes + 1] = w .. "x" .. h end)
  )", "slot");
  struct Case {
    const char* script;  // run before the screen changes
    int width, height;
    const char* scriptSaw;
  };
  // The cases build on each other, since the table of sizes is never emptied. In the second, an
  // unchanged "1280x720" means that the cleared slot added nothing; in the third, "again" is
  // appended to it.
  const Case cases[] = {
      {"", 1280, 720, "1280x720"},                                             // replaced: the second only
      {"GameManager.SetOnResolutionChanged(nil)", 640, 480, "1280x720"},       // cleared
      {"GameManager.SetOnResolutionChanged(function(w, h) sizes[#sizes + 1] = 'again' end)", 800, 600,
       "1280x720;again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    lua->DoString(c.script, "case");
    engine::Screen::SetResolution(c.width, c.height);
    Step();
    EXPECT_EQ(agent.BuildReport().at("ScreenSolution"), std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(Eval(*lua, "table.concat(sizes, ';')"), c.scriptSaw);
  }
  // However often the scripts set their function, it takes up one subscription, so the count is 2
  // and not one for each call.
  EXPECT_EQ(core::GameManager::onResolutionChanged().Count(), 2u);  // the reporter and the slot
  lua.reset();  // closing the state releases its slot, and only that
  EXPECT_EQ(core::GameManager::onResolutionChanged().Count(), 1u);
  engine::Screen::SetResolution(1024, 768);
  Step();
  EXPECT_EQ(agent.BuildReport().at("ScreenSolution"), "1024x768");
  engine::Object::DestroyImmediate(system.Get());
  // The reporter removes its own subscription when destroyed, which leaves none on the event.
  EXPECT_EQ(core::GameManager::onResolutionChanged().Count(), 0u);
}

TEST_F(CrashGlueTest, TheResourceVersionComesFromTheInstalledOneOrTheStoredOne) {
  auto system = engine::Object::Create<sdk::BuglySystem>();
  system->OnStart();
  sdk::BuglyManager::InitBuglyResVersion();
  // With neither an installed nor a stored version there is nothing to send, and the key is left
  // out instead of being set to an empty text.
  EXPECT_TRUE(logs->Contains("[Bugly] Skip reporting res version, current value is empty."));
  EXPECT_EQ(agent.SceneData().count("res_version"), 0u);

  StoredSettings::SetString("app_res_version_key", "1.2.3");
  sdk::BuglyManager::InitBuglyResVersion();
  EXPECT_EQ(agent.SceneData().at("res_version"), "1.2.3");
  EXPECT_TRUE(logs->Contains("[Bugly] Set res_version: 1.2.3"));

  // The stored version is still 1.2.3, so 1.2.4 in the report shows that the installed one takes
  // precedence.
  sdk::BuglyManager::SetInstalledResVersionProvider([] { return std::string("1.2.4"); });
  sdk::BuglyManager::InitBuglyResVersion();
  EXPECT_EQ(agent.SceneData().at("res_version"), "1.2.4");
  engine::Object::DestroyImmediate(system.Get());
}

// The current crash-report system is the runtime's: another runtime has none and its calls reach
// nothing; the first keeps its system.
TEST_F(CrashGlueTest, EachRuntimeHasItsOwnCrashSystem) {
  auto system = engine::Object::Create<sdk::BuglySystem>();
  system->OnStart();
  {
    // Constructing a runtime makes it the current one, and leaving the block gives the place back,
    // so the inner checks must stay inside the braces.
    engine::Runtime second;
    EXPECT_EQ(sdk::BuglyManager::buglySystem(), nullptr);
    sdk::BuglyManager::SetScene(9);
    // Both runtimes share this one fake agent, so the unchanged 0 proves that the call was dropped
    // and did not go through the first runtime's system.
    EXPECT_EQ(agent.Scene(), 0);
  }
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), dynamic_cast<sdk::IBuglySystem*>(system.Get()));
  sdk::BuglyManager::SetScene(4);
  EXPECT_EQ(agent.Scene(), 4);
  engine::Object::DestroyImmediate(system.Get());
}

TEST_F(CrashGlueTest, ANewCrashSystemDisposesTheOldOne) {
  auto first = engine::Object::Create<sdk::BuglySystem>();
  first->OnStart();
  auto second = engine::Object::Create<sdk::BuglySystem>();
  second->OnStart();
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), dynamic_cast<sdk::IBuglySystem*>(second.Get()));
  Step();  // the disposal takes effect at the end of the frame
  // The engine reference compares equal to null once its object is destroyed, even though the
  // variable still exists.
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(sdk::BuglyManager::buglySystem(), dynamic_cast<sdk::IBuglySystem*>(second.Get()));
  // Replacing normally disposes the current system, so passing the same one must be recognised;
  // otherwise it would destroy itself.
  sdk::BuglyManager::SetBuglySystem(second.Get());  // the same one again: nothing
  Step();
  EXPECT_NE(second, nullptr);
  // The old system's cleanup ran after the new one had started, and must not have taken away the
  // extras callback that the new one installed.
  EXPECT_FALSE(agent.BuildReport().empty());
  engine::Object::DestroyImmediate(second.Get());
}

}  // namespace
}  // namespace vg::test
