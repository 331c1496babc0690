// The script system: start-up through the root, the frame tick, resets, GC requests, LoadConfig.
#include <algorithm>
#include <cstdio>

#include "ScriptingTest.h"
#include "core/messaging/Messenger.h"
#include "core/startup/GameManager.h"
#include "engine/input/Input.h"
#include "engine/loop/Application.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scenode.h"
#include "scripting/lua/LuaManager.h"
#include "scripting/preload/PreloadConfigs.h"

namespace vg::test {
namespace {

using core::Messenger;
using scripting::LuaManager;

// Records a message as its name, with the first argument in brackets if there is one. The test
// against nil, rather than for truth, keeps a false argument visible, as in
// "ON_FOCUS_GAME(false)". Arguments after the first are ignored.
constexpr const char* kRecorder = R"lua(
received = {}
Event = { dispatch = function(message, a) received[#received + 1] = message .. (a ~= nil and ("(" .. tostring(a) .. ")") or "") end }
)lua";

class LuaSystemTest : public ScriptingTest {
 protected:
  std::string Received() { return Eval(*system->luaEnv(), "table.concat(received, ';')"); }
};

class LuaStartupTest : public LuaSystemTest {
 protected:
  // The start-up resource and the two listeners must be in place before Boot, which is why Boot is
  // a separate call: each test first writes its own main script.
  void SetUp() override {
    LuaSystemTest::SetUp();
    WriteResource("Settings/Startups/LuaStartup",
                  R"({ "type": "LuaStartup", "m_Order": 10, "m_WakeupState": 2 })");
    Messenger::AddListener<>("ON_LUA_INIT_START", [this] { initEvents.push_back("start"); });
    Messenger::AddListener<std::exception_ptr>("ON_LUA_INIT_END", [this](const std::exception_ptr& e) {
      initEvents.push_back(e ? "end with exception" : "end");
    });
  }
  // Steps until the game is ready but for 20 frames at most, so a start-up that never finishes
  // fails the test's checks instead of hanging it.
  void Boot() {
    engine::Scenode::Create("GameManager")->AddComponent<core::GameManager>("Settings", core::GameConfig{});
    for (int i = 0; i < 20 && !core::GameManager::Instance()->IsGameReady(); ++i) Step();
  }
  std::vector<std::string> initEvents;
};

// The scripts' frame loop runs once per frame from the frame in which "main" loads on.
TEST_F(LuaStartupTest, TheUpdateRunsOncePerFrameFromTheFrameInWhichMainLoads) {
  WriteScript("main", std::string(kRecorder) +
                          "loadedAt = nil seen = {} LoopManager = { update = function(t, f, u) seen[#seen + 1] = f end }");
  Boot();
  for (int i = 0; i < 5; ++i) Step();
  scripting::LuaSystem* current = LuaManager::CurrentLuaSystem();
  ASSERT_NE(current, nullptr);
  const std::string seen = Eval(*current->luaEnv(), "table.concat(seen, ' ')");
  // The expected text is built from the first to the last frame number seen, without gaps. Had the
  // updates seen frames 3, 3, 5, the two sides would read "3 3 5" and "3 4 5"; a skipped frame and
  // a doubled one both show.
  EXPECT_EQ(seen, Eval(*current->luaEnv(), "(function() local t = {} for f = seen[1], seen[#seen] do t[#t + 1] = f end "
                                            "return table.concat(t, ' ') end)()"))
      << seen;
}

TEST_F(LuaStartupTest, TheGamePhaseBuildsTheRuntimeAndListsTheSystem) {
  WriteScript("main", std::string(kRecorder) + "LoopManager = { update = function(t, f, u) last = {t, f, u} end }");
  Boot();
  ASSERT_TRUE(core::GameManager::Instance()->IsGameReady());
  EXPECT_EQ(initEvents, (std::vector<std::string>{"start", "end"}));
  scripting::LuaSystem* current = LuaManager::CurrentLuaSystem();
  ASSERT_NE(current, nullptr);
  const auto& systems = core::GameManager::Instance()->Systems();
  // Counted rather than searched for, so that a system listed twice fails as well.
  EXPECT_EQ(std::count_if(systems.begin(), systems.end(), [&](auto& s) { return s.Get() == current; }), 1);
  Step(0.25);
  // Comparing texts also checks the number kind: the frame count must arrive as a Lua integer, as
  // a float would print with ".0".
  EXPECT_EQ(Eval(*current->luaEnv(), "last[2]"), std::to_string(engine::Time::frameCount()));
  EXPECT_EQ(Eval(*current->luaEnv(), "string.format('%.3f %.3f', last[1], last[3])"),
            [] { char b[64]; std::snprintf(b, sizeof b, "%.3f %.3f", engine::Time::time(), engine::Time::unscaledTime()); return std::string(b); }());
  // The expression yields three values but the text compared holds the first alone; the next line
  // joins the other two to check them.
  EXPECT_EQ(Eval(*current->luaEnv(), "ENABLE_APPSFLYER, ENABLE_PROBOSDK, ENABLE_QUORLIN"), "false");
  EXPECT_EQ(Eval(*current->luaEnv(), "tostring(ENABLE_PROBOSDK) .. tostring(ENABLE_QUORLIN)"), "falsetrue");
}

TEST_F(LuaStartupTest, AFailingMainEndsTheBuildWithItsExceptionAndKeepsTheSystemOutOfTheList) {
  WriteScript("main", "error('broken main')");
  Boot();
  // The end message is sent on failure too, carrying the exception, so listeners waiting for it
  // are not left hanging.
  EXPECT_EQ(initEvents, (std::vector<std::string>{"start", "end with exception"}));
  EXPECT_TRUE(logs->Contains("LuaStartup wakeup error"));
  EXPECT_TRUE(logs->Contains("broken main"));
  scripting::LuaSystem* current = LuaManager::CurrentLuaSystem();
  // The failed system stays the current one, though it is not in the manager's list and so gets no
  // frame ticks from there.
  ASSERT_NE(current, nullptr);
  const auto& systems = core::GameManager::Instance()->Systems();
  EXPECT_TRUE(std::none_of(systems.begin(), systems.end(), [&](auto& s) { return s.Get() == current; }));
  EXPECT_EQ(Eval(*current->luaEnv(), "ENABLE_QUORLIN"), "true");  // the runtime built so far stays
}

TEST_F(LuaSystemTest, AModuleLeavesThePreloadStoreOnceCompiled) {
  WriteScript("main", "require 'lib.helper'");
  WriteScript("lib.helper", "helper_loaded = (helper_loaded or 0) + 1 return {}");
  StartSystem();
  EXPECT_EQ(Eval(*system->luaEnv(), "helper_loaded"), "1");
  // Compiled modules are dropped from the store, the entry script as well as those it requires;
  // the loaded result lives on in the Lua state.
  EXPECT_FALSE(scripting::PreloadConfigs::Instance().Contains("lua", "lib.helper"));
  EXPECT_FALSE(scripting::PreloadConfigs::Instance().Contains("lua", "main"));
}

TEST_F(LuaSystemTest, WithoutALoaderRequireFailsWithTheNullLoaderMessage) {
  // Even main is fetched through the loader, so start-up itself fails here although the script
  // exists.
  LuaManager::luaCustomLoader = nullptr;
  WriteScript("main", "");
  std::string message;
  try {
    StartSystem();
  } catch (const scripting::LuaError& error) {
    message = error.what();
  }
  EXPECT_NE(message.find("LuaManager.luaCustomLoader is null."), std::string::npos) << message;
}

TEST_F(LuaSystemTest, AFailingUpdateSkipsThatFramesEscapeAndRunsAgainNextFrame) {
  WriteScript("main", std::string(kRecorder) +
                          "calls = 0 LoopManager = { update = function() calls = calls + 1 "
                          "if calls == 1 then error('update failed') end end }");
  StartSystem();
  engine::Input::SimulateKeyDown(engine::KeyCode::Escape);
  Step();
  system->OnUpdate();
  // The escape check comes after the scripts' update in the same tick, so the error in the update
  // cuts it off and the key press is lost.
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(logs->Count("update failed"), 1);
  // The key is pressed again because the first press belonged to the earlier frame; exactly one
  // message shows that it was not made up for later.
  engine::Input::SimulateKeyDown(engine::KeyCode::Escape);
  Step();
  system->OnUpdate();
  EXPECT_EQ(Eval(*system->luaEnv(), "calls"), "2");
  EXPECT_EQ(Received(), "ON_CLICK_ESC_BUTTON");
}

// However often the system's update is reached in one frame, the scripts' frame loop runs once.
TEST_F(LuaSystemTest, TheScriptsUpdateRunsOnceAFrameHoweverOftenTheSystemIsUpdated) {
  // The script stores the frame number of each run, so a second run within one frame would show up
  // as a repeated number.
  WriteScript("main", "seen = {} LoopManager = { update = function(t, f, u) seen[#seen + 1] = f end }");
  StartSystem();
  system->OnUpdate();  // the frame in which main loaded
  system->OnUpdate();
  Step();
  system->OnUpdate();
  system->OnUpdate();
  Step();
  system->OnUpdate();
  const std::int64_t last = engine::Time::frameCount();
  // Five updates over three frames leave three entries: the two repeats add nothing, and the
  // loading frame, last - 2, counts as a frame of its own.
  EXPECT_EQ(Eval(*system->luaEnv(), "table.concat(seen, ' ')"),
            std::to_string(last - 2) + " " + std::to_string(last - 1) + " " + std::to_string(last));
}

TEST_F(LuaSystemTest, WithoutAnUpdateFunctionEscapeStillArrives) {
  // The recorder defines no LoopManager. A script without a frame loop is allowed and must not
  // stop the rest of the tick.
  WriteScript("main", kRecorder);
  StartSystem();
  engine::Input::SimulateKeyDown(engine::KeyCode::Escape);
  Step();
  system->OnUpdate();
  EXPECT_EQ(Received(), "ON_CLICK_ESC_BUTTON");
}

TEST_F(LuaSystemTest, ResetSendsTheMessageThenCallsAppOnResetGameLookingItUpUntilFound) {
  WriteScript("main", kRecorder);
  StartSystem();
  // No App exists yet, so this reset sends its message and nothing more. The miss is not
  // remembered: the second reset finds the function defined in between and calls it after the
  // message.
  system->OnReset();
  system->luaEnv()->DoString("App = { OnResetGame = function() received[#received + 1] = 'App' end }", "late");
  system->OnReset();
  system->OnFocus(false);
  system->OnPause(true);
  system->OnQuit();
  EXPECT_EQ(Received(), "ON_RESET_GAME;ON_RESET_GAME;App;ON_FOCUS_GAME(false);ON_PAUSE_GAME(true);ON_EXIT_GAME");
}

TEST_F(LuaSystemTest, SceneEventsOfTheBusBecomeMessages) {
  // This dispatch takes two arguments, which kRecorder would not record in full. The expected text
  // shows that the script hears other names than those used on the bus, with scene and bundle in
  // unchanged order.
  WriteScript("main", "received = {} Event = { dispatch = function(m, a, b) received[#received + 1] = m .. ':' .. a .. ':' .. b end }");
  StartSystem();
  Messenger::Broadcast<std::string, std::string>("ON_PREENTER_SCEN", "Level", "bundle");
  Messenger::Broadcast<std::string, std::string>("ON_ENTER_SCENE", "Level", "bundle");
  EXPECT_EQ(Received(), "BEFORE_ENTER_SCENE:Level:bundle;ON_INTERNAL_ENTER_SCENE:Level:bundle");
}

TEST_F(LuaSystemTest, GcRequestsAreCheckedThenRunAsFullCollectionOrStep) {
  WriteScript("main", "");
  StartSystem();
  // A negative size is refused with a log line and starts no collection; the single size line
  // counted below confirms that.
  Messenger::Broadcast<int>("ON_TRIGGER_LUA_GC", -1);
  EXPECT_EQ(logs->Count("[LuaSystem] Ignore invalid Lua GC size=-1; expected size >= 0."), 1);
  // The table is local to the chunk, so its 20000 small tables are unreachable once the chunk ends
  // and a full collection, requested with 0, has something to free.
  system->luaEnv()->DoString("local garbage = {} for i = 1, 20000 do garbage[i] = {} end", "garbage");
  Messenger::Broadcast<int>("ON_TRIGGER_LUA_GC", 0);
  std::vector<std::string> sizeLines;
  for (const std::string& line : logs->Messages()) {
    // The prefix includes the space, so the refusal logged above, which begins with a bracket, is
    // not counted.
    if (line.rfind("Lua ", 0) == 0) sizeLines.push_back(line);
  }
  ASSERT_EQ(sizeLines.size(), 1u);
  EXPECT_EQ(sizeLines[0].rfind("Lua -", 0), 0u) << sizeLines[0];  // memory was freed
  EXPECT_NE(sizeLines[0].find(" -> "), std::string::npos);
}

TEST_F(LuaSystemTest, LoadConfigLooksAgainWhileTheFunctionIsMissing) {
  // Without a current system the call throws; with a system that lacks the function it returns an
  // invalid table instead. Callers have to handle the two cases differently.
  EXPECT_THROW(LuaManager::LoadConfig("x"), scripting::NullReferenceError);
  WriteScript("main", "");
  StartSystem();
  EXPECT_FALSE(LuaManager::LoadConfig("hero").IsValid());
  // The function appears only after a failed lookup, so the call below succeeds only if that
  // failure was not cached.
  system->luaEnv()->DoString("vg = { loadConfigRaw = function(name) return { name = name } end }", "late");
  scripting::LuaTable table = LuaManager::LoadConfig("hero");
  EXPECT_EQ(table.Get<std::string>("name").value_or(""), "hero");
}

// The current system and its cached configuration function are the runtime's: another runtime
// has none (and never calls into this one's state), and this one keeps both.
TEST_F(LuaSystemTest, EachRuntimeHasItsOwnCurrentSystemAndConfigFunction) {
  WriteScript("main", "vg = { loadConfigRaw = function(name) return { from = 'first ' .. name } end }");
  StartSystem();
  // This first call caches the function for its runtime, which gives the later checks something
  // that could wrongly leak across.
  EXPECT_EQ(LuaManager::LoadConfig("a").Get<std::string>("from").value_or(""), "first a");
  {
    // The inner scope matters: while this runtime lives it is the current one, and its destruction
    // at the closing brace brings the first back, with no need to set its system again.
    engine::Runtime second;
    EXPECT_EQ(LuaManager::CurrentLuaSystem(), nullptr);
    EXPECT_FALSE(LuaManager::global().IsValid());
    EXPECT_THROW(LuaManager::LoadConfig("b"), scripting::NullReferenceError);
  }
  EXPECT_EQ(LuaManager::CurrentLuaSystem(), system.Get());
  EXPECT_EQ(LuaManager::LoadConfig("c").Get<std::string>("from").value_or(""), "first c");
}

TEST_F(LuaSystemTest, SettingTheCurrentSystemAgainDisposesNothing) {
  WriteScript("main", "");
  StartSystem();
  // Replacing a current system could dispose of the old one, and here old and new are the same
  // object. The Step lets a frame pass before the check, so a destruction put off to the frame's
  // end would be noticed as well.
  LuaManager::SetLuaSystem(system.Get());
  Step();
  EXPECT_TRUE(system.IsAlive());
}

}  // namespace
}  // namespace vg::test
