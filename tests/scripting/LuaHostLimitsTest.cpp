// What the script host refuses or bounds: modules from outside the content folder, scripts that
// never return once the run is interrupted, and an update error repeated every frame.
#include <cstdlib>
#include <string>

#include "ScriptingTest.h"
#include "engine/app/Interrupt.h"
#include "support/LogLines.h"

namespace vg::test {
namespace {

// The text is the same whether the run ends as a thrown LuaError, during start-up, or as a logged
// error, during an update.
constexpr const char* kInterrupted = "the script was interrupted: the client is quitting";

class LuaHostLimitsTest : public ScriptingTest {
 protected:
  // The interrupt is process-wide state, so one left pending by a failed test would end a script
  // in the next.
  void TearDown() override {
    engine::ResetInterruptForTests();
    ScriptingTest::TearDown();
  }
};

TEST_F(LuaHostLimitsTest, RequireFindsContentAndPreloadModulesOnlyNeverLuaSearchPaths) {
  // A module where Lua's own search path (here from the environment) would find it.
  data.Write("outside/evil.lua", "evil_loaded = true return {}");
  // Lua reads these variables when its package library is opened, so they are set before
  // StartSystem and removed as soon as it returns. The versioned name takes precedence over the
  // plain one, and setting both covers either lookup.
  const std::string searchPath = data.Join("outside") + "/?.lua";
  ::setenv("LUA_PATH_5_4", searchPath.c_str(), 1);
  ::setenv("LUA_PATH", searchPath.c_str(), 1);
  WriteScript("lib.good", "return { name = 'good' }");
  // The refused requires run under pcall, so main goes on to the two that must succeed: one from
  // the content folder and one preloaded.
  WriteScript("main", R"lua(
    evil_ok, evil_error = pcall(require, 'evil')
    dots_ok = pcall(require, '..outside.evil')
    good = require('lib.good').name
    json = type(require('rapidjson'))
  )lua");
  scripting::LuaState& lua = *StartSystem().luaEnv();
  ::unsetenv("LUA_PATH_5_4");
  ::unsetenv("LUA_PATH");
  EXPECT_EQ(Eval(lua, "evil_ok"), "false");
  EXPECT_EQ(Eval(lua, "dots_ok"), "false");
  // The module's first statement would set this global, so nil shows that the file was not run at
  // all, not merely that require reported a failure.
  EXPECT_EQ(Eval(lua, "evil_loaded"), "nil");
  EXPECT_EQ(Eval(lua, "good"), "good");
  EXPECT_EQ(Eval(lua, "json"), "table");
  // Both paths are empty, leaving just the separator; two searchers remain in place of Lua's usual
  // four.
  EXPECT_EQ(Eval(lua, "package.path .. '|' .. package.cpath"), "|");
  EXPECT_EQ(Eval(lua, "#package.searchers"), "2");
  EXPECT_EQ(Eval(lua, "package.loadlib"), "nil");
  // A failed require lists the places it tried; the outside folder must not be among them.
  EXPECT_EQ(Eval(lua, "evil_error:find(" + std::string("'") + data.Join("outside") + "', 1, true)"), "nil");
}

TEST_F(LuaHostLimitsTest, AnInterruptEndsAMainThatNeverReturns) {
  WriteScript("main", "while true do end");
  // Raised before the start, the interrupt is already pending when main begins to spin. Without it
  // StartSystem would not return.
  engine::RaiseInterrupt();
  std::string message;
  try {
    StartSystem();
  } catch (const scripting::LuaError& error) {
    message = error.what();
  }
  // If nothing was thrown the message is still empty, so this check covers that case as well.
  EXPECT_NE(message.find(kInterrupted), std::string::npos) << message;
  EXPECT_FALSE(engine::TakeInterrupt()) << "the hook took it";
}

TEST_F(LuaHostLimitsTest, AnInterruptEndsAnUpdateThatNeverReturnsAndLaterCallsRunNormally) {
  WriteScript("main", R"lua(
    spin = true
    LoopManager = { update = function() while spin do end end }
    function stop() spin = false return 'stopped' end
  )lua");
  StartSystem();
  // Raised after start-up, so that main loads normally and the interrupt strikes the update
  // instead.
  engine::RaiseInterrupt();
  Step();
  system->OnUpdate();
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, kInterrupted), 1);
  // The same state still runs calls after the interrupt, which shows that it was used up by the
  // one update it ended.
  EXPECT_EQ(Eval(*system->luaEnv(), "stop()"), "stopped");
  // Frame loops run once per frame, so a new frame is needed for the second update. With spin now
  // false it returns by itself and the count stays at 1.
  Step();
  system->OnUpdate();
  EXPECT_EQ(CountOf(*logs, engine::LogType::Error, kInterrupted), 1);
}

TEST_F(LuaHostLimitsTest, AnUpdateErrorOfEveryFrameIsPrintedOnceASecondWithItsCount) {
  WriteScript("main", "LoopManager = { update = function() error('update broke') end }");
  StartSystem();
  for (int frame = 0; frame < 20; ++frame) {  // 2.5 s
    // An eighth of a second is exact in binary, so eight frames add up to exactly one second with
    // no rounding.
    Step(0.125);
    system->OnUpdate();
  }
  const std::vector<std::string> errors = logs->Messages(engine::LogType::Error);
  // The error prints in frames 1, 9 and 17. The count in the second line covers frames 2 to 9, the
  // printing frame included, which makes 8; frames 18 to 20 are not printed before the loop ends.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("update broke"), std::string::npos);
  EXPECT_EQ(errors[0].find("repeated"), std::string::npos);
  EXPECT_NE(errors[1].find("update broke"), std::string::npos);
  EXPECT_NE(errors[1].find("(repeated 8 times since it was last printed)"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("(repeated 8 times since it was last printed)"), std::string::npos) << errors[2];
}

}  // namespace
}  // namespace vg::test
