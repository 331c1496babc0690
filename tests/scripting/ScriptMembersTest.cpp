// The members the scripts reach on the root object, the logger, the permission and identity
// utilities, the connection handler and the UI event pieces: each touched once from Lua.
#include "ScriptingTest.h"

#include "core/log/GLog.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/app/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Application.h"
#include "engine/scene/Scenode.h"
#include "engine/ui/Button.h"
#include "engine/ui/ExecuteEvents.h"
#include "net/NetHandler.h"
#include "net/ping/ProtocolPingTracker.h"
#include "platform/permissions/PermissionService.h"
#include "scripting/preload/PreloadConfigs.h"
#include "scripting/ui/LuaEventTriggerV2.h"

namespace vg::test {
namespace {

using core::GameManager;

// Gives the tests a Lua state and a fake permission service. The state is created last in SetUp
// and released first in TearDown, so script functions registered with the engine are let go while
// the engine still stands.
class ScriptMembersTest : public ScriptingTest {
 protected:
  void SetUp() override {
    ScriptingTest::SetUp();
    WriteResource("Settings/SystemSettings", R"({"type": "SystemSettings"})");
    // The service is given the address of a fixture member, so TearDown must install null before
    // that member is destroyed.
    platform::PermissionService::Install(&permissions);
    state = std::make_unique<scripting::LuaState>();
  }
  void TearDown() override {
    state.reset();
    // The handler and the ping tracker are reached through static calls and would outlive the
    // fixture, so they are shut down here for the next test.
    net::NetHandler::UnInitialize();
    net::ProtocolPingTracker::Destroy();
    platform::PermissionService::Install(nullptr);
    ScriptingTest::TearDown();
  }
  std::string Run(const std::string& expression) { return Eval(*state, expression); }

  platform::FakePermissionService permissions;
  std::unique_ptr<scripting::LuaState> state;
};

// Every member of the preload store, each checked against the store itself.
TEST_F(ScriptMembersTest, PreloadStoreMembersReachTheStore) {
  // The store is shared by the whole process; it is emptied before the test and again at its end.
  scripting::PreloadConfigs& store = scripting::PreloadConfigs::Instance();
  store.Clear();
  store.SetConfig("lua", "ui.main", "return 1");
  // GetLuaData finds the entry stored above under the label "lua". InsertConfig answers whether it
  // stored the value, and GetConfigs gives a flag followed by the table of that label.
  state->DoString(R"(
    local s = PreloadConfigs.Instance
    first = s:InsertConfig("cfg", "items", "a\0b")
    second = s:InsertConfig("cfg", "items", "other")
    s:InsertConfig("cfg", "units", "u")
    got = s:GetConfig("cfg", "items")
    missing = s:GetConfig("cfg", "nothing")
    known, all = s:GetConfigs("cfg")
    unknown, none = s:GetConfigs("nolabel")
    lua = s:GetLuaData("ui.main")
    s:RemoveLuaData("ui.main")
    s:UnloadConfig("cfg", "units")
    s:Dispose()
  )", "preload");
  EXPECT_EQ(Run("first"), "true");
  EXPECT_EQ(Run("second"), "false") << "the first insertion wins";
  EXPECT_EQ(Run("#got"), "3");
  // The length is passed explicitly because the value has a zero byte in the middle; built from
  // the literal alone, the string would end after "a". The value must survive the way through Lua
  // with all 3 bytes.
  EXPECT_EQ(store.GetConfig("cfg", "items"), std::string("a\0b", 3));
  EXPECT_EQ(Run("missing"), "nil");
  EXPECT_EQ(Run("known and all.units"), "u");
  // An unknown label gives false and no table, which joined as text read "falsenil".
  EXPECT_EQ(Run("tostring(unknown) .. tostring(none)"), "falsenil");
  EXPECT_EQ(Run("lua"), "return 1");
  EXPECT_FALSE(store.Contains("lua", "ui.main"));
  EXPECT_FALSE(store.Contains("cfg", "units"));
  // Still there after the script's Dispose call, which therefore does not empty the store.
  EXPECT_TRUE(store.Contains("cfg", "items"));
  state->DoString("PreloadConfigs.Instance:RemoveConfigs('cfg')", "remove");
  EXPECT_EQ(store.GetConfigs("cfg"), nullptr);
  // A name of 300 characters is refused with an error, where a short unknown name gives nil.
  EXPECT_ANY_THROW(state->DoString("PreloadConfigs.Instance:GetConfig('cfg', string.rep('n', 300))", "long"));
  store.Clear();
}

TEST_F(ScriptMembersTest, RootObjectResetsFocusResolutionAndFpsAnalyzer) {
  engine::Scenode::Create("Root")->AddComponent<GameManager>();
  int fpsAnalyzerStarts = 0;
  core::Messenger::AddListener<>("ON_FPS_ANALYER_START", [&] { ++fpsAnalyzerStarts; });
  // The list becomes first, second, first; Remove takes out the earliest match and leaves second,
  // first. Since second returns a coroutine, the reset has to wait for it to finish before it goes
  // on to first.
  state->DoString(R"(
    resets = {}
    function first() resets[#resets + 1] = "first" end
    function second()
      resets[#resets + 1] = "second started"
      return coroutine.create(function()
        coroutine.yield()
        resets[#resets + 1] = "second ended"
      end)
    end
    GameManager.onApplicationReset:Add(first)
    GameManager.onApplicationReset:Add(second)
    GameManager.onApplicationReset:Add(first)
    GameManager.onApplicationReset:Remove(first)   -- the first occurrence
    GameManager.SetOnApplicationFocus(function(hasFocus) focus = hasFocus end)
    GameManager.SetOnApplicationFocus(function(hasFocus) focus = "replaced " .. tostring(hasFocus) end)
    GameManager.SetOnResolutionChanged(function(w, h) size = w .. "x" .. h end)
    GameManager.Instance():EnableFpsAnalyer()
    GameManager.ResetGame()
  )", "root");
  EXPECT_EQ(fpsAnalyzerStarts, 1);
  // Three functions added less one removed; running the reset does not take them off the list.
  EXPECT_EQ(GameManager::ResetCallbackCount(), 2u);
  // ResetGame has called second within the chunk, but its coroutine needs frames to get past the
  // yield.
  EXPECT_EQ(Run("table.concat(resets, ', ')"), "second started");
  // These two frames carry the coroutine to its end and then run the remaining function.
  Step();
  Step();
  EXPECT_EQ(Run("table.concat(resets, ', ')"), "second started, second ended, first");

  engine::Screen::SetResolution(800, 600);
  // The size is checked after a frame has passed, whereas the focus change below reaches the
  // script within the SetFocus call.
  Step();
  EXPECT_EQ(Run("size"), "800x600");
  runtime().SetFocus(false);
  EXPECT_EQ(Run("focus"), "replaced false");
  // Two functions were set, yet the event has one subscriber: the second took the place of the
  // first.
  EXPECT_EQ(GameManager::onApplicationFocus().Count(), 1u);
  state->DoString("GameManager.SetOnApplicationFocus(nil)", "clear");
  EXPECT_EQ(GameManager::onApplicationFocus().Count(), 0u);
  // Closing has to detach the script functions from the static events, or a later event would call
  // into a Lua state that is gone.
  state->Close();
  EXPECT_EQ(GameManager::ResetCallbackCount(), 0u) << "closing the state removes its reset functions";
  EXPECT_EQ(GameManager::onResolutionChanged().Count(), 0u);
}

// The scripts' focus slot replaces only its own previous function: a native subscriber of the
// root's focus event hears every change through set, replace, clear and the state's close.
TEST_F(ScriptMembersTest, TheFocusSlotLeavesTheEventsOtherSubscribers) {
  engine::Scenode::Create("Root")->AddComponent<GameManager>();
  Step();
  Step();
  std::vector<bool> native;
  // Subscribed before the script, so the later replacing and clearing have a foreign subscriber
  // they could wrongly remove.
  GameManager::onApplicationFocus().Add([&](bool hasFocus) { native.push_back(hasFocus); });
  state->DoString(R"(
    seen = ""
    GameManager.SetOnApplicationFocus(function(f) seen = seen .. "a" end)
    GameManager.SetOnApplicationFocus(function(f) seen = seen .. "b" end)
  )", "slot");
  // The first change is heard by "b", since "a" was replaced; the second falls in the cleared slot
  // and is heard by no script; the third goes to "c". That makes "bc".
  runtime().SetFocus(false);
  state->DoString("GameManager.SetOnApplicationFocus(nil)", "clear");
  runtime().SetFocus(true);
  state->DoString("GameManager.SetOnApplicationFocus(function(f) seen = seen .. 'c' end)", "again");
  runtime().SetFocus(false);
  EXPECT_EQ(Run("seen"), "bc");
  state->Close();
  // The script slot went with the state, so this fourth change reaches the native subscriber
  // alone, which has now heard them all in order.
  runtime().SetFocus(true);
  EXPECT_EQ(native, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(GameManager::onApplicationFocus().Count(), 1u);
}

TEST_F(ScriptMembersTest, LoggerSwitchesConversionsAndFileWriter) {
  // The writer gets the level, the raw format and the arguments apart, so the line holds "{0} {1}"
  // unfilled. It is removed before the second FatalFormat, which must therefore add no line.
  state->DoString(R"(
    GLog.SetLogPerfomTest()
    printsErrors = GLog.IsPrintLog(LogLevel.Error)
    allowsInfo = GLog.IsLogLevelAllowed(LogLevel.Info)
    allowsDebug = GLog.IsLogLevelAllowed(LogLevel.Debug)
    debugType = GLog.GetLogType(LogLevel.Debug)
    levelOf7 = GLog.GetLogLevel(7) == LogLevel.Info
    GLog.SetImmediateWriteLog(true)
    immediate = GLog.immediateWriteLog
    GLog.immediateWriteLog = false
    lines = {}
    function writer(level, format, args) lines[#lines + 1] = level .. "|" .. format .. "|" .. table.concat(args, ",") end
    GLog.writeFileAction:Add(writer)
    GLog.FatalFormat("bad {0} {1}", 7, "x")
    GLog.writeFileAction:Remove(writer)
    GLog.FatalFormat("after {0}", 1)
  )", "glog");
  // After SetLogPerfomTest errors are not printed and Debug is not allowed, although the fixture's
  // SetUp set the console level to Debug.
  EXPECT_EQ(Run("printsErrors"), "false");
  EXPECT_EQ(Run("allowsInfo"), "true");
  EXPECT_EQ(Run("allowsDebug"), "false");
  EXPECT_EQ(Run("debugType"), "3");
  EXPECT_EQ(Run("levelOf7"), "true");
  EXPECT_EQ(Run("immediate"), "true");
  // Read from C++ to show that assigning the field in Lua changes the native switch and not just a
  // value in the Lua table.
  EXPECT_FALSE(core::GLog::ImmediateWriteLog());
  EXPECT_EQ(Run("table.concat(lines, ';')"), "4|bad {0} {1}|7,x");
  EXPECT_TRUE(core::GLog::writeFileAction().Empty());
}

TEST_F(ScriptMembersTest, PermissionAndDeviceIdentifier) {
  engine::Scenode::Create("Root")->AddComponent<GameManager>();
  engine::SystemInfo::SetDeviceUniqueIdentifier("device-42");
  // Set before the script runs, because the fake service consults it when the request comes.
  permissions.grantOnRequest = true;
  state->DoString(R"(
    before = Permission.HasUserAuthorizedPermission(UserAuthorization.Microphone)
    Permission.RequestUserPermission(UserAuthorization.Microphone, function(granted) answer = granted end)
    id = SystemIdentifier.deviceUniqueIdentifier
  )", "permission");
  EXPECT_EQ(Run("before"), "false");
  // Even an immediate grant is not reported inside the request call; the callback runs in the next
  // frame, so scripts can't rely on the answer straight after asking.
  EXPECT_EQ(Run("answer"), "nil");
  Step();
  EXPECT_EQ(Run("answer"), "true");
  EXPECT_EQ(Run("id"), "device-42");
}

TEST_F(ScriptMembersTest, ConnectionHandlerLifecycleTimeoutsAndPings) {
  // Starts from a handler that is surely down, so that "before" is false whichever test ran
  // earlier.
  net::NetHandler::UnInitialize();
  // No Initialize call stands between "before" and "after": using the timeouts is enough to bring
  // the handler up. The sends run without a connection and must not raise an error, which would
  // end the chunk.
  state->DoString(R"(
    before = NetHandler.initialized
    NetHandler.RECONNECT_TIMEOUT = 2.5
    NetHandler.SEND_MSG_TIMEOUT = 1.5
    NetHandler.HEART_BEAT_INTERVAL = 12
    NetHandler.HEART_BEAT_TIMEOUT = 4
    timeouts = table.concat({NetHandler.RECONNECT_TIMEOUT, NetHandler.SEND_MSG_TIMEOUT,
                             NetHandler.HEART_BEAT_INTERVAL, NetHandler.HEART_BEAT_TIMEOUT}, ",")
    after = NetHandler.initialized
    pings = NetHandler.GetGamePing() .. "," .. NetHandler.GetRealtimePing()
    NetHandler.SendData("raw bytes")
    NetHandler.SendInternal("body", 1, 2001)
    NetHandler.Clear()
    NetHandler.Initialize()
    NetHandler.UnInitialize()
    gone = NetHandler.initialized
  )", "net");
  EXPECT_EQ(Run("before"), "false");
  // Whole numbers such as 12 come back as "12.0", because the timeouts are returned to Lua as
  // floats.
  EXPECT_EQ(Run("timeouts"), "2.5,1.5,12.0,4.0");
  EXPECT_EQ(Run("after"), "true");
  EXPECT_EQ(Run("pings"), "0,0.0");
  EXPECT_EQ(Run("gone"), "false");
}

TEST_F(ScriptMembersTest, TriggerEntriesAndButtonClickListeners) {
  engine::Ref<engine::Scenode> node = engine::Scenode::Create("Trigger");
  auto* trigger = node->AddComponent<scripting::LuaEventTriggerV2>();
  engine::Ref<engine::Scenode> buttonNode = engine::Scenode::Create("Button");
  auto* button = buttonNode->AddComponent<engine::Button>();
  state->Global().Set("trigger", trigger);
  state->Global().Set("button", button);
  // The entries in the list are live handles: changing the id and callback of list[2] changes the
  // entry itself. The trigger then gets the two in reverse order, while the Lua table "list" keeps
  // its own order.
  state->DoString(R"(
    hits = {}
    trigger:AddEntry(LuaEventTriggerType.PointerClick, function() hits[#hits + 1] = "first" end)
    trigger:AddEntry(LuaEventTriggerType.PointerDown, nil)
    list = trigger.Triggers
    count = #list
    firstId = list[1].eventID
    hadCallback = list[2].callback == nil and type(list[1].callback) == "function"
    list[2].eventID = LuaEventTriggerType.PointerClick
    list[2].callback = function() hits[#hits + 1] = "second" end
    trigger.Triggers = { list[2], list[1] }
    okBadId, badId = pcall(function() list[1].eventID = 21 end)
    okBadList = pcall(function() trigger.Triggers = { 5 } end)

    clicks = 0
    local once = function() clicks = clicks + 1 end
    onClick = button.onClick
    onClick:AddListener(once)
    onClick:AddListener(function() clicks = clicks + 10 end)
    onClick:RemoveListener(once)
  )", "ui");
  EXPECT_EQ(Run("count"), "2");
  EXPECT_EQ(Run("firstId"), "4");
  EXPECT_EQ(Run("hadCallback"), "true");
  EXPECT_EQ(Run("okBadId"), "false");
  // An id outside the enum raises an error that names the value, instead of being stored.
  EXPECT_EQ(Run("badId:match('Invalid enum value 21') ~= nil"), "true");
  EXPECT_EQ(Run("okBadList"), "false");
  // The refused list { 5 } left the two entries assigned before it in place.
  ASSERT_EQ(trigger->Triggers().size(), 2u);

  engine::PointerEventData data;
  data.pointerPress = node.Get();
  // Both entries now have the PointerClick id, but just the one that comes first in the trigger's
  // list is called. That is "second", because of the reversed assignment.
  engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(node.Get(), data,
                                                               engine::ExecuteEvents::pointerClickHandler);
  EXPECT_EQ(Run("table.concat(hits, ',')"), "second");
  // The other entry still has its function, which can be called through the handle.
  state->DoString("list[1].callback(nil)", "by hand");
  EXPECT_EQ(Run("table.concat(hits, ',')"), "second,first");

  // The listener "once" was removed, so the click adds 10 and not 11.
  button->onClick.Invoke();
  EXPECT_EQ(Run("clicks"), "10");
  state->DoString("onClick:RemoveAllListeners()", "clear");
  EXPECT_TRUE(button->onClick.Empty());
  // The script's onClick handle outlives the button. Using it afterwards must give a Lua error
  // that pcall can catch, not an access to the destroyed component.
  engine::Object::DestroyImmediate(button);
  state->DoString("okDead, dead = pcall(onClick.AddListener, onClick, print)", "dead");
  EXPECT_EQ(Run("okDead"), "false");
  EXPECT_EQ(Run("dead:match('the button has been destroyed') ~= nil"), "true");
}

}  // namespace
}  // namespace vg::test
